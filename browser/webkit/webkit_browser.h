#pragma once

#include <webkit2/webkit2.h>

#include <functional>
#include <optional>
#include <string>

#include "browser/web_browser.h"
#include "browser/webkit/page_report.h"
#include "browser/webkit/webkit_website_data.h"
#include "platform/gtk/gobject_ptr.h"
#include "platform/gtk/gtk_application.h"
#include "platform/gtk/gtk_control.h"

namespace browser::webkit {

// The engine's shared state: one web context for every browser of the program, with the
// program's persistent cookies and caches.
class WebKitEngine {
  public:
    explicit WebKitEngine(const std::string& programName);
    ~WebKitEngine();
    WebKitEngine(const WebKitEngine&) = delete;
    WebKitEngine& operator=(const WebKitEngine&) = delete;

    // A view for a new browser. Every view after the first shares the first one's web process:
    // the game's page then starts at once, in a process that is already running, and the
    // program keeps one web process instead of two.
    WebKitWebView* NewView();

    // Where the engine keeps cookies, caches and site storage.
    WebKitWebsiteDataManager* DataManager() const {
        return webkit_web_context_get_website_data_manager(context_.get());
    }

  private:
    platform::gtk::GRef<WebKitWebContext> context_;
    WebKitWebView* firstView_ = nullptr;  // weak: cleared when the view goes
};

// The browser control: a host widget with the engine's view inside it, so that input aimed at
// the page lies inside the control.
class WebKitWebBrowser : public platform::gtk::GtkControl<WebBrowser> {
  public:
    WebKitWebBrowser(platform::gtk::GtkPlatformApplication& application, WebKitEngine& engine,
                     platform::Container& parent, const platform::Rect& bounds,
                     const BrowserOptions& options);
    ~WebKitWebBrowser() override;

    void Navigate(const std::string& url) override;
    void Navigate(const std::string& url, const NavigationData& data) override;
    void Stop() override;
    bool Busy() const override;
    int ReadyState() const override { return readyState_; }
    std::string LocationURL() const override;
    std::string Title() const override;
    bool HasDocument() const override { return committed_; }
    void ExecScript(const std::string& script) override;
    void Focus() override;
    void SetVisible(bool visible) override;
    bool Visible() const override;

    WebKitWebView* View() const { return view_; }

  private:
    static gboolean decide_policy_cb(WebKitWebView*, WebKitPolicyDecision* decision,
                                     WebKitPolicyDecisionType type, gpointer self);
    static void load_changed_cb(WebKitWebView*, WebKitLoadEvent event, gpointer self);
    static gboolean load_failed_cb(WebKitWebView*, WebKitLoadEvent, gchar* uri, GError* error,
                                   gpointer self);
    static void title_changed_cb(GObject*, GParamSpec*, gpointer self);
    static gboolean context_menu_cb(WebKitWebView*, WebKitContextMenu*, GdkEvent* event,
                                    WebKitHitTestResult*, gpointer self);
    static void script_message_cb(WebKitUserContentManager*, WebKitJavascriptResult* result,
                                  gpointer self);

    // A POST being replayed: its page is loading until the page submits the form.
    struct PostReplay {
        std::string url;
        NavigationData data;
        bool submitted = false;
    };

    void InstallNavigationScript();
    void OnPageReport(const PageReport& report);
    // What the program is told about a navigation the engine is about to make.
    BeforeNavigateArgs NavigationArgs(const std::string& engineUrl, WebKitURIRequest* request,
                                      bool formSubmission);
    void LoadPost(const std::string& url, const NavigationData& data);
    // Whether the load events come from a replayed POST's own page, which the program never
    // asked for and does not hear of.
    bool InReplayPage() const { return replay_ && !replay_->submitted; }

    platform::gtk::GtkPlatformApplication& application_;
    bool WaitForBlankPage(std::function<void()> navigation);
    void BlankPageSettled();

    WebKitWebView* view_;
    GtkWidget* curtain_;
    bool committed_ = false;
    int readyState_ = 0;
    bool blankPending_ = false;
    std::function<void()> afterBlank_;
    // Proves that a page's report comes from the navigation script.
    std::string scriptKey_;
    // The form the page submitted last, until the engine's navigation for it.
    std::optional<FormReport> submittedForm_;
    std::optional<PostReplay> replay_;
};

class WebKitBrowserFactory : public BrowserFactory {
  public:
    WebKitBrowserFactory(platform::gtk::GtkPlatformApplication& application,
                         std::string programName)
        : application_(application), programName_(std::move(programName)) {}
    std::unique_ptr<WebBrowser> CreateWebBrowser(platform::Container& parent,
                                                 const platform::Rect& bounds,
                                                 const BrowserOptions& options) override;
    WebsiteData& SiteData() override;

  private:
    WebKitEngine& Engine();

    platform::gtk::GtkPlatformApplication& application_;
    std::string programName_;
    std::unique_ptr<WebKitEngine> engine_;
    std::unique_ptr<WebKitSiteStore> siteData_;
};

}  // namespace browser::webkit
