/*
 * Keeps the last bitmap handed to it and shows it by two routes: at once on the window's own
 * device context when Draw is called, or at the end of WM_PAINT. Painting runs OnPaint first, and
 * a Draw made from there only replaces the stored bitmap, which the same paint then shows once.
 * Mouse messages are turned into the control's callbacks, with one enter for each leave.
 */
#include "platform/win32/win32_graphic_surface.h"

#include "platform/win32/picture_drawing.h"

namespace platform::win32 {

Win32GraphicSurface::Win32GraphicSurface(Container& parent, const Rect& bounds)
    : Win32Control(RegisterControlClass(L"TessarinSurface"), 0, 0, parent, bounds) {
    Attach();
}

void Win32GraphicSurface::Draw(const Bitmap& bitmap) {
    current_ = bitmap;
    if (painting_ || Window() == nullptr) return;  // the paint under way shows it
    if (const HDC dc = GetDC(Window())) {
        Show(Window(), dc);
        ReleaseDC(Window(), dc);
    }
}

void Win32GraphicSurface::Invalidate() {
    Repaint();
}

void Win32GraphicSurface::Show(HWND window, HDC dc) const {
    // At the bitmap's own size from the top-left corner; the rest of the surface is left as it is.
    const DisplayScale scale = DisplayScale::Of(window);
    // At a scale of 150 %, a bitmap of 40 by 20 gets a target of 60 by 30 device pixels.
    const RECT target{0, 0, scale.ToDevice(current_.Width()), scale.ToDevice(current_.Height())};
    DrawPicture(dc, current_, target, scale);
}

std::optional<LRESULT> Win32GraphicSurface::OnMessage(HWND window, UINT message, WPARAM,
                                                      LPARAM lParam) {
    switch (message) {
        case WM_ERASEBKGND:
            // Nonzero tells Windows the background is dealt with; WM_PAINT lays it down itself.
            return 1;
        case WM_PAINT: {
            PAINTSTRUCT paint{};
            const HDC dc = BeginPaint(window, &paint);
            PaintParentBackground(window, dc);
            // A repaint by the platform: the control draws its normal look in OnPaint.
            painting_ = true;
            if (OnPaint) OnPaint();
            painting_ = false;
            // Without an OnPaint handler, or when it draws nothing, the bitmap from the last Draw
            // appears again.
            Show(window, dc);
            EndPaint(window, &paint);
            return 0;
        }
        case WM_MOUSEMOVE:
            // Moves arrive in a stream, so the flag lets only the first one report an entry.
            // Windows drops the leave request once WM_MOUSELEAVE is sent, so each entry has to ask
            // again.
            if (!pointerInside_) {
                pointerInside_ = true;
                TRACKMOUSEEVENT track{sizeof(track), TME_LEAVE, window, 0};
                TrackMouseEvent(&track);
                if (OnMouseEnter) OnMouseEnter();
            }
            return 0;
        case WM_MOUSELEAVE:
            pointerInside_ = false;
            if (OnMouseLeave) OnMouseLeave();
            return 0;
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN:
            // The release is reported wherever it happens.
            SetCapture(window);
            if (OnMouseDown) OnMouseDown(*ButtonOfMessage(message), LogicalPointOf(window, lParam));
            return 0;
        case WM_LBUTTONUP:
        case WM_RBUTTONUP:
        case WM_MBUTTONUP:
            if (GetCapture() == window) ReleaseCapture();
            if (OnMouseUp) OnMouseUp(*ButtonOfMessage(message), LogicalPointOf(window, lParam));
            return 0;
        default:
            return std::nullopt;
    }
}

}  // namespace platform::win32
