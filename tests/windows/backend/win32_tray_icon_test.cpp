/*
 * Runs a Win32TrayIcon against the shell's own notification area and checks that the two agree.
 * The fixture waits for the taskbar, then gives a hidden icon its pictures and hint, and the tests
 * show, hide or click it from there. ShellHas asks the shell directly, so its answer does not
 * depend on what Visible and Added report. Mouse input is made by sending the callback message
 * straight to the icon's window.
 */
#include "platform/win32/win32_tray_icon.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "menu_driver.h"
#include "platform/win32/win32_bitmap.h"
#include "platform/win32/win32_menus.h"
#include "test_window.h"

namespace {

using platform::Bitmap;
using platform::win32::Win32BitmapData;
using platform::win32::Win32TrayIcon;
using test_window::Pump;

Bitmap Filled(int side, std::uint32_t pixel) {
    return Bitmap(std::make_shared<Win32BitmapData>(
        side, side, std::vector<std::uint32_t>(static_cast<std::size_t>(side * side), pixel)));
}

// Whether the shell knows the icon: only a known icon can be changed.
bool ShellHas(HWND window) {
    NOTIFYICONDATAW data{};
    data.cbSize = sizeof(data);
    // The window and the id together name an icon to the shell, so both must be the ones it was
    // added with.
    data.hWnd = window;
    data.uID = Win32TrayIcon::IconId;
    // A probe that succeeds replaces the icon's tip with this text, so a hint set earlier is gone
    // from the shell after it.
    data.uFlags = NIF_TIP;
    lstrcpyW(data.szTip, L"probe");
    return Shell_NotifyIconW(NIM_MODIFY, &data) != FALSE;
}

class Win32TrayIconTest : public testing::Test {
  protected:
    void SetUp() override {
        // The notification area comes with the desktop, which the program's first window (the
        // icon's own) brings up.
        Pump(200, [] { return FindWindowW(L"Shell_TrayWnd", nullptr) != nullptr; });
        icon_.SetIcon(Filled(16, 0xff800000));
        icon_.AddIconSize(Filled(32, 0xff800000));
        icon_.SetHint("游戏");
    }
    Win32TrayIcon icon_;
};

TEST_F(Win32TrayIconTest, TheNotificationAreaIsThere) {
    EXPECT_TRUE(icon_.CanShow());
}

TEST_F(Win32TrayIconTest, IsAddedWhileVisibleAndRemovedWhenHidden) {
    EXPECT_FALSE(icon_.Visible());
    EXPECT_FALSE(ShellHas(icon_.Window()));
    icon_.SetVisible(true);
    EXPECT_TRUE(icon_.Visible());
    EXPECT_TRUE(icon_.Added());
    EXPECT_TRUE(ShellHas(icon_.Window()));
    icon_.SetHint("a new hint");
    icon_.SetIcon(Filled(16, 0xff008000));
    EXPECT_TRUE(ShellHas(icon_.Window()));
    icon_.SetVisible(false);
    EXPECT_FALSE(icon_.Added());
    EXPECT_FALSE(ShellHas(icon_.Window()));
}

TEST_F(Win32TrayIconTest, IsRemovedWhenDestroyed) {
    auto icon = std::make_unique<Win32TrayIcon>();
    icon->SetIcon(Filled(16, 0xff800000));
    icon->SetVisible(true);
    // Taken before the reset, because the second probe needs the handle when the icon object is
    // gone.
    const HWND window = icon->Window();
    ASSERT_TRUE(ShellHas(window));
    icon.reset();
    EXPECT_FALSE(ShellHas(window));
}

TEST_F(Win32TrayIconTest, ALeftClickIsOnClick) {
    int clicks = 0;
    icon_.OnClick = [&] { ++clicks; };
    icon_.SetVisible(true);
    // Here wParam carries the icon's id and lParam the mouse message. SendMessageW returns once
    // the window has handled it, so the count can be read at once.
    SendMessageW(icon_.Window(), Win32TrayIcon::CallbackMessage, Win32TrayIcon::IconId,
                 WM_LBUTTONDOWN);
    EXPECT_EQ(clicks, 0);  // a click is the press and the release
    SendMessageW(icon_.Window(), Win32TrayIcon::CallbackMessage, Win32TrayIcon::IconId,
                 WM_LBUTTONUP);
    EXPECT_EQ(clicks, 1);
}

TEST_F(Win32TrayIconTest, TheRightButtonReleasedOpensItsMenuAtTheCursor) {
    platform::win32::Win32PopupMenu menu;
    int exits = 0;
    int opens = 0;
    menu.AddItem("退出").OnClick = [&] { ++exits; };
    menu.AddItem("打开").OnClick = [&] { ++opens; };
    icon_.SetPopupMenu(&menu);
    icon_.SetVisible(true);
    SetCursorPos(300, 300);

    // Without a menu it does nothing; the press alone opens nothing either.
    menu_driver::MenuSeen nothing;
    SendMessageW(icon_.Window(), Win32TrayIcon::CallbackMessage, Win32TrayIcon::IconId,
                 WM_RBUTTONDOWN);
    EXPECT_FALSE(nothing.opened);

    menu_driver::MenuSeen seen;
    // Must be set up before the release is sent: the checks after SendMessageW expect the menu to
    // have been opened and answered by then.
    menu_driver::DriveNextMenu(2, &seen);  // the second line: 打开
    SendMessageW(icon_.Window(), Win32TrayIcon::CallbackMessage, Win32TrayIcon::IconId,
                 WM_RBUTTONUP);
    EXPECT_TRUE(seen.opened);
    EXPECT_EQ(seen.lines, 2);
    EXPECT_EQ(opens, 1);
    EXPECT_EQ(exits, 0);
}

TEST_F(Win32TrayIconTest, IsAddedAgainWhenTheTaskbarIsMadeAgain) {
    icon_.SetVisible(true);
    ASSERT_TRUE(ShellHas(icon_.Window()));
    // A new taskbar knows no icons: as if Explorer had restarted.
    NOTIFYICONDATAW data{};
    data.cbSize = sizeof(data);
    data.hWnd = icon_.Window();
    data.uID = Win32TrayIcon::IconId;
    // The delete goes past the icon object, which was last told to be visible.
    ASSERT_TRUE(Shell_NotifyIconW(NIM_DELETE, &data));
    ASSERT_FALSE(ShellHas(icon_.Window()));

    // A registered name yields the same message number throughout the session, and a broadcast
    // reaches top-level windows.
    SendMessageTimeoutW(HWND_BROADCAST, RegisterWindowMessageW(L"TaskbarCreated"), 0, 0,
                        SMTO_ABORTIFHUNG, 2000, nullptr);
    Pump(200, [&] { return ShellHas(icon_.Window()); });
    EXPECT_TRUE(ShellHas(icon_.Window()));

    // A hidden icon stays away.
    icon_.SetVisible(false);
    SendMessageTimeoutW(HWND_BROADCAST, RegisterWindowMessageW(L"TaskbarCreated"), 0, 0,
                        SMTO_ABORTIFHUNG, 2000, nullptr);
    // There is no change to wait for, so messages get some time before the absence is checked.
    Pump(100);
    EXPECT_FALSE(ShellHas(icon_.Window()));
}

}  // namespace
