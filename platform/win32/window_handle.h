#pragma once

#include <windows.h>

#include "platform/message.h"

namespace platform::win32 {

// Every form and control of the Windows backend is a window of its own, and its Handle() is that
// window's HWND: the message filter, IsChild and the browser control's host all go by it.
inline HWND HwndOf(WindowHandle handle) {
    return static_cast<HWND>(const_cast<void*>(handle));
}
inline WindowHandle HandleOf(HWND window) {
    return window;
}

}  // namespace platform::win32
