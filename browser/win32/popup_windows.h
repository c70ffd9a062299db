#pragma once

#include <windows.h>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "browser/win32/browser_host.h"
#include "browser/win32/browser_services.h"

namespace browser::win32 {

class PopupWindow;

// The windows that pages open with window.open: those of one browser of the program and, in
// turn, theirs. Each is a plain top-level window of the program with a control of its own,
// which the control relates to its opener (same session and cookies; window.opener works).
// They live until the page or the user closes them, or until the browser they came from goes;
// closing them never ends the program. A pop-up never goes to an address of the program's own
// or to a file of this machine, and so never hands the game over.
class PopupWindows {
  public:
    PopupWindows(const BrowserServices& services, HWND opener);
    ~PopupWindows();
    PopupWindows(const PopupWindows&) = delete;
    PopupWindows& operator=(const PopupWindows&) = delete;

    // Opens a window for a page's window.open of `url`, and gives the browser object that the
    // control loads it into (NewWindow3's ppDisp); null, and no window, when none may open. The
    // program's own address opens none: the browser hands its own page's request for one to the
    // program before it asks here.
    IDispatch* Open(const std::string& url);
    std::size_t Count() const { return windows_.size(); }

  private:
    friend class PopupWindow;
    void Close(PopupWindow& window);

    const BrowserServices& services_;
    HWND opener_;
    std::vector<std::unique_ptr<PopupWindow>> windows_;
};

class PopupWindow : private SiteOwner {
  public:
    PopupWindow(PopupWindows& owner, const RECT& bounds);
    ~PopupWindow() override;

    bool Ready() const { return host_.Ready(); }
    IWebBrowser2* Browser() const { return host_.Browser(); }
    HWND Window() const { return host_.Window(); }

  private:
    HWND HostWindow() const override { return host_.Window(); }
    void BrowserEvent(DISPID event, DISPPARAMS& params) override;
    bool RefuseContextMenu() override { return false; }
    // Closes the window once the control's event that asked for it has returned.
    void CloseLater();

    PopupWindows& owner_;
    BrowserHost host_;
};

}  // namespace browser::win32
