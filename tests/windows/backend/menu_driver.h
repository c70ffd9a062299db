#pragma once

#include <windows.h>

// Drives a menu that TrackPopupMenu holds open: a timer of the thread fires inside the menu's own
// loop, notes what is open, then picks a line with the keyboard or dismisses the menu.
namespace menu_driver {

struct MenuSeen {
    bool opened = false;
    int lines = -1;
    ~MenuSeen();
};

namespace detail {
inline MenuSeen* seen = nullptr;
inline int downs = 0;
inline UINT_PTR timer = 0;

inline void Stop() {
    if (timer != 0) KillTimer(nullptr, timer);
    timer = 0;
    seen = nullptr;
}

inline void CALLBACK timer_cb(HWND, UINT, UINT_PTR, DWORD) {
    const HWND menuWindow = FindWindowW(L"#32768", nullptr);
    if (menuWindow == nullptr || !IsWindowVisible(menuWindow) || seen == nullptr) return;
    seen->opened = true;
    const auto menu = reinterpret_cast<HMENU>(SendMessageW(menuWindow, MN_GETHMENU, 0, 0));
    seen->lines = menu != nullptr ? GetMenuItemCount(menu) : -1;
    if (downs < 0) {
        EndMenu();
    } else {
        for (int i = 0; i < downs; ++i) PostMessageW(menuWindow, WM_KEYDOWN, VK_DOWN, 0);
        PostMessageW(menuWindow, WM_KEYDOWN, VK_RETURN, 0);
    }
    Stop();
}
}  // namespace detail

// `downs` arrow presses then Enter on the next menu that opens; a negative count dismisses it.
inline void DriveNextMenu(int downs, MenuSeen* seen) {
    detail::Stop();
    detail::seen = seen;
    detail::downs = downs;
    detail::timer = SetTimer(nullptr, 0, 150, detail::timer_cb);
}

inline MenuSeen::~MenuSeen() {
    if (detail::seen == this) detail::Stop();
}

}  // namespace menu_driver
