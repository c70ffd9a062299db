#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "browser/web_browser.h"

namespace browser {

class LateWebBrowser;

// Browsers whose engine comes in later than they are made: the program puts its windows on
// screen first and opens the engine behind them, which takes longer than drawing a window.
// Until the engine is in, each browser holds what it was asked to do and does it, in order, once
// the engine has made the real one; from then on it is the real one. Its events reach the
// handlers it holds, as long as each event had one when the engine came in: the forms set them
// as they make their browsers. Whatever needs the engine at once (the store of site data)
// brings it in on the spot.
class LateBrowserFactory : public BrowserFactory {
  public:
    using OpenEngine = std::function<std::unique_ptr<BrowserFactory>()>;
    explicit LateBrowserFactory(OpenEngine open);
    ~LateBrowserFactory() override;

    // Opens the engine, if it is not open yet, and gives every waiting browser its real one.
    void BringEngineIn();
    bool EngineIsIn() const { return engine_ != nullptr; }

    std::unique_ptr<WebBrowser> CreateWebBrowser(platform::Container& parent,
                                                 const platform::Rect& bounds) override;
    WebsiteData& SiteData() override;
    void ShutDown() override;

  private:
    friend class LateWebBrowser;

    OpenEngine open_;
    std::unique_ptr<BrowserFactory> engine_;
    // The browsers made before the engine came in, in the order they were made.
    std::vector<LateWebBrowser*> waiting_;
};

}  // namespace browser
