#pragma once

#include <exdisp.h>
#include <windows.h>
#include <wrl/client.h>

#include <functional>
#include <memory>
#include <vector>

#include "browser/win32/control_site.h"
#include "browser/win32/page_keys.h"

namespace browser::win32 {

using Microsoft::WRL::ComPtr;

// One WebBrowser control, active in place in a window of its own: a child of a form for the
// program's browsers, a top-level window for the pages' pop-ups. The control fills the window
// and follows its size.
class BrowserHost {
  public:
    // `style`: WS_CHILD for a control in a form, WS_OVERLAPPEDWINDOW for a window of its own.
    // `bounds` in device pixels, relative to the parent's client area for a child.
    BrowserHost(SiteOwner& owner, HWND parent, DWORD style, const RECT& bounds);
    ~BrowserHost();
    BrowserHost(const BrowserHost&) = delete;
    BrowserHost& operator=(const BrowserHost&) = delete;

    // False when the system has no WebBrowser control to make.
    bool Ready() const { return browser_ != nullptr; }
    HWND Window() const { return window_; }
    IWebBrowser2* Browser() const { return browser_.Get(); }
    // Whether an event's browser object is this control's own, not one of its frames'.
    bool IsOwnBrowser(IDispatch* browser) const;
    // The control's own window inside the host, where the page's input goes.
    HWND ControlWindow() const;
    // Gives the keyboard focus to the page.
    void Activate();

    // Runs `task` from the message loop, once the control's event being handled has returned:
    // what would pull the control away under its own feet (closing its window) waits for that.
    void Later(std::function<void()> task);

    // The user asks to close a top-level host (its close box, Alt+F4).
    std::function<void()> OnCloseRequest;

  private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void FitControl();

    HWND window_ = nullptr;
    ControlSite* site_ = nullptr;
    ComPtr<IWebBrowser2> browser_;
    ComPtr<IConnectionPoint> events_;
    DWORD eventsCookie_ = 0;
    // The page's keys, offered to the control by the loop.
    std::unique_ptr<PageKeys> keys_;
    std::vector<std::function<void()>> later_;
};

}  // namespace browser::win32
