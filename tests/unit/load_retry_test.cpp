/*
 * Checks the arithmetic behind the pauses between load attempts, without any window or clock.
 * RetryPauseMs maps a number of failures to a pause, and RetrySchedule keeps that number between
 * calls.
 */
#include "core/load_retry.h"

#include <gtest/gtest.h>

#include <vector>

using core::RetrySchedule;

namespace {

TEST(LoadRetry, ThePauseGrowsFromAFewSecondsToAMinute) {
    const struct {
        int failures;
        // For n failures 3,000 is doubled n - 1 times, up to 60,000. Zero and negative counts are
        // treated as one, and the largest int must not overflow.
        std::uint32_t pauseMs;
    } cases[] = {
        {0, 3'000},
        {1, 3'000},
        {2, 6'000},
        {3, 12'000},
        {4, 24'000},
        {5, 48'000},
        {6, 60'000},
        {7, 60'000},
        {20, 60'000},
        {1'000, 60'000},
        {-1, 3'000},
        {40, 60'000},
        {2'147'483'647, 60'000},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(core::RetryPauseMs(c.failures), c.pauseMs) << c.failures << " failures";
    }
}

TEST(LoadRetry, TheScheduleCountsFailuresInARowAndASuccessStartsItOver) {
    RetrySchedule schedule;
    std::vector<std::uint32_t> pauses;
    // Failed counts the failure first and then returns its pause, so the first call gives 3,000.
    for (int i = 0; i < 7; ++i) pauses.push_back(schedule.Failed());
    EXPECT_EQ(pauses,
              (std::vector<std::uint32_t>{3'000, 6'000, 12'000, 24'000, 48'000, 60'000, 60'000}));
    EXPECT_EQ(schedule.Failures(), 7);
    schedule.Succeeded();
    EXPECT_EQ(schedule.Failures(), 0);
    EXPECT_EQ(schedule.Failed(), RetrySchedule::FirstPauseMs);
}

}  // namespace
