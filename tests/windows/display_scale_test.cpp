#include "platform/win32/display_scale.h"

#include <gtest/gtest.h>

namespace {

using platform::Rect;
using platform::win32::DisplayScale;

TEST(DisplayScaleTest, SizesGrowWithTheDisplaysScaleAndComeBack) {
    struct Case {
        UINT dpi;
        Rect logical;
        Rect device;
    };
    const Case cases[] = {
        {96, {10, 20, 560, 371}, {10, 20, 560, 371}},
        {120, {10, 20, 560, 371}, {13, 25, 700, 464}},  // 125 %: halves round away from zero
        {144, {10, 20, 560, 371}, {15, 30, 840, 557}},
        {192, {-7, 20, 560, 371}, {-14, 40, 1120, 742}},  // a second monitor left of the first
        {0, {10, 20, 560, 371}, {10, 20, 560, 371}},      // no answer: taken as 100 %
    };
    for (const Case& c : cases) {
        const DisplayScale scale(c.dpi);
        EXPECT_EQ(scale.ToDevice(c.logical), c.device) << c.dpi;
        EXPECT_EQ(scale.ToLogical(scale.ToDevice(c.logical)), c.logical) << c.dpi;
    }
}

}  // namespace
