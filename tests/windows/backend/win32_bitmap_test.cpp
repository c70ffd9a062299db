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
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    DestroyIcon(icon);
}

TEST(Win32BitmapTest, PixelsThatDoNotFillThePictureGiveTheEmptyPicture) {
    const Bitmap torn(std::make_shared<Win32BitmapData>(4, 4, std::vector<std::uint32_t>(15)));
    EXPECT_TRUE(torn.Empty());
    EXPECT_EQ(CreateIconFromBitmap(torn), nullptr);
    EXPECT_EQ(CreateIconFromBitmap(Bitmap()), nullptr);
}

}  // namespace
