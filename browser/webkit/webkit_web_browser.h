#pragma once

#include <webkit2/webkit2.h>

#include <memory>
#include <string>

#include "browser/pages/notice_state.h"
#include "browser/web_browser.h"
#include "browser/webkit/certificate_check.h"
#include "browser/webkit/navigation/engine_address.h"
#include "browser/webkit/navigation_interceptor.h"
#include "browser/webkit/popup_window.h"
#include "browser/webkit/routed_pages.h"
#include "browser/webkit/view_mapping.h"
#include "browser/webkit/webkit_engine.h"
#include "glib/gobject_ptr.h"
#include "platform/gtk/gtk_application.h"
#include "platform/gtk/gtk_control.h"

namespace browser::webkit {

// The browser control: a host widget with the engine's view inside it, so that input aimed at
// the page lies inside the control. It tells the view's loads as the control's events; what the
// page navigates to, and how the program's own navigations are loaded, is the interceptor's job.
class WebKitWebBrowser : public platform::gtk::GtkControl<WebBrowser>,
                         private NavigationInterceptor::Client {
  public:
    WebKitWebBrowser(platform::gtk::GtkPlatformApplication& application, WebKitEngine& engine,
                     RoutedPages& routes, const navigation::AddressSpelling& spelling,
                     platform::Container& parent, const platform::Rect& bounds);
    ~WebKitWebBrowser() override;

    void Navigate(const std::string& url) override;
    void Navigate(const std::string& url, const NavigationData& data) override;
    void Stop() override { interceptor_.Stop(); }
    bool Busy() const override;
    int ReadyState() const override { return readyState_; }
    std::string LocationURL() const override;
    std::string Title() const override;
    bool HasDocument() const override { return committed_; }
    void ExecScript(const std::string& script) override;
    void Focus() override;
    void ShowNotice(const std::string& url, const std::string& text) override;
    void SetMuted(bool muted) override;
    void SetVisible(bool visible) override;
    bool Visible() const override;

  private:
    void TakeTheFocusAWindowGivesWhenShown();
    // A browser that has a handler for its page's navigations when it first loads hears of
    // every one, whichever way the page makes it; the others leave their pages to the engine.
    bool WatchesNavigations() const override { return static_cast<bool>(OnBeforeNavigate2); }
    void InterceptedNavigation(BeforeNavigateArgs& args) override;
    void ReplayLoadStarted() override { readyState_ = 1; }
    // Finds out whether a load the engine ended as cancelled met a certificate it refused.
    void CheckCertificate(const std::string& url);
    void CertificateRefused(const std::string& url, GTlsCertificateFlags errors);

    static gboolean draw_cb(GtkWidget*, cairo_t*, gpointer self);
    static void load_changed_cb(WebKitWebView*, WebKitLoadEvent event, gpointer self);
    static gboolean load_failed_cb(WebKitWebView*, WebKitLoadEvent loadEvent, gchar* uri,
                                   GError* error, gpointer self);
    static gboolean load_failed_with_tls_errors_cb(WebKitWebView*, gchar* uri, GTlsCertificate*,
                                                   GTlsCertificateFlags errors, gpointer self);
    static void web_process_terminated_cb(WebKitWebView*, WebKitWebProcessTerminationReason reason,
                                          gpointer self);
    static void title_changed_cb(GObject*, GParamSpec*, gpointer self);
    static gboolean context_menu_cb(WebKitWebView*, WebKitContextMenu*, GdkEvent* event,
                                    WebKitHitTestResult*, gpointer self);

    platform::gtk::GtkPlatformApplication& application_;
    glib::GRef<WebKitWebView> view_;
    // Hides the page while the control is hidden.
    glib::GRef<GtkWidget> curtain_;

    bool committed_ = false;
    int readyState_ = 0;
    // A notice of the program's in the view: asked for, until its load starts, then shown,
    // until another load starts.
    pages::NoticeState notice_;
    // The windows the pages open.
    PopupWindows popups_;
    // The check of the failed load's certificate, until the next load begins.
    std::unique_ptr<CertificateCheck> certificateCheck_;
    // Last, so that it goes first, while the view it watches is still there.
    NavigationInterceptor interceptor_;
    MapAfterLoadStarts mapping_;
};

}  // namespace browser::webkit
