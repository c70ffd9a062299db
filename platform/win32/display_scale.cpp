#include "platform/win32/display_scale.h"

namespace platform::win32 {

DisplayScale DisplayScale::Of(HWND window) {
    if (window != nullptr) {
        if (const UINT dpi = GetDpiForWindow(window); dpi != 0) return DisplayScale(dpi);
    }
    // The primary display's scale, as the system reports it to a program aware of scaling.
    const HDC screen = GetDC(nullptr);
    const int dpi = screen != nullptr ? GetDeviceCaps(screen, LOGPIXELSY) : NormalDpi;
    if (screen != nullptr) ReleaseDC(nullptr, screen);
    return DisplayScale(static_cast<UINT>(dpi));
}

}  // namespace platform::win32
