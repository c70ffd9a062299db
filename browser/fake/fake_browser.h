#pragma once

#include <string>
#include <vector>

#include "browser/fake/fake_website_data.h"
#include "browser/web_browser.h"
#include "platform/headless/headless_platform.h"

// A browser for unit tests: it records what the program asks of it, and the test raises its
// events as a page would.
namespace browser::fake {

class FakeWebBrowser : public platform::headless::HeadlessControl<WebBrowser> {
  public:
    FakeWebBrowser(platform::headless::ControlTree& tree, platform::WindowHandle parent,
                   const platform::Rect& bounds);

    void Navigate(const std::string& url) override { navigations.push_back(url); }
    void Navigate(const std::string& url, const NavigationData& data) override {
        navigations.push_back(url);
        navigationData.push_back(data);
    }
    void Stop() override { ++stops; }
    bool Busy() const override { return busy; }
    int ReadyState() const override { return readyState; }
    std::string LocationURL() const override { return location; }
    std::string Title() const override { return title; }
    bool HasDocument() const override { return hasDocument; }
    // As the seam has it: without a document there is no window to run in, and nothing runs.
    void ExecScript(const std::string& script) override {
        if (hasDocument) scripts.push_back(script);
    }
    void Focus() override { ++focusRequests; }
    // A notice stands for its address as the engine's does: it becomes the location.
    void ShowNotice(const std::string& url, const std::string& text) override {
        notices.push_back({url, text});
        location = url;
    }
    void SetMuted(bool mute) override { muted = mute; }

    // The page inside the control, as the target of input aimed at the page.
    platform::WindowHandle PageHandle() const { return &page_; }

    // Events as the engine raises them.
    bool RaiseBeforeNavigate(const std::string& url, const NavigationData& data = {});
    void RaiseNavigateComplete(const std::string& url);
    void RaiseDocumentComplete();
    void RaiseTitleChange(const std::string& text);
    void RaiseProcessTerminated(ProcessEnd why);
    void RaiseCertificateRefused(const std::string& url, CertificateProblems problems);
    void RaiseLoadFailed(const std::string& url, LoadFailure why);

    struct Notice {
        std::string url;
        std::string text;
        friend bool operator==(const Notice&, const Notice&) = default;
    };

    std::vector<std::string> navigations;
    // What came with each navigation that carried data, in order.
    std::vector<NavigationData> navigationData;
    // The scripts that ran, in order.
    std::vector<std::string> scripts;
    std::vector<Notice> notices;
    int stops = 0;
    int focusRequests = 0;
    bool busy = false;
    int readyState = 0;
    bool hasDocument = false;
    bool muted = false;
    std::string location;
    std::string title;

  private:
    char page_ = 0;
};

class FakeBrowserFactory : public BrowserFactory {
  public:
    explicit FakeBrowserFactory(platform::headless::ControlTree& tree) : tree_(tree) {}
    std::unique_ptr<WebBrowser> CreateWebBrowser(platform::Container& parent,
                                                 const platform::Rect& bounds) override;
    WebsiteData& SiteData() override { return siteData; }
    void ShutDown() override { ++shutDowns; }
    // Browsers in the order they were made.
    std::vector<FakeWebBrowser*> browsers;
    FakeWebsiteData siteData;
    int shutDowns = 0;

  private:
    platform::headless::ControlTree& tree_;
};

}  // namespace browser::fake
