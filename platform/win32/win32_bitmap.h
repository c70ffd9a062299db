#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/bitmap.h"

namespace platform::win32 {

// A decoded picture of the Windows backend: 32-bit pixels, blue-green-red-alpha in memory, alpha
// premultiplied (what AlphaBlend and icons take), rows from the top.
class Win32BitmapData : public BitmapData {
  public:
    Win32BitmapData(int width, int height, std::vector<std::uint32_t> pixels);
    // With the same picture drawn at twice the resolution, for displays scaled above 100 %. The
    // picture's size stays that of the normal one; a double that is not exactly twice as wide
    // and high is left out.
    Win32BitmapData(int width, int height, std::vector<std::uint32_t> pixels,
                    std::shared_ptr<const Win32BitmapData> doubleSize);

    int Width() const override { return width_; }
    int Height() const override { return height_; }
    const std::vector<std::uint32_t>& Pixels() const { return pixels_; }
    // The picture at twice the resolution; null when there is none.
    const Win32BitmapData* DoubleSize() const { return doubleSize_.get(); }
    // These pixels resampled to a size, each new pixel the average of the area it covers. The
    // last size asked for is kept, since a picture is drawn at the same size paint after paint;
    // pictures are drawn on the interface's thread alone.
    const Win32BitmapData& ScaledTo(int width, int height) const;

  private:
    int width_;
    int height_;
    std::vector<std::uint32_t> pixels_;
    std::shared_ptr<const Win32BitmapData> doubleSize_;
    mutable std::shared_ptr<const Win32BitmapData> scaled_;
};

// Premultiplied pixels resampled from one size to another, by the area each new pixel covers.
std::vector<std::uint32_t> ScalePixels(const std::vector<std::uint32_t>& pixels, int width,
                                       int height, int newWidth, int newHeight);

// The pixels of a picture made by this backend; null for the empty picture or a foreign one.
const Win32BitmapData* PixelsOf(const Bitmap& bitmap);

// A new top-down 32-bit DIB section holding the picture's pixels, for AlphaBlend; the caller
// deletes it (DeleteObject). Null for the empty picture.
HBITMAP CreateDibSection(const Bitmap& bitmap);
HBITMAP CreateDibSection(const Win32BitmapData& pixels);

// A new icon showing the picture with its alpha, for windows and the notification area; the
// caller destroys it (DestroyIcon). Null for the empty picture.
HICON CreateIconFromBitmap(const Bitmap& bitmap);

}  // namespace platform::win32
