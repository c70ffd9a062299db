#pragma once

#include <mshtml.h>
#include <windows.h>

#include <string>

#include "browser/pages/notice_state.h"
#include "browser/web_browser.h"
#include "browser/win32/browser_host.h"
#include "browser/win32/browser_services.h"
#include "browser/win32/popup_windows.h"
#include "browser/win32/process_sound.h"

namespace browser::win32 {

// The browser control: the system's WebBrowser control (IWebBrowser2) in a child window of the
// form, which is the control's Handle(). Its DWebBrowserEvents2 are the control's events, for
// the main page and frames alike; the addresses a page navigates to reach BeforeNavigate2 as
// the page wrote them.
class Win32WebBrowser : public WebBrowser, private SiteOwner {
  public:
    Win32WebBrowser(const BrowserServices& services, HWND parent, const platform::Rect& bounds);
    ~Win32WebBrowser() override;

    // platform::Control; bounds in the forms' pixels of a display at 100 %.
    void SetBounds(const platform::Rect& bounds) override;
    platform::Rect Bounds() const override { return bounds_; }
    void SetVisible(bool visible) override;
    bool Visible() const override;
    platform::WindowHandle Handle() const override;

    void Navigate(const std::string& url) override;
    void Navigate(const std::string& url, const NavigationData& data) override;
    void Stop() override;
    bool Busy() const override;
    int ReadyState() const override;
    std::string LocationURL() const override;
    std::string Title() const override;
    bool HasDocument() const override;
    void ExecScript(const std::string& script) override;
    void Focus() override;
    void ShowNotice(const std::string& url, const std::string& text) override;
    void SetMuted(bool muted) override { sound_.SetMuted(muted); }

    // The windows its pages have open.
    std::size_t OpenPopups() const { return popups_.Count(); }

  private:
    HWND HostWindow() const override { return host_.Window(); }
    void BrowserEvent(DISPID event, DISPPARAMS& params) override;
    bool RefuseContextMenu() override;

    void BeforeNavigate(DISPPARAMS& params);
    void NavigateComplete(DISPPARAMS& params);
    void NavigateError(DISPPARAMS& params);
    void NewWindow(DISPPARAMS& params);
    ComPtr<IHTMLDocument2> Document() const;
    // Writes the notice into the blank page that stands for it.
    void WriteNotice();

    const BrowserServices& services_;
    HWND parent_;
    platform::Rect bounds_;
    BrowserHost host_;
    PopupWindows popups_;
    ProcessSound sound_;
    // A notice of the program's: asked for, while the blank page that carries it loads, then
    // shown, until the next navigation. Its loads are not the page's, and raise no events.
    pages::NoticeState notice_;
    std::string noticeMarkup_;
};

}  // namespace browser::win32
