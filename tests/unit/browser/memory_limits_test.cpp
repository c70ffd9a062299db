#include "browser/webkit/engine/memory_limits.h"

#include <gtest/gtest.h>

#include "browser/webkit/engine/resident_memory.h"

namespace {

TEST(MemoryLimits, AQuarterOfTheMachineBetweenHalfAGigabyteAndTwo) {
    const struct {
        std::uint64_t totalMiB;
        std::uint32_t limitMiB;
    } cases[] = {
        {0, 512},  // the machine's size unknown
        {1024, 512}, {2048, 512}, {4096, 1024}, {6000, 1500}, {8192, 2048}, {65536, 2048},
    };
    for (const auto& c : cases) {
        const auto limits = browser::engine::MemoryLimitsFor(c.totalMiB);
        EXPECT_EQ(limits.limitMiB, c.limitMiB) << c.totalMiB;
        // The engine wants 0 < conservative < strict < 1, and a process ended past the limit.
        EXPECT_GT(limits.conservativeThreshold, 0.0);
        EXPECT_LT(limits.conservativeThreshold, limits.strictThreshold);
        EXPECT_LT(limits.strictThreshold, 1.0);
        // Ended before the limit, once it has freed all it can.
        EXPECT_GT(limits.killThreshold, limits.strictThreshold);
        EXPECT_LT(limits.killThreshold, 1.0);
        EXPECT_GT(limits.pollSeconds, 0.0);
        EXPECT_LE(limits.pollSeconds, 3.0);
        // The engine measures a web process at its own pace: the program's watch looks at it
        // between, at least as often as the engine measures the network process.
        EXPECT_GE(limits.pagePollSeconds, limits.pollSeconds);
        EXPECT_LE(static_cast<double>(browser::engine::LongestWithoutLook.count()),
                  limits.pollSeconds);
    }
}

}  // namespace
