/*
 * Checks the clock, one-shot timers and network watches of the in-memory application, which let a
 * test move time forward instead of waiting. Starting a timer or a watch returns a handle that
 * must be kept, because destroying it cancels the registration.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/headless/headless_platform.h"

namespace {

using platform::headless::HeadlessApplication;

TEST(HeadlessTimers, TimersFireOnceInTheOrderTheyFallDue) {
    HeadlessApplication app;
    std::vector<std::string> fired;
    auto late = app.StartTimer(5'000, [&] { fired.push_back("late"); });
    auto early = app.StartTimer(1'000, [&] { fired.push_back("early"); });
    auto alsoEarly = app.StartTimer(1'000, [&] { fired.push_back("also early"); });
    // Pending timers are listed in the order they were started, not the order they fall due.
    EXPECT_EQ(app.PendingTimers(), (std::vector<std::uint32_t>{5'000, 1'000, 1'000}));
    app.AdvanceTime(999);
    EXPECT_TRUE(fired.empty());
    // One large step passes both due times. Timers due at the same moment fire in the order they
    // were started.
    app.AdvanceTime(10'000);
    EXPECT_EQ(fired, (std::vector<std::string>{"early", "also early", "late"}));
    EXPECT_TRUE(app.PendingTimers().empty());
    app.AdvanceTime(10'000);
    EXPECT_EQ(fired.size(), 3u);
}

TEST(HeadlessTimers, DroppingATimerOrAWatchCancelsIt) {
    HeadlessApplication app;
    int timers = 0;
    int watches = 0;
    auto timer = app.StartTimer(100, [&] { ++timers; });
    auto watch = app.WatchNetwork([&] { ++watches; });
    timer.reset();
    app.AdvanceTime(1'000);
    EXPECT_EQ(timers, 0);
    app.NetworkComesBack();
    EXPECT_EQ(watches, 1);
    watch.reset();
    app.NetworkComesBack();
    EXPECT_EQ(watches, 1);
    EXPECT_EQ(app.NetworkWatches(), 0u);
}

TEST(HeadlessTimers, ATimerCanStartTheNextAndTheClockMovesWithThem) {
    HeadlessApplication app;
    std::vector<std::uint32_t> at;
    std::unique_ptr<platform::Subscription> timer;
    std::function<void()> again = [&] {
        at.push_back(app.TickCount());
        // Storing the new handle destroys that of the timer now firing, so the application has to
        // cope with a timer being dropped inside its own callback.
        if (at.size() < 3) timer = app.StartTimer(2'000, again);
    };
    timer = app.StartTimer(2'000, again);
    const std::uint32_t start = app.TickCount();
    app.AdvanceTime(60'000);
    // During one long step each callback sees the clock at its own due time, not at the end of the
    // step. The next delay counts from there.
    EXPECT_EQ(at, (std::vector<std::uint32_t>{start + 2'000, start + 4'000, start + 6'000}));
    EXPECT_EQ(app.TickCount(), start + 60'000);
}

}  // namespace
