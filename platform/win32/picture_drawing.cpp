#include "platform/win32/picture_drawing.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

namespace platform::win32 {

namespace {

// The see-through colour of the window the DC draws on, as a pixel of a 32-bit DIB
// (blue-green-red); none for a window without one or a DC of no window.
std::optional<std::uint32_t> SeeThroughPixelOf(HDC dc) {
    const HWND window = WindowFromDC(dc);
    if (window == nullptr) return std::nullopt;
    COLORREF key = 0;
    DWORD flags = 0;
    if (!GetLayeredWindowAttributes(GetAncestor(window, GA_ROOT), &key, nullptr, &flags) ||
        !(flags & LWA_COLORKEY))
        return std::nullopt;
    return (std::uint32_t{GetRValue(key)} << 16) | (std::uint32_t{GetGValue(key)} << 8) |
           GetBValue(key);
}

std::uint32_t Channel(std::uint32_t pixel, int c) {
    return (pixel >> (8 * c)) & 0xff;
}

// One premultiplied pixel over what lies under it. Over the see-through colour, what is at
// least half covered becomes the art's own colour, opaque; the rest stays see-through.
std::uint32_t Composite(std::uint32_t art, std::uint32_t under, std::uint32_t seeThrough) {
    const std::uint32_t alpha = art >> 24;
    std::uint32_t result = 0;
    if ((under & 0xffffff) == seeThrough) {
        if (alpha < 128) return seeThrough;
        for (int c = 0; c < 3; ++c)
            result |= std::min<std::uint32_t>((Channel(art, c) * 255 + alpha / 2) / alpha, 255)
                      << (8 * c);
        return result;
    }
    for (int c = 0; c < 3; ++c) {
        const std::uint32_t value =
            Channel(art, c) + (Channel(under, c) * (255 - alpha) + 127) / 255;
        result |= std::min<std::uint32_t>(value, 255) << (8 * c);
    }
    return result;
}

// Composites in a copy of what the DC shows under the target, then puts that back.
void DrawOverSeeThrough(HDC dc, const Win32BitmapData& pixels, const RECT& target,
                        std::uint32_t seeThrough) {
    const int width = pixels.Width();
    const int height = pixels.Height();
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // rows from the top
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    const HBITMAP dib = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (dib == nullptr || bits == nullptr) {
        if (dib != nullptr) DeleteObject(dib);
        return;
    }
    const HDC copy = CreateCompatibleDC(dc);
    const HGDIOBJ previous = SelectObject(copy, dib);
    BitBlt(copy, 0, 0, width, height, dc, target.left, target.top, SRCCOPY);
    GdiFlush();
    auto* under = static_cast<std::uint32_t*>(bits);
    const std::vector<std::uint32_t>& art = pixels.Pixels();
    for (std::size_t i = 0; i < art.size(); ++i) under[i] = Composite(art[i], under[i], seeThrough);
    BitBlt(dc, target.left, target.top, width, height, copy, 0, 0, SRCCOPY);
    SelectObject(copy, previous);
    DeleteDC(copy);
    DeleteObject(dib);
}

}  // namespace

const Win32BitmapData* PixelsToDraw(const Bitmap& picture, const DisplayScale& scale) {
    const Win32BitmapData* normal = PixelsOf(picture);
    if (normal == nullptr) return nullptr;
    if (scale.Dpi() > DisplayScale::NormalDpi && normal->DoubleSize() != nullptr)
        return normal->DoubleSize();
    return normal;
}

void DrawPicture(HDC dc, const Bitmap& picture, const RECT& target, const DisplayScale& scale) {
    const Win32BitmapData* chosen = PixelsToDraw(picture, scale);
    if (chosen == nullptr || target.right <= target.left || target.bottom <= target.top) return;
    // Resampled here rather than stretched by the system, which picks the nearest pixel: art
    // drawn at 125 % or 150 % would show jagged edges.
    const Win32BitmapData* pixels =
        &chosen->ScaledTo(target.right - target.left, target.bottom - target.top);
    if (const auto seeThrough = SeeThroughPixelOf(dc)) {
        DrawOverSeeThrough(dc, *pixels, target, *seeThrough);
        return;
    }
    const HBITMAP dib = CreateDibSection(*pixels);
    if (dib == nullptr) return;
    const HDC source = CreateCompatibleDC(dc);
    const HGDIOBJ previous = SelectObject(source, dib);
    const BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    AlphaBlend(dc, target.left, target.top, target.right - target.left, target.bottom - target.top,
               source, 0, 0, pixels->Width(), pixels->Height(), blend);
    SelectObject(source, previous);
    DeleteDC(source);
    DeleteObject(dib);
}

}  // namespace platform::win32
