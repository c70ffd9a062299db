#pragma once

#include <windows.h>
// After windows.h, which it builds on.
#include <shellapi.h>

#include <string>
#include <vector>

#include "platform/menus.h"
#include "platform/win32/session_end.h"

namespace platform::win32 {

// The icon in the taskbar's notification area (Shell_NotifyIconW). The shell reports the mouse
// over it as CallbackMessage to a hidden window of the icon's own, which also hears when the
// taskbar is made again (Explorer restarted) and adds the icon back then.
class Win32TrayIcon : public TrayIcon {
  public:
    static constexpr UINT CallbackMessage = WM_APP + 1;
    static constexpr UINT IconId = 1;

    Win32TrayIcon();
    // Removes the icon: the shell would otherwise keep it until the mouse passes over it.
    ~Win32TrayIcon() override;
    Win32TrayIcon(const Win32TrayIcon&) = delete;
    Win32TrayIcon& operator=(const Win32TrayIcon&) = delete;

    void SetIcon(const Bitmap& icon) override;
    void AddIconSize(const Bitmap& icon) override;
    void SetHint(const std::string& hint) override;
    void SetVisible(bool visible) override;
    bool Visible() const override { return visible_; }
    void SetPopupMenu(PopupMenu* menu) override { menu_ = menu; }
    bool CanShow() const override;

    // The window the shell reports to, and which identifies the icon with IconId.
    HWND Window() const { return window_; }
    // Whether the shell has the icon now.
    bool Added() const { return added_; }

  private:
    static LRESULT CALLBACK subclass_proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                          UINT_PTR id, DWORD_PTR self);
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam);
    NOTIFYICONDATAW Data(UINT flags) const;
    void ChooseIcon();
    void Add();
    void Remove();

    HWND window_ = nullptr;
    UINT taskbarCreated_ = 0;
    std::vector<Bitmap> pictures_;  // the one given by SetIcon first
    HICON icon_ = nullptr;
    std::wstring hint_;
    bool visible_ = false;
    bool added_ = false;
    PopupMenu* menu_ = nullptr;
    // No icon of a program that is gone stays in the notification area after the session.
    SessionEndTask removeAtSessionEnd_{[this] { Remove(); }};
};

}  // namespace platform::win32
