/*
 * Checks the pixel side of bitmaps: making an icon, refusing pixel data of the wrong length, and
 * scaling by area average. Pixels are 32-bit values with alpha in the top byte and colours already
 * multiplied by it, so scaling can average the four bytes alike.
 */
#include "platform/win32/win32_bitmap.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using platform::Bitmap;
using platform::win32::CreateIconFromBitmap;
using platform::win32::Win32BitmapData;

Bitmap Filled(int width, int height, std::uint32_t pixel) {
    return Bitmap(std::make_shared<Win32BitmapData>(
        width, height,
        std::vector<std::uint32_t>(static_cast<std::size_t>(width * height), pixel)));
}

TEST(Win32BitmapTest, AnIconKeepsThePicturesSizeAndAlpha) {
    const Bitmap half = Filled(16, 16, 0x80400000);  // blue at half alpha, premultiplied
    HICON icon = CreateIconFromBitmap(half);
    ASSERT_NE(icon, nullptr);
    ICONINFO info{};
    ASSERT_TRUE(GetIconInfo(icon, &info));
    BITMAP color{};
    ASSERT_NE(GetObjectW(info.hbmColor, sizeof(color), &color), 0);
    EXPECT_EQ(color.bmWidth, 16);
    EXPECT_EQ(color.bmHeight, 16);
    EXPECT_EQ(color.bmBitsPixel, 32);
    // GetIconInfo hands out copies of both bitmaps, which the caller must delete apart from the
    // icon itself.
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    DestroyIcon(icon);
}

TEST(Win32BitmapTest, PixelsThatDoNotFillThePictureGiveTheEmptyPicture) {
    // 4 by 4 needs 16 pixels and gets 15, so the whole picture counts as empty and no icon is made
    // from it.
    const Bitmap torn(std::make_shared<Win32BitmapData>(4, 4, std::vector<std::uint32_t>(15)));
    EXPECT_TRUE(torn.Empty());
    EXPECT_EQ(CreateIconFromBitmap(torn), nullptr);
    EXPECT_EQ(CreateIconFromBitmap(Bitmap()), nullptr);
}

}  // namespace

namespace {

using platform::win32::ScalePixels;

struct ScaleCase {
    const char* name;
    int width, height;
    std::vector<std::uint32_t> pixels;
    int newWidth, newHeight;
    std::vector<std::uint32_t> expected;
};

class ScalePixelsTest : public testing::TestWithParam<ScaleCase> {};

TEST_P(ScalePixelsTest, EachNewPixelIsTheAverageOfTheAreaItCovers) {
    const ScaleCase& c = GetParam();
    EXPECT_EQ(ScalePixels(c.pixels, c.width, c.height, c.newWidth, c.newHeight), c.expected);
}

// Averages are rounded to the nearest value. In Halved the alpha is 3 * 255 / 4 = 191.25, so 0xbf,
// and blue is 510 / 4 = 127.5, so 0x80. In TwoThirds a new pixel covers 1.5 old ones: blue is (0 +
// 240 / 2) / 1.5 = 80, or 0x50, then (240 / 2 + 16) / 1.5 = 90.67, or 0x5b.
INSTANTIATE_TEST_SUITE_P(
    Sizes, ScalePixelsTest,
    testing::Values(
        ScaleCase{"SameSize", 2, 1, {0xff102030, 0x80404040}, 2, 1, {0xff102030, 0x80404040}},
        // Half the size: four pixels into one, alpha and colour alike (premultiplied).
        ScaleCase{
            "Halved", 2, 2, {0xff000000, 0xffffffff, 0x00000000, 0xff0000ff}, 1, 1, {0xbf404080}},
        ScaleCase{
            "Doubled", 1, 1, {0x80402010}, 2, 2, {0x80402010, 0x80402010, 0x80402010, 0x80402010}},
        // Two thirds: each new pixel has one old pixel whole and half of the middle one.
        ScaleCase{"TwoThirds",
                  3,
                  1,
                  {0xff000000, 0xff0000f0, 0xff000010},
                  2,
                  1,
                  {0xff000050, 0xff00005b}}),
    [](const testing::TestParamInfo<ScaleCase>& test) { return test.param.name; });

TEST(Win32BitmapTest, AScaledPictureIsKeptForTheNextPaintAtThatSize) {
    const Win32BitmapData picture(2, 2, std::vector<std::uint32_t>(4, 0xff00ff00));
    const Win32BitmapData& once = picture.ScaledTo(3, 3);
    // The same address means the copy was kept and not made again. The picture owns it, so the
    // reference must not outlive the picture.
    EXPECT_EQ(&picture.ScaledTo(3, 3), &once);
    EXPECT_EQ(once.Width(), 3);
    EXPECT_EQ(once.Pixels(), std::vector<std::uint32_t>(9, 0xff00ff00));
    // Its own size needs no copy and gives the picture itself.
    EXPECT_EQ(&picture.ScaledTo(2, 2), &picture);
}

}  // namespace
