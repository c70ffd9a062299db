#include "browser/late_browser_factory.h"

#include <algorithm>
#include <utility>

namespace browser {

// A browser that stands in for the real one until the engine is in, and then passes everything
// through to it.
class LateWebBrowser : public WebBrowser {
  public:
    LateWebBrowser(LateBrowserFactory& factory, platform::Container& parent,
                   const platform::Rect& bounds)
        : factory_(&factory), parent_(parent), bounds_(bounds) {}

    ~LateWebBrowser() override {
        if (factory_) std::erase(factory_->waiting_, this);
    }

    // The engine is in: the real browser takes the place and state this one was given, then
    // does what was asked of this one meanwhile.
    void Arrive(BrowserFactory& engine) {
        factory_ = nullptr;
        real_ = engine.CreateWebBrowser(parent_, bounds_);
        PassEventsOn();
        if (!visible_) real_->SetVisible(false);
        if (muted_) real_->SetMuted(true);
        auto asked = std::exchange(asked_, {});
        for (const auto& call : asked) call(*real_);
    }

    // The factory is going away before the engine came in.
    void Orphan() { factory_ = nullptr; }

    void SetBounds(const platform::Rect& bounds) override {
        if (real_) return real_->SetBounds(bounds);
        bounds_ = bounds;
    }
    platform::Rect Bounds() const override { return real_ ? real_->Bounds() : bounds_; }
    void SetVisible(bool visible) override {
        if (real_) return real_->SetVisible(visible);
        visible_ = visible;
    }
    bool Visible() const override { return real_ ? real_->Visible() : visible_; }
    // Nothing of the engine is on screen yet, so no input can be aimed at it.
    platform::WindowHandle Handle() const override { return real_ ? real_->Handle() : nullptr; }

    void Navigate(const std::string& url) override {
        if (real_) return real_->Navigate(url);
        pendingLocation_ = url;
        Ask([url](WebBrowser& browser) { browser.Navigate(url); });
    }
    void Navigate(const std::string& url, const NavigationData& data) override {
        if (real_) return real_->Navigate(url, data);
        pendingLocation_ = url;
        Ask([url, data](WebBrowser& browser) { browser.Navigate(url, data); });
    }
    // Stopping before anything has loaded leaves nothing to load.
    void Stop() override {
        if (real_) return real_->Stop();
        asked_.clear();
        pendingLocation_.clear();
    }
    // A browser with something to load is busy from the moment it is asked, as the engine's is.
    bool Busy() const override { return real_ ? real_->Busy() : !asked_.empty(); }
    int ReadyState() const override { return real_ ? real_->ReadyState() : 0; }
    std::string LocationURL() const override {
        return real_ ? real_->LocationURL() : pendingLocation_;
    }
    std::string Title() const override { return real_ ? real_->Title() : std::string(); }
    bool HasDocument() const override { return real_ && real_->HasDocument(); }
    // Without a document there is no window to run a script in.
    void ExecScript(const std::string& script) override {
        if (real_) real_->ExecScript(script);
    }
    void Focus() override {
        if (real_) return real_->Focus();
        Ask([](WebBrowser& browser) { browser.Focus(); });
    }
    void ShowNotice(const std::string& url, const std::string& text) override {
        if (real_) return real_->ShowNotice(url, text);
        pendingLocation_ = url;
        Ask([url, text](WebBrowser& browser) { browser.ShowNotice(url, text); });
    }
    void SetMuted(bool muted) override {
        if (real_) return real_->SetMuted(muted);
        muted_ = muted;
    }

  private:
    void Ask(std::function<void(WebBrowser&)> call) { asked_.push_back(std::move(call)); }

    // Each event that has a handler here reaches it from the real browser: the handler it
    // holds when the event comes. An event without one stays without one on the real browser
    // too, which may do less for it (a browser whose navigations nobody watches lets its pages
    // navigate as the engine does).
    void PassEventsOn() {
        PassOn(&WebBrowser::OnBeforeNavigate2);
        PassOn(&WebBrowser::OnNavigateComplete2);
        PassOn(&WebBrowser::OnDocumentComplete);
        PassOn(&WebBrowser::OnTitleChange);
        PassOn(&WebBrowser::OnDownloadComplete);
        PassOn(&WebBrowser::OnProcessTerminated);
        PassOn(&WebBrowser::OnCertificateRefused);
        PassOn(&WebBrowser::OnLoadFailed);
    }

    template <typename... Args>
    void PassOn(std::function<void(Args...)> WebBrowser::*event) {
        if (!(this->*event)) return;
        real_.get()->*event = [this, event](Args... args) {
            if (this->*event) (this->*event)(std::forward<Args>(args)...);
        };
    }

    LateBrowserFactory* factory_;
    platform::Container& parent_;
    platform::Rect bounds_;
    bool visible_ = true;
    bool muted_ = false;
    std::string pendingLocation_;
    std::vector<std::function<void(WebBrowser&)>> asked_;
    std::unique_ptr<WebBrowser> real_;
};

LateBrowserFactory::LateBrowserFactory(OpenEngine open) : open_(std::move(open)) {}

LateBrowserFactory::~LateBrowserFactory() {
    for (auto* browser : waiting_) browser->Orphan();
}

void LateBrowserFactory::BringEngineIn() {
    if (engine_) return;
    engine_ = open_();
    auto waiting = std::exchange(waiting_, {});
    for (auto* browser : waiting) browser->Arrive(*engine_);
}

std::unique_ptr<WebBrowser> LateBrowserFactory::CreateWebBrowser(platform::Container& parent,
                                                                 const platform::Rect& bounds) {
    if (engine_) return engine_->CreateWebBrowser(parent, bounds);
    auto browser = std::make_unique<LateWebBrowser>(*this, parent, bounds);
    waiting_.push_back(browser.get());
    return browser;
}

WebsiteData& LateBrowserFactory::SiteData() {
    BringEngineIn();
    return engine_->SiteData();
}

void LateBrowserFactory::ShutDown() {
    // An engine that never came in has no processes to end.
    if (engine_) engine_->ShutDown();
}

}  // namespace browser
