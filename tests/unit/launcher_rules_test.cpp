/*
 * Checks which part of the launcher window a point counts as: right band, bottom band, the corner
 * where both meet, the caption, or nothing. Every row gives a window rectangle, a point and the
 * expected answer, and a single loop runs them all.
 */
#include "core/launcher_rules.h"

#include <gtest/gtest.h>

using platform::HitCode;
using platform::Point;
using platform::Rect;

namespace {

struct HitCase {
    Rect form;
    Point at;
    std::optional<HitCode> expected;
};

TEST(LauncherHitTest, FirstMatchingRowWins) {
    // The last two numbers are width and height, so the edges lie at 360 + 1134 = 1494 and 125 +
    // 691 = 816. Both bands start two pixels inside: x 1492 is Right while 1491 is still Caption.
    const Rect designed{360, 125, 1134, 691};
    // Dragged onto a monitor left of and above the primary one.
    const Rect leftMonitor{-1500, -200, 1134, 691};
    const HitCase cases[] = {
        {designed, {1493, 815}, HitCode::BottomRight},
        {designed, {1492, 300}, HitCode::Right},
        {designed, {800, 814}, HitCode::Bottom},
        {designed, {400, 400}, HitCode::Caption},
        {designed, {1491, 813}, HitCode::Caption},
        {designed, {360, 125}, HitCode::Caption},
        {designed, {359, 400}, std::nullopt},
        {designed, {400, 124}, std::nullopt},
        // The bands reach beyond the window to the right and below.
        {designed, {2000, 300}, HitCode::Right},
        {designed, {800, 2000}, HitCode::Bottom},
        {leftMonitor, {-1400, -100}, HitCode::Caption},
        {leftMonitor, {-367, -100}, HitCode::Right},
        {leftMonitor, {-1400, 489}, HitCode::Bottom},
        {leftMonitor, {-1501, -100}, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(core::LauncherHitTest(c.at, c.form), c.expected) << c.at.x << "," << c.at.y;
    }
}

}  // namespace
