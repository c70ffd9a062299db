#include "platform/win32/session_end.h"

#include <gtest/gtest.h>
#include <windows.h>
// After windows.h, whose types it takes.
#include <mmsystem.h>

#include <memory>
#include <vector>

#include "browser/win32/process_sound.h"
#include "platform/win32/win32_application.h"
#include "platform/win32/win32_bitmap.h"
#include "platform/win32/win32_form.h"
#include "platform/win32/win32_tray_icon.h"
#include "platform/win32/window_handle.h"
#include "test_window.h"

namespace {

using platform::win32::HwndOf;

// Whether the shell knows the icon.
bool ShellHas(HWND window) {
    NOTIFYICONDATAW data{};
    data.cbSize = sizeof(data);
    data.hWnd = window;
    data.uID = platform::win32::Win32TrayIcon::IconId;
    data.uFlags = NIF_TIP;
    lstrcpyW(data.szTip, L"probe");
    return Shell_NotifyIconW(NIM_MODIFY, &data) != FALSE;
}

// Logging off with the game put away in the tray: nothing asks, and before Windows ends the
// process (without unwinding it) the icon leaves the notification area, the volume comes back
// and the program is on its way out.
TEST(SessionEndTest, TheIconGoesAndTheVolumeComesBackBeforeTheSessionEnds) {
    DWORD before = 0;
    if (waveOutGetVolume(nullptr, &before) != MMSYSERR_NOERROR)
        GTEST_SKIP() << "no wave output here to take a volume from";
    waveOutSetVolume(nullptr, 0x90009000u);
    test_window::Pump(200, [] { return FindWindowW(L"Shell_TrayWnd", nullptr) != nullptr; });

    platform::win32::Win32Application application;
    const auto form = platform::win32::CreateWin32Form(application, {50, 50, 300, 200});
    application.SetMainForm(*form);
    form->Show();
    platform::win32::Win32TrayIcon icon;
    icon.SetIcon(platform::Bitmap(std::make_shared<platform::win32::Win32BitmapData>(
        16, 16, std::vector<std::uint32_t>(256, 0xff800000))));
    icon.SetVisible(true);
    ASSERT_TRUE(ShellHas(icon.Window()));
    browser::win32::ProcessSound game;
    game.SetMuted(true);
    DWORD volume = 1;
    waveOutGetVolume(nullptr, &volume);
    ASSERT_EQ(volume, 0u);

    // Windows asks every top-level window, then tells each one.
    const HWND formWindow = HwndOf(form->Handle());
    EXPECT_EQ(SendMessageW(formWindow, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF), TRUE);
    EXPECT_EQ(SendMessageW(icon.Window(), WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF), TRUE);
    EXPECT_FALSE(application.Terminated()) << "asking is not ending";
    SendMessageW(formWindow, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF);
    SendMessageW(icon.Window(), WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF);

    EXPECT_FALSE(ShellHas(icon.Window()));
    waveOutGetVolume(nullptr, &volume);
    EXPECT_EQ(volume, 0x90009000u);
    EXPECT_TRUE(application.Terminated());
    waveOutSetVolume(nullptr, before);
}

// A session end that another program called off leaves everything as it was.
TEST(SessionEndTest, ASessionEndCalledOffChangesNothing) {
    int ran = 0;
    platform::win32::SessionEndTask task([&] { ++ran; });
    platform::win32::Win32Application application;
    const auto form = platform::win32::CreateWin32Form(application, {50, 50, 300, 200});
    application.SetMainForm(*form);
    SendMessageW(HwndOf(form->Handle()), WM_ENDSESSION, FALSE, 0);
    EXPECT_EQ(ran, 0);
    EXPECT_FALSE(application.Terminated());
    // Told twice, by two windows, a task runs once.
    platform::win32::RunSessionEndTasks();
    platform::win32::RunSessionEndTasks();
    EXPECT_EQ(ran, 1);
}

}  // namespace
