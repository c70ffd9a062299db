#include "platform/win32/art_pictures.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/win32/picture_drawing.h"

// The art is compiled into the test program as into the real one (cmake/windows_art.cmake), with
// the test pictures of backend/art/ besides: test/quadrants.png is 2 x 2 pixels, red and green
// over blue at half alpha and nothing; test/quadrants@2x.png the same at 4 x 4, with a white
// top-left pixel in each opaque quadrant, which only the double shows.
namespace {

using platform::Bitmap;
using platform::win32::DisplayScale;
using platform::win32::LoadWin32Bitmap;
using platform::win32::PixelsOf;
using platform::win32::Win32BitmapData;

// The size a PNG resource of the program states in its header (big-endian, after the signature
// and the header chunk's length and type).
std::pair<int, int> StatedSize(const std::string& name) {
    const HRSRC found =
        FindResourceW(nullptr, platform::win32::ArtResourceName(name).c_str(), RT_RCDATA);
    if (found == nullptr || SizeofResource(nullptr, found) < 24) return {-1, -1};
    const auto* bytes =
        static_cast<const unsigned char*>(LockResource(LoadResource(nullptr, found)));
    auto word = [bytes](int at) {
        return (bytes[at] << 24) | (bytes[at + 1] << 16) | (bytes[at + 2] << 8) | bytes[at + 3];
    };
    return {word(16), word(20)};
}

class ArtSizeTest : public testing::TestWithParam<std::string> {};

TEST_P(ArtSizeTest, HasTheSizeItsFileStates) {
    const auto [width, height] = StatedSize(GetParam());
    ASSERT_GT(width, 0) << GetParam() << " is not compiled into the program";
    const Bitmap picture = LoadWin32Bitmap(GetParam());
    EXPECT_EQ(picture.Width(), width);
    EXPECT_EQ(picture.Height(), height);
    ASSERT_NE(PixelsOf(picture), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Art, ArtSizeTest,
                         testing::Values("launcher/close-normal.png", "launcher/background.png",
                                         "game/title-background.png", "game/tray.png",
                                         "icon/tessarin-128.png", "test/quadrants.png"));

TEST(ArtPicturesTest, PixelsArePremultipliedBlueGreenRedAlpha) {
    const Bitmap picture = LoadWin32Bitmap("test/quadrants.png");
    const Win32BitmapData* data = PixelsOf(picture);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->Pixels(),
              (std::vector<std::uint32_t>{0xffff0000, 0xff00ff00, 0x80000080, 0x00000000}));
}

TEST(ArtPicturesTest, APictureKeepsItsDoubleResolutionArt) {
    const Bitmap picture = LoadWin32Bitmap("test/quadrants.png");
    const Win32BitmapData* data = PixelsOf(picture);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(picture.Width(), 2);
    ASSERT_NE(data->DoubleSize(), nullptr);
    EXPECT_EQ(data->DoubleSize()->Width(), 4);
    EXPECT_EQ(data->DoubleSize()->Pixels()[0], 0xffffffffu);
    EXPECT_EQ(data->DoubleSize()->Pixels()[1], 0xffff0000u);
    // The program's own art has its double where the art tool draws one, and none elsewhere.
    const Win32BitmapData* close = PixelsOf(LoadWin32Bitmap("launcher/close-normal.png"));
    ASSERT_NE(close, nullptr);
    ASSERT_NE(close->DoubleSize(), nullptr);
    EXPECT_EQ(close->DoubleSize()->Width(), 2 * close->Width());
    EXPECT_EQ(close->DoubleSize()->Height(), 2 * close->Height());
    EXPECT_EQ(PixelsOf(LoadWin32Bitmap("game/tray.png"))->DoubleSize(), nullptr);
}

TEST(ArtPicturesTest, UnknownOrMalformedNamesGiveTheEmptyPicture) {
    for (const char* name :
         {"", "launcher/nothing.png", "#1", "launcher", "../assets/game/tray.png"})
        EXPECT_TRUE(LoadWin32Bitmap(name).Empty()) << name;
    EXPECT_EQ(platform::win32::DecodePicture("not a picture", 13), nullptr);
}

TEST(ArtPicturesTest, DoubleSizeNamesGoBeforeTheExtension) {
    EXPECT_EQ(platform::win32::DoubleSizeName("launcher/close-normal.png"),
              "launcher/close-normal@2x.png");
    EXPECT_EQ(platform::win32::DoubleSizeName("a.b/c"), "a.b/c@2x");
}

// Draws the picture at its size times the scale into fresh white pixels and returns them.
std::vector<std::uint32_t> DrawnAt(const Bitmap& picture, UINT dpi) {
    const DisplayScale scale(dpi);
    const int side = scale.ToDevice(picture.Width());
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), side, -side, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    const HBITMAP target = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    const HDC dc = CreateCompatibleDC(nullptr);
    const HGDIOBJ previous = SelectObject(dc, target);
    std::fill_n(static_cast<std::uint32_t*>(bits), side * side, 0x00ffffffu);
    platform::win32::DrawPicture(dc, picture, RECT{0, 0, side, side}, scale);
    GdiFlush();
    std::vector<std::uint32_t> drawn(static_cast<std::uint32_t*>(bits),
                                     static_cast<std::uint32_t*>(bits) + side * side);
    SelectObject(dc, previous);
    DeleteDC(dc);
    DeleteObject(target);
    return drawn;
}

struct ScaleCase {
    UINT dpi;
    bool sharp;  // drawn from the double-resolution art
};

class ArtScaleTest : public testing::TestWithParam<ScaleCase> {};

TEST_P(ArtScaleTest, DisplaysAbove100PercentGetTheDoubleResolutionArt) {
    const Bitmap picture = LoadWin32Bitmap("test/quadrants.png");
    const DisplayScale scale(GetParam().dpi);
    const Win32BitmapData* chosen = platform::win32::PixelsToDraw(picture, scale);
    ASSERT_NE(chosen, nullptr);
    EXPECT_EQ(chosen->Width(), GetParam().sharp ? 4 : 2);
    if (GetParam().dpi == 192) {
        // At 200 % every pixel of the double lands on one of the display: the white corners show.
        const auto drawn = DrawnAt(picture, 192);
        EXPECT_EQ(drawn[0] & 0xffffff, 0xffffffu);
        EXPECT_EQ(drawn[1] & 0xffffff, 0xff0000u);
    }
}

INSTANTIATE_TEST_SUITE_P(Scales, ArtScaleTest,
                         testing::Values(ScaleCase{96, false}, ScaleCase{120, true},
                                         ScaleCase{144, true}, ScaleCase{192, true}));

TEST(ArtPicturesTest, At100PercentTheNormalArtIsDrawnPixelForPixel) {
    const auto drawn = DrawnAt(LoadWin32Bitmap("test/quadrants.png"), 96);
    ASSERT_EQ(drawn.size(), 4u);
    EXPECT_EQ(drawn[0] & 0xffffff, 0xff0000u);
    EXPECT_EQ(drawn[1] & 0xffffff, 0x00ff00u);
    EXPECT_EQ(drawn[2] & 0xffffff, 0x7f7fffu);  // blue at half alpha over white
    EXPECT_EQ(drawn[3] & 0xffffff, 0xffffffu);  // nothing: the white stays
}

}  // namespace
