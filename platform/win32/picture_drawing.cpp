#include "platform/win32/picture_drawing.h"

namespace platform::win32 {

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
