/*
 * Paints a stored picture over the parent's background, stretched to the control or at its own
 * scaled size. The setters only store their value and ask for a repaint; the drawing is done by
 * Paint, which OnMessage hands on as a callback.
 */
#include "platform/win32/win32_image_view.h"

#include "platform/win32/picture_drawing.h"

namespace platform::win32 {

Win32ImageView::Win32ImageView(Container& parent, const Rect& bounds)
    : Win32Control(RegisterControlClass(L"TessarinImage"), 0, 0, parent, bounds) {
    Attach();
}

void Win32ImageView::SetPicture(const Bitmap& picture) {
    picture_ = picture;
    Repaint();
}

void Win32ImageView::SetStretch(bool stretch) {
    stretch_ = stretch;
    Repaint();
}

void Win32ImageView::Paint(HWND window, HDC dc) const {
    PaintParentBackground(window, dc);
    const DisplayScale scale = DisplayScale::Of(window);
    RECT target{};
    if (stretch_) {
        // The client area is used as it is, without keeping the picture's proportions: a 100 by 50
        // picture in a 200 by 200 area gets a square target.
        GetClientRect(window, &target);
    } else {
        // At the picture's own size, which on a scaled display is the size times the scale.
        target.right = scale.ToDevice(picture_.Width());
        target.bottom = scale.ToDevice(picture_.Height());
    }
    DrawPicture(dc, picture_, target, scale);
}

std::optional<LRESULT> Win32ImageView::OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM) {
    return SeeThroughControlMessages(window, message, wParam,
                                     [this, window](HDC dc) { Paint(window, dc); });
}

}  // namespace platform::win32
