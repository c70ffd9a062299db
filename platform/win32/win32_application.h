#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/application.h"

namespace platform::win32 {

// The application on Windows: COM for the browser control, and the message loop that offers
// every queued message to the installed filter before it is translated and dispatched.
class Win32Application : public Application {
  public:
    Win32Application();
    ~Win32Application() override;
    Win32Application(const Win32Application&) = delete;
    Win32Application& operator=(const Win32Application&) = delete;

    void SetMainForm(Form& form) override;
    Form* MainForm() const override { return mainForm_; }
    void SetMessageFilter(MessageFilter filter) override { filter_ = std::move(filter); }
    void Run() override;
    void Terminate() override;
    bool Terminated() const override { return terminated_; }
    void ShowException(const std::string& message) override;
    bool AskYesNo(WindowHandle owner, const std::string& title,
                  const std::string& question) override;
    bool DeliverToWindow(WindowHandle window, const Msg& msg) override;
    bool IsKeyDown(std::uintptr_t virtualKey) const override;
    bool IsChild(WindowHandle parent, WindowHandle child) const override;
    std::string ToAnsiText(const std::string& utf8) const override;
    std::string FromAnsiText(const std::string& ansi) const override;
    Rect WorkArea() const override;
    std::uint32_t TickCount() const override;
    std::unique_ptr<Subscription> StartTimer(std::uint32_t ms,
                                             std::function<void()> fired) override;
    std::unique_ptr<Subscription> WatchNetwork(std::function<void()> usable) override;

    // Takes, filters and dispatches the queued messages until `done` answers true or the loop
    // is asked to quit; for Run, and for tests that wait for something to happen.
    void RunUntil(const std::function<bool()>& done);

    // Asks the installed filter about a message that was never queued (the browser control
    // raises its context menu itself); true when the filter handled it.
    bool AskFilter(const Msg& msg);

    // The window of the loop itself: timers and network changes call back through it.
    HWND LoopWindow() const { return loopWindow_; }

  private:
    friend class LoopTimer;
    friend class NetworkWatch;
    static LRESULT CALLBACK LoopWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    // Offers a message to the filter and, unless it was dropped or delivered, dispatches it.
    void Process(MSG& msg);

    Form* mainForm_ = nullptr;
    MessageFilter filter_;
    bool oleReady_ = false;
    bool running_ = false;
    bool terminated_ = false;
    HWND loopWindow_ = nullptr;
    // The message being filtered, and whether the filter already delivered it.
    const MSG* current_ = nullptr;
    bool delivered_ = false;
    // What the timers and watches call, by their number; a dropped one is gone from here, so
    // what arrives for it afterwards finds nothing.
    std::uintptr_t nextId_ = 1;
    std::map<std::uintptr_t, std::function<void()>> timers_;
    std::map<std::uintptr_t, std::function<void()>> watches_;
};

}  // namespace platform::win32
