#include "platform/win32/win32_bitmap.h"

#include <cstring>
#include <utility>

namespace platform::win32 {

Win32BitmapData::Win32BitmapData(int width, int height, std::vector<std::uint32_t> pixels)
    : width_(width), height_(height), pixels_(std::move(pixels)) {
    // A picture whose pixels do not fill it is the empty picture rather than a read past the end.
    if (width_ <= 0 || height_ <= 0 ||
        pixels_.size() != static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_)) {
        width_ = height_ = 0;
        pixels_.clear();
    }
}

Win32BitmapData::Win32BitmapData(int width, int height, std::vector<std::uint32_t> pixels,
                                 std::shared_ptr<const Win32BitmapData> doubleSize)
    : Win32BitmapData(width, height, std::move(pixels)) {
    if (doubleSize != nullptr && width_ > 0 && doubleSize->Width() == 2 * width_ &&
        doubleSize->Height() == 2 * height_)
        doubleSize_ = std::move(doubleSize);
}

const Win32BitmapData* PixelsOf(const Bitmap& bitmap) {
    const auto* data = dynamic_cast<const Win32BitmapData*>(bitmap.Data());
    return data != nullptr && data->Width() > 0 ? data : nullptr;
}

HBITMAP CreateDibSection(const Bitmap& bitmap) {
    const Win32BitmapData* data = PixelsOf(bitmap);
    return data != nullptr ? CreateDibSection(*data) : nullptr;
}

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
    DeleteObject(color);
    if (mask != nullptr) DeleteObject(mask);
    return icon;
}

}  // namespace platform::win32
