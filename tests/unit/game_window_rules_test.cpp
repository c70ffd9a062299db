/*
 * Checks the rules of the game window that need no window: its geometry for each mode, what a
 * point on its border or title does, how often the title is refreshed, and which options and menu
 * item a channel and address give. Most of the tests walk a table and pass plain values to
 * functions in core. The expected numbers sit on the edges of the rules, so a change of one pixel
 * or one millisecond there shows up.
 */
#include "core/game_window_rules.h"

#include <gtest/gtest.h>

using core::GameOpening;
using core::WindowMode;
using core::WorkAreaSize;
using platform::HitCode;
using platform::Rect;

namespace {

struct ModeCase {
    const char* what;
    WorkAreaSize workArea;
    WindowMode mode;
    bool maximizedBefore;
    Rect expected;
    bool maximizedAfter;
};

TEST(GameWindowMode, GeometryForEachMode) {
    const auto restore = WindowMode::Restore;
    const auto fill = WindowMode::Fill;
    const auto toggle = WindowMode::Toggle;
    // Restored sizes are four fifths of the work area, cut to whole pixels, at least 800 by 600,
    // and centred. For 1366x728 that gives 1092 by 582, the height is raised to 600, and the
    // corner is (1366-1092)/2 = 137 and (728-600)/2 = 64. On 640x480 the minimum exceeds the work
    // area, so centring gives the negative corner -80, -60. Filling starts at 0, 0 and keeps the
    // same minimum.
    const ModeCase cases[] = {
        {"restore on 1920x1040", {1920, 1040}, restore, true, {192, 104, 1536, 832}, false},
        {"fill on 1920x1040", {1920, 1040}, fill, false, {0, 0, 1920, 1040}, true},
        {"fill on a small work area", {640, 480}, fill, false, {0, 0, 800, 600}, true},
        {"restore on 1366x728: height raised",
         {1366, 728},
         restore,
         false,
         {137, 64, 1092, 600},
         false},
        {"restore on a narrow work area", {640, 480}, restore, false, {-80, -60, 800, 600}, false},
        {"toggle from restored fills", {1920, 1040}, toggle, false, {0, 0, 1920, 1040}, true},
        {"toggle from filled restores", {1920, 1040}, toggle, true, {192, 104, 1536, 832}, false},
        {"odd sizes truncate", {1365, 767}, restore, false, {136, 77, 1092, 613}, false},
    };
    for (const auto& c : cases) {
        const auto result = core::ApplyWindowMode(c.mode, c.maximizedBefore, c.workArea);
        EXPECT_EQ(result.bounds, c.expected) << c.what;
        EXPECT_EQ(result.maximized, c.maximizedAfter) << c.what;
    }
}

TEST(GameWindowMode, OnlyZeroOneAndTwoNameAMode) {
    EXPECT_EQ(core::WindowModeFromNumber(0), WindowMode::Restore);
    EXPECT_EQ(core::WindowModeFromNumber(1), WindowMode::Fill);
    EXPECT_EQ(core::WindowModeFromNumber(2), WindowMode::Toggle);
    // Other numbers, negative ones included, give an empty result and not a default mode.
    for (int other : {-1, 3, 7}) EXPECT_EQ(core::WindowModeFromNumber(other), std::nullopt);
}

struct GameHitCase {
    platform::Point at;
    bool maximized;
    std::optional<HitCode> expected;
};

TEST(GameWindowHitTest, BorderResizesTitleDrags) {
    const Rect window{100, 100, 1000, 600};
    // Lies on a monitor to the left of the primary one, where screen coordinates are negative.
    const Rect leftMonitor{-1500, 100, 1000, 600};
    // The window covers x 100 to 1099 and y 100 to 699, so 1099, 699 is its last pixel. Between
    // the corners the topmost row, y 100, drags and y 101 resizes. The title reaches down to y
    // 130, and y 131 belongs to neither.
    const GameHitCase cases[] = {
        {{1099, 699}, false, HitCode::BottomRight},
        {{100, 699}, false, HitCode::BottomLeft},
        {{100, 100}, false, HitCode::TopLeft},
        {{1099, 100}, false, HitCode::TopRight},
        {{1098, 400}, false, HitCode::Right},
        {{500, 698}, false, HitCode::Bottom},
        {{101, 400}, false, HitCode::Left},
        {{500, 101}, false, HitCode::Top},
        {{500, 100}, false, HitCode::Caption},
        {{500, 130}, false, HitCode::Caption},
        {{500, 131}, false, std::nullopt},
        {{103, 400}, false, std::nullopt},
        // Filled: the border still resizes, the title no longer drags.
        {{500, 100}, true, std::nullopt},
        {{500, 101}, true, HitCode::Top},
        {{1099, 699}, true, HitCode::BottomRight},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(core::GameHitTest(c.at, window, c.maximized), c.expected)
            << c.at.x << "," << c.at.y << (c.maximized ? " filled" : "");
    }
    EXPECT_EQ(core::GameHitTest({-1500, 400}, leftMonitor, false), HitCode::Left);
}

TEST(GameWindowTitle, RefreshAtMostEvery100Milliseconds) {
    EXPECT_TRUE(core::TitleRefreshDue(100, 0));  // the first paint after start
    EXPECT_FALSE(core::TitleRefreshDue(99, 0));
    EXPECT_FALSE(core::TitleRefreshDue(1050, 1000));
    EXPECT_TRUE(core::TitleRefreshDue(1100, 1000));
    // Across the wrap of the tick count.
    EXPECT_TRUE(core::TitleRefreshDue(84u, 0xFFFFFFF0u));
    // From 0xFFFFFFF0 there are 16 ticks to the wrap, so 84 makes 100 elapsed and is due, while 83
    // makes 99 and is not. Comparing the two tick values directly would fail here.
    EXPECT_FALSE(core::TitleRefreshDue(83u, 0xFFFFFFF0u));
}

TEST(GameWindowOptions, ByChannelAndAddress) {
    using O = core::GameWindowOptions;
    // The first flag follows windowsize=max and the second titlemode=hide. The markers are matched
    // by exact letter case, so the upper-case address sets neither. Channel 6 gets both without a
    // marker in the address.
    const auto ordinary = core::RulesForChannel(67);
    EXPECT_EQ(core::WindowOptionsFor(ordinary, "http://g/?windowsize=max&titlemode=hide"),
              (O{true, true}));
    EXPECT_EQ(core::WindowOptionsFor(ordinary, "http://g/?WINDOWSIZE=MAX&TITLEMODE=HIDE"),
              (O{false, false}));
    EXPECT_EQ(core::WindowOptionsFor(ordinary, "http://g/?titlemode=hide"), (O{false, true}));
    EXPECT_EQ(core::WindowOptionsFor(core::RulesForChannel(6), "http://g/"), (O{true, true}));
    EXPECT_EQ(core::WindowOptionsFor(ordinary, "http://g/"), (O{false, false}));
}

TEST(GameMenu, ClearCacheItemByChannelAndOpening) {
    struct Case {
        std::int32_t channel;
        bool afterNavigation;
        bool afterAddress;
    };
    // Channels 887 and 896 hide the item however the game was opened, 974 shows it both ways, and
    // 67 and 0 show it only after a navigation hand-off.
    const Case cases[] = {{67, true, false},
                          {887, false, false},
                          {896, false, false},
                          {974, true, true},
                          {0, true, false}};
    for (const auto& c : cases) {
        const auto rules = core::RulesForChannel(c.channel);
        EXPECT_EQ(core::ClearCacheItemVisible(rules, GameOpening::Navigation), c.afterNavigation)
            << c.channel;
        EXPECT_EQ(core::ClearCacheItemVisible(rules, GameOpening::Address), c.afterAddress)
            << c.channel;
    }
}

}  // namespace
