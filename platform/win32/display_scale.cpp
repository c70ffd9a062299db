#include "platform/win32/display_scale.h"

#include "platform/win32/later_windows_functions.h"

namespace platform::win32 {

DisplayScale DisplayScale::Of(HWND window) {
    if (const UINT dpi = DpiOfWindow(window); dpi != 0) return DisplayScale(dpi);
    // The primary display's own, which may have changed since the session started.
    return DisplayScale(DpiOfMonitor(MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY)));
}

}  // namespace platform::win32
