#include "platform/win32/win32_tray_icon.h"

#include <commctrl.h>

#include <algorithm>

#include "platform/win32/display_scale.h"
#include "platform/win32/later_windows_functions.h"
#include "platform/win32/wide_text.h"
#include "platform/win32/win32_bitmap.h"
#include "platform/win32/win32_control.h"

namespace platform::win32 {

namespace {
constexpr UINT_PTR TraySubclass = 1;
}  // namespace

Win32TrayIcon::Win32TrayIcon() : taskbarCreated_(RegisterWindowMessageW(L"TaskbarCreated")) {
    // A top-level window, though never shown: message-only windows do not hear the broadcast
    // that the taskbar has been made again.
    window_ =
        CreateWindowExW(WS_EX_TOOLWINDOW, RegisterControlClass(L"TessarinTrayIcon"), L"", WS_POPUP,
                        0, 0, 0, 0, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (window_ != nullptr)
        SetWindowSubclass(window_, subclass_proc, TraySubclass, reinterpret_cast<DWORD_PTR>(this));
}

Win32TrayIcon::~Win32TrayIcon() {
    Remove();
    if (window_ != nullptr) {
        RemoveWindowSubclass(window_, subclass_proc, TraySubclass);
        DestroyWindow(window_);
    }
    if (icon_ != nullptr) DestroyIcon(icon_);
}

void Win32TrayIcon::SetIcon(const Bitmap& icon) {
    pictures_.insert(pictures_.begin(), icon);
    ChooseIcon();
}

void Win32TrayIcon::AddIconSize(const Bitmap& icon) {
    pictures_.push_back(icon);
    ChooseIcon();
}

void Win32TrayIcon::ChooseIcon() {
    // The smallest picture at least as large as the notification area's icons at this display's
    // scale, so that the shell only ever makes it smaller; else the largest there is.
    const int wanted = SystemMetricForDpi(SM_CXSMICON, DisplayScale::Of(window_).Dpi());
    const Bitmap* best = nullptr;
    for (const Bitmap& picture : pictures_) {
        if (PixelsOf(picture) == nullptr) continue;
        const bool fits = picture.Width() >= wanted;
        if (best == nullptr) {
            best = &picture;
        } else if (fits ? (best->Width() < wanted || picture.Width() < best->Width())
                        : (best->Width() < wanted && picture.Width() > best->Width())) {
            best = &picture;
        }
    }
    const HICON previous = icon_;
    icon_ = best != nullptr ? CreateIconFromBitmap(*best) : nullptr;
    if (added_) {
        NOTIFYICONDATAW data = Data(NIF_ICON);
        Shell_NotifyIconW(NIM_MODIFY, &data);
    }
    if (previous != nullptr) DestroyIcon(previous);
}

void Win32TrayIcon::SetHint(const std::string& hint) {
    hint_ = ToWide(hint);
    if (added_) {
        NOTIFYICONDATAW data = Data(NIF_TIP);
        Shell_NotifyIconW(NIM_MODIFY, &data);
    }
}

void Win32TrayIcon::SetVisible(bool visible) {
    visible_ = visible;
    if (visible)
        Add();
    else
        Remove();
}

bool Win32TrayIcon::CanShow() const {
    // The taskbar, or what stands in for it (Wine's system tray has the same class).
    return FindWindowW(L"Shell_TrayWnd", nullptr) != nullptr;
}

NOTIFYICONDATAW Win32TrayIcon::Data(UINT flags) const {
    NOTIFYICONDATAW data{};
    data.cbSize = sizeof(data);
    data.hWnd = window_;
    data.uID = IconId;
    data.uFlags = flags;
    data.uCallbackMessage = CallbackMessage;
    data.hIcon = icon_;
    // The shell's tooltip holds 127 characters; a longer hint is cut there.
    const std::size_t length = std::min(hint_.size(), std::size(data.szTip) - 1);
    std::copy_n(hint_.begin(), length, data.szTip);
    return data;
}

void Win32TrayIcon::Add() {
    if (added_ || window_ == nullptr) return;
    NOTIFYICONDATAW data = Data(NIF_MESSAGE | NIF_ICON | NIF_TIP);
    // After the taskbar was made again the shell may still know the icon: then it is changed.
    added_ = Shell_NotifyIconW(NIM_ADD, &data) || Shell_NotifyIconW(NIM_MODIFY, &data);
}

void Win32TrayIcon::Remove() {
    if (!added_) return;
    NOTIFYICONDATAW data = Data(0);
    Shell_NotifyIconW(NIM_DELETE, &data);
    added_ = false;
}

LRESULT Win32TrayIcon::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    // Its window is a top-level one, told of the session's end as the forms are.
    if (message == WM_ENDSESSION && wParam) {
        RunSessionEndTasks();
        return 0;
    }
    if (message == CallbackMessage) {
        // The mouse message over the icon comes in lParam (the shell's first notification
        // version, which every shell speaks).
        switch (LOWORD(lParam)) {
            case WM_LBUTTONUP:
                if (const auto onClick = OnClick) onClick();
                break;
            case WM_RBUTTONUP:
                if (menu_ != nullptr) {
                    POINT cursor{};
                    GetCursorPos(&cursor);
                    // In the pixels the menu turns back into the cursor's own.
                    menu_->Popup(
                        DisplayScale::OfActiveWindow().ToLogical(Point{cursor.x, cursor.y}));
                }
                break;
            default:
                break;
        }
        return 0;
    }
    if (message == taskbarCreated_ && taskbarCreated_ != 0) {
        // A new taskbar knows no icons: the visible one is added again.
        added_ = false;
        if (visible_) Add();
        return 0;
    }
    return DefSubclassProc(window_, message, wParam, lParam);
}

LRESULT CALLBACK Win32TrayIcon::subclass_proc(HWND, UINT message, WPARAM wParam, LPARAM lParam,
                                              UINT_PTR, DWORD_PTR self) {
    return reinterpret_cast<Win32TrayIcon*>(self)->OnMessage(message, wParam, lParam);
}

}  // namespace platform::win32
