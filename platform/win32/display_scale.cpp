#include "platform/win32/display_scale.h"

#include "platform/win32/later_windows_functions.h"

namespace platform::win32 {

DisplayScale DisplayScale::Of(HWND window) {
    if (const UINT dpi = DpiOfWindow(window); dpi != 0) return DisplayScale(dpi);
    // The primary display's scale, as the system reports it to a program aware of scaling.
    return DisplayScale(SystemDpi());
}

}  // namespace platform::win32
