#pragma once

#include <windows.h>

#include <functional>

#include "platform/controls.h"
#include "platform/win32/display_scale.h"
#include "platform/win32/window_handle.h"

// What the backend tests build on: a plain top-level window to put controls in, the messages
// pumped for a while, and real mouse input at points of the screen.
namespace test_window {

// A shown top-level window with a grey background, standing in for a form.
class TestParent : public platform::Container {
  public:
    explicit TestParent(const platform::Rect& bounds = {100, 100, 400, 300}) {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof(windowClass);
        windowClass.lpfnWndProc = DefWindowProcW;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH));
        windowClass.lpszClassName = L"TessarinTestParent";
        RegisterClassExW(&windowClass);
        window_ = CreateWindowExW(0, L"TessarinTestParent", L"test", WS_POPUP, bounds.left,
                                  bounds.top, bounds.width, bounds.height, nullptr, nullptr,
                                  GetModuleHandleW(nullptr), nullptr);
        // Not activated: Wine hands an activated window to the window manager, and with none on
        // the virtual display it waits two seconds for one when the window is destroyed.
        ShowWindow(window_, SW_SHOWNOACTIVATE);
        UpdateWindow(window_);
    }
    ~TestParent() override { DestroyWindow(window_); }
    TestParent(const TestParent&) = delete;
    TestParent& operator=(const TestParent&) = delete;

    void SetBounds(const platform::Rect&) override {}
    platform::Rect Bounds() const override { return {}; }
    void SetVisible(bool) override {}
    bool Visible() const override { return true; }
    platform::WindowHandle Handle() const override { return platform::win32::HandleOf(window_); }
    HWND Window() const { return window_; }

  private:
    HWND window_ = nullptr;
};

// Handles the thread's messages for `milliseconds`, or until `done` answers true; whether it did.
inline bool Pump(DWORD milliseconds, const std::function<bool()>& done = {}) {
    const DWORD start = GetTickCount();
    while (GetTickCount() - start < milliseconds) {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        if (done && done()) return true;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
    return done && done();
}

// The screen point of a point of a control's window (pixels of the device).
inline POINT ScreenPointOf(platform::WindowHandle control, int x, int y) {
    POINT p{x, y};
    ClientToScreen(platform::win32::HwndOf(control), &p);
    return p;
}

inline void SendMouse(DWORD flags, POINT screen) {
    INPUT input{};
    input.type = INPUT_MOUSE;
    // Absolute positions go from 0 to 65535 over the primary display.
    const int width = GetSystemMetrics(SM_CXSCREEN);
    const int height = GetSystemMetrics(SM_CYSCREEN);
    input.mi.dx = MulDiv(screen.x, 65535, width - 1);
    input.mi.dy = MulDiv(screen.y, 65535, height - 1);
    input.mi.dwFlags = flags | MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_MOVE;
    SendInput(1, &input, sizeof(input));
    Pump(60);
}

inline void MoveMouse(POINT screen) {
    SendMouse(0, screen);
}

// A press and release of the button at a point of the screen.
inline void Click(POINT screen, DWORD down = MOUSEEVENTF_LEFTDOWN, DWORD up = MOUSEEVENTF_LEFTUP) {
    MoveMouse(screen);
    SendMouse(down, screen);
    SendMouse(up, screen);
}

}  // namespace test_window
