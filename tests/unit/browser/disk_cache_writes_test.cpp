#include "browser/webkit/engine/disk_cache_writes.h"

#include <gtest/gtest.h>

namespace {

using browser::engine::WaitBeforeWalkUs;

// A purge right after a page's last response waits for the engine to write what it stored of
// it; later ones go ahead at once.
TEST(DiskCacheWrites, AWalkWaitsForWhatTheEngineHasNotWrittenYet) {
    constexpr std::int64_t S = 1'000'000;
    const struct {
        std::int64_t now, asked, lastResponse, wait;
    } cases[] = {
        {10 * S, 10 * S, 0, 0},                            // nothing loaded yet
        {10 * S, 10 * S, 10 * S - S / 5, S + S * 3 / 10},  // a script 0.2 s ago
        {10 * S, 10 * S, 9 * S, S / 2},
        {10 * S, 10 * S, 8 * S, 0},       // written by now
        {11 * S, 10 * S, 10 * S, S / 2},  // still waiting, a second on
        {12 * S, 10 * S, 10 * S, 0},
        // Responses that keep coming move the wait on, but no further than 5 s from the ask.
        {14 * S, 10 * S, 14 * S, S},
        {15 * S, 10 * S, 15 * S - 1, 0},
        {16 * S, 10 * S, 16 * S, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(WaitBeforeWalkUs(c.now, c.asked, c.lastResponse), c.wait)
            << c.now << " " << c.asked << " " << c.lastResponse;
    }
}

}  // namespace
