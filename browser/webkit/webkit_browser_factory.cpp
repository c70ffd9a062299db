#include "browser/webkit/webkit_browser_factory.h"

#include "browser/webkit/webkit_web_browser.h"

namespace browser::webkit {

WebKitBrowserFactory::WebKitBrowserFactory(platform::gtk::GtkPlatformApplication& application,
                                           std::string programName,
                                           const navigation::ProgramAddresses& addresses)
    : application_(application), programName_(std::move(programName)), spelling_(addresses) {}

std::unique_ptr<WebBrowser> WebKitBrowserFactory::CreateWebBrowser(platform::Container& parent,
                                                                   const platform::Rect& bounds,
                                                                   const BrowserOptions& options) {
    // The engine starts with the first browser, so nothing of it is paid for before then.
    if (!engine_) engine_ = std::make_unique<WebKitEngine>(programName_);
    return std::make_unique<WebKitWebBrowser>(application_, *engine_, spelling_, parent, bounds,
                                              options);
}

}  // namespace browser::webkit
