#pragma once

#include <webkit2/webkit2.h>

#include "browser/web_browser.h"
#include "platform/gtk/gobject_ptr.h"
#include "platform/gtk/gtk_application.h"
#include "platform/gtk/gtk_control.h"

namespace browser::webkit {

// The engine's shared state: one web context for every browser of the program, with the
// program's persistent cookies and caches.
class WebKitEngine {
  public:
    explicit WebKitEngine(const std::string& programName);
    WebKitWebContext* Context() const { return context_.get(); }

  private:
    platform::gtk::GRef<WebKitWebContext> context_;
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
    bool HasDocument() const override { return committed_; }
    void ExecScript(const std::string& script) override;
    void Focus() override;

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

    platform::gtk::GtkPlatformApplication& application_;
    WebKitWebView* view_;
    bool committed_ = false;
    int readyState_ = 0;
};

class WebKitBrowserFactory : public BrowserFactory {
  public:
    WebKitBrowserFactory(platform::gtk::GtkPlatformApplication& application,
                         std::string programName)
        : application_(application), programName_(std::move(programName)) {}
    std::unique_ptr<WebBrowser> CreateWebBrowser(platform::Container& parent,
                                                 const platform::Rect& bounds,
                                                 const BrowserOptions& options) override;

  private:
    platform::gtk::GtkPlatformApplication& application_;
    std::string programName_;
    std::unique_ptr<WebKitEngine> engine_;
};

}  // namespace browser::webkit
