/*
 * Holds a picture's 32-bit pixels, resamples them and turns them into GDI bitmaps and icons. The
 * constructors reduce a picture with mismatched sizes to width 0, which later steps test for.
 * Scaling averages the old pixels under each new one, and the last scaled copy is kept in the
 * picture.
 */
#include "platform/win32/win32_bitmap.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace platform::win32 {

Win32BitmapData::Win32BitmapData(int width, int height, std::vector<std::uint32_t> pixels)
    : width_(width), height_(height), pixels_(std::move(pixels)) {
    // A picture whose pixels do not fill it is the empty picture rather than a read past the end.
    if (width_ <= 0 || height_ <= 0 ||
        pixels_.size() != static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_)) {
        // The other functions here test the width alone to recognise the empty picture, so both
        // sizes are cleared together with the pixels.
        width_ = height_ = 0;
        pixels_.clear();
    }
}

Win32BitmapData::Win32BitmapData(int width, int height, std::vector<std::uint32_t> pixels,
                                 std::shared_ptr<const Win32BitmapData> doubleSize)
    : Win32BitmapData(width, height, std::move(pixels)) {
    // The larger art must be exactly twice the size both ways: a 16 by 16 picture keeps one of 32
    // by 32 and drops one of 32 by 31.
    if (doubleSize != nullptr && width_ > 0 && doubleSize->Width() == 2 * width_ &&
        doubleSize->Height() == 2 * height_)
        doubleSize_ = std::move(doubleSize);
}

// One scaled copy is kept, so a call for another size replaces it; do not hold the returned
// reference across such a call.
const Win32BitmapData& Win32BitmapData::ScaledTo(int width, int height) const {
    if ((width == width_ && height == height_) || width <= 0 || height <= 0 || width_ == 0)
        return *this;
    if (scaled_ == nullptr || scaled_->Width() != width || scaled_->Height() != height) {
        scaled_ = std::make_shared<Win32BitmapData>(
            width, height, ScalePixels(pixels_, width_, height_, width, height));
    }
    return *scaled_;
}

namespace {

struct Share {
    int from;
    float weight;
};

// For each new pixel along one axis, the old pixels it covers and how much of each.
std::vector<std::vector<Share>> SharesAlong(int size, int newSize) {
    std::vector<std::vector<Share>> shares(static_cast<std::size_t>(newSize));
    // From 3 pixels to 2 the step is 1.5: the first new pixel takes old pixel 0 whole and half of
    // pixel 1, with weights 1/1.5 = 0.667 and 0.5/1.5 = 0.333.
    const double step = static_cast<double>(size) / newSize;
    for (int i = 0; i < newSize; ++i) {
        const double begin = i * step;
        const double end = begin + step;
        for (int from = static_cast<int>(begin); from < size && from < end; ++from) {
            const double covered = std::min<double>(end, from + 1) - std::max<double>(begin, from);
            // Dividing by the step makes the weights of one new pixel add up to about 1, which
            // keeps the brightness.
            if (covered > 0) shares[i].push_back({from, static_cast<float>(covered / step)});
        }
    }
    return shares;
}

}  // namespace

std::vector<std::uint32_t> ScalePixels(const std::vector<std::uint32_t>& pixels, int width,
                                       int height, int newWidth, int newHeight) {
    const auto across = SharesAlong(width, newWidth);
    const auto down = SharesAlong(height, newHeight);
    std::vector<std::uint32_t> scaled(static_cast<std::size_t>(newWidth) * newHeight);
    for (int y = 0; y < newHeight; ++y) {
        for (int x = 0; x < newWidth; ++x) {
            float channels[4] = {0, 0, 0, 0};
            for (const Share& row : down[y]) {
                for (const Share& column : across[x]) {
                    const std::uint32_t pixel =
                        pixels[static_cast<std::size_t>(row.from) * width + column.from];
                    // The two axes are independent, so a pixel's share of the area is the product
                    // of its shares along each.
                    const float weight = row.weight * column.weight;
                    for (int c = 0; c < 4; ++c)
                        channels[c] += weight * static_cast<float>((pixel >> (8 * c)) & 0xff);
                }
            }
            std::uint32_t pixel = 0;
            for (int c = 0; c < 4; ++c) {
                // Float sums can stray slightly past the range, and a value above 255 would spill
                // into the next channel's bits.
                const auto value =
                    static_cast<std::uint32_t>(std::clamp(std::lround(channels[c]), 0L, 255L));
                pixel |= value << (8 * c);
            }
            scaled[static_cast<std::size_t>(y) * newWidth + x] = pixel;
        }
    }
    return scaled;
}

const Win32BitmapData* PixelsOf(const Bitmap& bitmap) {
    const auto* data = dynamic_cast<const Win32BitmapData*>(bitmap.Data());
    return data != nullptr && data->Width() > 0 ? data : nullptr;
}

HBITMAP CreateDibSection(const Bitmap& bitmap) {
    const Win32BitmapData* data = PixelsOf(bitmap);
    return data != nullptr ? CreateDibSection(*data) : nullptr;
}

// The caller owns the bitmap and frees it with DeleteObject.
HBITMAP CreateDibSection(const Win32BitmapData& pixels) {
    const Win32BitmapData* data = &pixels;
    if (data->Width() <= 0) return nullptr;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = data->Width();
    info.bmiHeader.biHeight = -data->Height();  // rows from the top
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP dib = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (dib == nullptr || bits == nullptr) {
        if (dib != nullptr) DeleteObject(dib);
        return nullptr;
    }
    // Rows of 32-bit pixels need no padding, so one copy fills the whole bitmap.
    std::memcpy(bits, data->Pixels().data(), data->Pixels().size() * sizeof(std::uint32_t));
    return dib;
}

HICON CreateIconFromBitmap(const Bitmap& bitmap) {
    HBITMAP color = CreateDibSection(bitmap);
    if (color == nullptr) return nullptr;
    // With a 32-bit colour bitmap the icon takes its alpha from there; the mask only has to
    // exist.
    HBITMAP mask = CreateBitmap(bitmap.Width(), bitmap.Height(), 1, 1, nullptr);
    ICONINFO info{};
    info.fIcon = TRUE;
    info.hbmColor = color;
    info.hbmMask = mask;
    HICON icon = mask != nullptr ? CreateIconIndirect(&info) : nullptr;
    // CreateIconIndirect copies both bitmaps, so they are deleted whether or not it succeeded; the
    // caller destroys the icon.
    DeleteObject(color);
    if (mask != nullptr) DeleteObject(mask);
    return icon;
}

}  // namespace platform::win32
