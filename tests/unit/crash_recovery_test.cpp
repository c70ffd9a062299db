/*
 * Feeds crash times in milliseconds to CrashRecovery and checks the answer to each, reload or give
 * up. It gives up when a crash and the two before it span less than 60,000 ms; a span of exactly
 * 60,000 still reloads.
 */
#include "core/crash_recovery.h"

#include <gtest/gtest.h>

#include <vector>

using core::CrashRecovery;
using core::CrashResponse;

namespace {

constexpr auto R = CrashResponse::Reload;
constexpr auto G = CrashResponse::GiveUp;

struct Crash {
    std::uint32_t at;
    CrashResponse expected;
};

TEST(CrashRecovery, TheThirdCrashWithinAMinuteGivesUp) {
    // Times are 32-bit and may wrap, so spans need unsigned subtraction: from 0xFFFFF000 to 0x1000
    // is 0x2000, or 8,192 ms.
    const struct {
        const char* name;
        std::vector<Crash> crashes;
    } cases[] = {
        {"one crash", {{1'000, R}}},
        {"two quick ones", {{1'000, R}, {2'000, R}}},
        {"three quick ones", {{1'000, R}, {2'000, R}, {3'000, G}}},
        {"three spread over just under a minute", {{0, R}, {30'000, R}, {59'999, G}}},
        {"three spread over exactly a minute", {{0, R}, {30'000, R}, {60'000, R}}},
        {"one a minute for ever", {{0, R}, {60'000, R}, {120'000, R}, {180'000, R}}},
        {"a loop that starts late", {{0, R}, {100'000, R}, {101'000, R}, {102'000, G}}},
        {"the oldest of three falls out of the window",
         {{0, R}, {50'000, R}, {70'000, R}, {100'000, G}}},
        {"across the wrap of the clock", {{0xFFFF'F000u, R}, {0xFFFF'FF00u, R}, {0x0000'1000u, G}}},
        {"across the wrap, spread out", {{0xFFFF'0000u, R}, {10'000, R}, {80'000, R}}},
    };
    for (const auto& c : cases) {
        // Fresh for each case, as it remembers earlier crashes.
        CrashRecovery recovery;
        for (const auto& crash : c.crashes) {
            EXPECT_EQ(recovery.Crashed(crash.at), crash.expected) << c.name << " at " << crash.at;
        }
    }
}

TEST(CrashRecovery, ThePlayersReloadForgetsTheCrashesBefore) {
    CrashRecovery recovery;
    EXPECT_EQ(recovery.Crashed(1'000), R);
    EXPECT_EQ(recovery.Crashed(2'000), R);
    EXPECT_EQ(recovery.Crashed(3'000), G);
    recovery.Forget();
    // Only 3,000 ms after the first crash, yet it reloads: the count starts again from nothing.
    EXPECT_EQ(recovery.Crashed(4'000), R);
    EXPECT_EQ(recovery.Crashed(5'000), R);
    EXPECT_EQ(recovery.Crashed(6'000), G);
}

}  // namespace
