#pragma once

#include <memory>
#include <string>

#include "browser/web_browser.h"
#include "browser/webkit/navigation/engine_address.h"
#include "browser/webkit/route/script_cache.h"
#include "browser/webkit/routed_pages.h"
#include "browser/webkit/webkit_engine.h"
#include "browser/webkit/webkit_website_data.h"
#include "platform/gtk/gtk_application.h"

namespace browser::webkit {

// Browsers on WebKitGTK for a program named `programName` (its data and cache directories are
// named after it), letting through the program's own addresses.
class WebKitBrowserFactory : public BrowserFactory {
  public:
    WebKitBrowserFactory(platform::gtk::GtkPlatformApplication& application,
                         std::string programName, const navigation::ProgramAddresses& addresses);
    std::unique_ptr<WebBrowser> CreateWebBrowser(platform::Container& parent,
                                                 const platform::Rect& bounds) override;
    WebsiteData& SiteData() override;
    void ShutDown() override;

  private:
    WebKitEngine& Engine();

    platform::gtk::GtkPlatformApplication& application_;
    std::string programName_;
    navigation::AddressSpelling spelling_;
    std::unique_ptr<WebKitEngine> engine_;
    // Which pages have their script files routed; the schemes' handler shares it.
    std::shared_ptr<RoutedPages> routes_;
    // The script files the program served and may serve again; the purge empties it too.
    std::shared_ptr<route::ScriptCache> scripts_;
    std::unique_ptr<WebKitSiteStore> siteData_;
};

}  // namespace browser::webkit
