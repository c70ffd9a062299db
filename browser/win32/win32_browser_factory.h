#pragma once

#include <memory>

#include "browser/web_browser.h"
#include "browser/win32/browser_services.h"
#include "browser/win32/win32_website_data.h"

namespace browser::win32 {

// Browsers on the system's WebBrowser control. At start it initialises OLE on the calling
// thread, the program's only one, and asks for the newest document mode the machine has for
// the program's executable.
class Win32BrowserFactory : public BrowserFactory {
  public:
    explicit Win32BrowserFactory(BrowserServices services);
    ~Win32BrowserFactory() override;
    Win32BrowserFactory(const Win32BrowserFactory&) = delete;
    Win32BrowserFactory& operator=(const Win32BrowserFactory&) = delete;

    // `parent.Handle()` is the parent's window. The browser shares the factory's services, so
    // it goes before the factory does.
    std::unique_ptr<WebBrowser> CreateWebBrowser(platform::Container& parent,
                                                 const platform::Rect& bounds) override;
    WebsiteData& SiteData() override { return siteData_; }
    // The control runs inside the program's process, with nothing of its own to end.
    void ShutDown() override {}

  private:
    BrowserServices services_;
    bool oleStarted_ = false;
    Win32WebsiteData siteData_;
};

}  // namespace browser::win32
