/*
 * Checks PopupGeometry, which places a pop-up from the rectangle its opener asked for, the
 * screen's work area and the number of pop-ups already open. A size is brought between a 100 x 100
 * floor and the work area, and the position is then moved until the window fits. Left and top both
 * at 0 count as no position asked: such windows are centred and cascade.
 */
#include "browser/popup_geometry.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using browser::PopupGeometry;
using platform::Rect;

// A 1920 x 1080 screen with a 40-pixel panel along its top.
constexpr Rect WorkArea{0, 40, 1920, 1040};

TEST(PopupGeometry, FollowsTheFeaturesAndKeepsTheWindowOnTheWorkArea) {
    struct Case {
        std::string what;
        Rect asked;
        std::size_t openBefore;
        Rect placed;
    };
    // Centring 400 x 300 gives (1920 - 400) / 2 = 760 and 40 + (1040 - 300) / 2 = 410. Each open
    // pop-up adds 24 to both, and the eighth starts over at the centre. In the last row the centre
    // is (10, 60); seven steps would give (178, 228), but the window fits no further than 1920 -
    // 1900 = 20 and 1080 - 1000 = 80.
    const Case cases[] = {
        {"left, top, width and height as asked", {100, 150, 320, 240}, 0, {100, 150, 320, 240}},
        {"the position does not cascade once asked", {100, 150, 320, 240}, 3, {100, 150, 320, 240}},
        {"no position: centred on the work area", {0, 0, 400, 300}, 0, {760, 410, 400, 300}},
        {"no position, one open already: one step on", {0, 0, 400, 300}, 1, {784, 434, 400, 300}},
        {"the cascade starts again after its last slot", {0, 0, 400, 300}, 8, {760, 410, 400, 300}},
        {"left only: the top is the work area's", {300, 0, 400, 300}, 0, {300, 40, 400, 300}},
        {"top only: the left is the screen's", {0, 500, 400, 300}, 0, {0, 500, 400, 300}},
        {"above the work area: moved onto it", {100, 10, 400, 300}, 0, {100, 40, 400, 300}},
        {"off the right and bottom: moved back", {1800, 1000, 400, 300}, 0, {1520, 780, 400, 300}},
        {"off the left: moved back", {-500, 200, 400, 300}, 0, {0, 200, 400, 300}},
        {"too small: grown to the floor", {50, 60, 20, 10}, 0, {50, 60, 100, 100}},
        {"no size at all: the floor", {50, 60, 0, -5}, 0, {50, 60, 100, 100}},
        {"larger than the work area: the work area", {50, 60, 30000, 5000}, 0, {0, 40, 1920, 1040}},
        {"a centred window that fills the work area stays put",
         {0, 0, 1920, 1040},
         5,
         {0, 40, 1920, 1040}},
        {"a late cascade step never leaves the work area",
         {0, 0, 1900, 1000},
         7,
         {20, 80, 1900, 1000}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PopupGeometry(c.asked, WorkArea, c.openBefore), c.placed) << c.what;
    }
}

TEST(PopupGeometry, AWorkAreaSmallerThanTheFloorStillHoldsTheWindow) {
    constexpr Rect Tiny{10, 20, 80, 60};
    // The work area outranks the floor: even a 10 x 10 request ends at 80 x 60, not 100 x 100.
    EXPECT_EQ(PopupGeometry({0, 0, 300, 200}, Tiny, 0), (Rect{10, 20, 80, 60}));
    EXPECT_EQ(PopupGeometry({500, 500, 10, 10}, Tiny, 0), (Rect{10, 20, 80, 60}));
}

}  // namespace
