#include "browser/webkit/webkit_web_browser.h"

#include "browser/navigation/address_scheme.h"
#include "browser/pages/notice_page.h"
#include "browser/webkit/page_trouble_signals.h"

namespace browser::webkit {

using glib::GRef;

namespace {

// Before the first page commits, the view shows the colour of the frame it sits in.
constexpr GdkRGBA InitialBackground{0.0, 0.0, 0.0, 1.0};

// The curtain shows the colour of the frame the view sits in.
void PaintCurtain(GtkWidget* curtain) {
    platform::gtk::PaintBackground(curtain, {0, 0, 0});
}

}  // namespace

WebKitWebBrowser::WebKitWebBrowser(platform::gtk::GtkPlatformApplication& application,
                                   WebKitEngine& engine, RoutedPages& routes,
                                   const navigation::AddressSpelling& spelling,
                                   platform::Container& parent, const platform::Rect& bounds)
    : GtkControl(gtk_event_box_new(), parent, bounds),
      application_(application),
      view_(GRef<WebKitWebView>::Share(engine.NewView())),
      curtain_(GRef<GtkWidget>::Share(gtk_event_box_new())),
      popups_(view_.get(), spelling, routes.Schemes(),
              [this](const std::string& url) {
                  BeforeNavigateArgs args;
                  args.url = url;
                  InterceptedNavigation(args);
              }),
      interceptor_(view_.get(), routes, spelling, *this),
      mapping_(view_.get()) {
    WebKitWebView* view = view_.get();
    webkit_web_view_set_background_color(view, &InitialBackground);
    // A link or form aimed at a new window that a script activates would otherwise be dropped
    // as an unwanted pop-up before the program hears of it, and the link buttons' pop-ups come
    // from a script of the program's, not from a click in the page.
    webkit_settings_set_javascript_can_open_windows_automatically(
        webkit_web_view_get_settings(view), TRUE);
    // The view draws relative to the window it lives in, so it gets a window of its own. A
    // curtain over it hides the page: a view that is unmapped while its page first paints
    // stays blank once mapped again, so the view itself is never hidden.
    GtkWidget* overlay = gtk_overlay_new();
    gtk_container_add(GTK_CONTAINER(overlay), GTK_WIDGET(view));
    gtk_overlay_add_overlay(GTK_OVERLAY(overlay), curtain_.get());
    PaintCurtain(curtain_.get());
    gtk_container_add(GTK_CONTAINER(Widget()), overlay);
    gtk_widget_show(GTK_WIDGET(view));
    gtk_widget_show(overlay);
    g_signal_connect(view, "draw", G_CALLBACK(draw_cb), this);
    g_signal_connect(view, "load-changed", G_CALLBACK(load_changed_cb), this);
    g_signal_connect(view, "load-failed", G_CALLBACK(load_failed_cb), this);
    g_signal_connect(view, "load-failed-with-tls-errors",
                     G_CALLBACK(load_failed_with_tls_errors_cb), this);
    g_signal_connect(view, "web-process-terminated", G_CALLBACK(web_process_terminated_cb), this);
    g_signal_connect(view, "notify::title", G_CALLBACK(title_changed_cb), this);
    g_signal_connect(view, "context-menu", G_CALLBACK(context_menu_cb), this);
    TakeTheFocusAWindowGivesWhenShown();
}

void WebKitWebBrowser::TakeTheFocusAWindowGivesWhenShown() {
    // A window gives its focus to the first control that takes it when it is shown. The engine
    // comes in once the launcher is on screen, so its page arrives in a window that chose
    // without it: the window chooses again, as it would have with the page there.
    GtkWidget* top = gtk_widget_get_toplevel(Widget());
    if (!GTK_IS_WINDOW(top) || !gtk_widget_get_visible(top)) return;
    gtk_window_set_focus(GTK_WINDOW(top), nullptr);
    gtk_widget_child_focus(top, GTK_DIR_TAB_FORWARD);
}

WebKitWebBrowser::~WebKitWebBrowser() {
    g_signal_handlers_disconnect_by_data(view_.get(), this);
}

gboolean WebKitWebBrowser::draw_cb(GtkWidget*, cairo_t*, gpointer self) {
    // Behind the curtain the view is not drawn: nothing of it would show. Drawing it makes this
    // process wait for the page's process to paint it afresh, and without a GPU a page's process
    // that has just begun a load often answers only when that wait runs out, half a second
    // later; the load stands still all that while, and so does every window of the program.
    return gtk_widget_get_visible(static_cast<WebKitWebBrowser*>(self)->curtain_.get());
}

void WebKitWebBrowser::SetVisible(bool visible) {
    gtk_widget_set_visible(curtain_.get(), !visible);
}

bool WebKitWebBrowser::Visible() const {
    return !gtk_widget_get_visible(curtain_.get());
}

bool WebKitWebBrowser::Busy() const {
    return webkit_web_view_is_loading(view_.get());
}

std::string WebKitWebBrowser::LocationURL() const {
    // The URI is null before content has begun loading.
    const char* uri = webkit_web_view_get_uri(view_.get());
    return uri ? uri : "";
}

std::string WebKitWebBrowser::Title() const {
    const char* title = webkit_web_view_get_title(view_.get());
    return title ? title : "";
}

void WebKitWebBrowser::ExecScript(const std::string& script) {
    if (!committed_) return;
    webkit_web_view_evaluate_javascript(view_.get(), script.c_str(),
                                        static_cast<gssize>(script.size()), nullptr, nullptr,
                                        nullptr, nullptr, nullptr);
}

void WebKitWebBrowser::Focus() {
    gtk_widget_grab_focus(GTK_WIDGET(view_.get()));
}

void WebKitWebBrowser::Navigate(const std::string& url) {
    // The program's own navigation takes the place of a notice that has not shown yet.
    notice_.End();
    mapping_.LoadAsked();
    interceptor_.Navigate(url);
}

void WebKitWebBrowser::Navigate(const std::string& url, const NavigationData& data) {
    notice_.End();
    mapping_.LoadAsked();
    interceptor_.Navigate(url, data);
}

void WebKitWebBrowser::SetMuted(bool muted) {
    webkit_web_view_set_is_muted(view_.get(), muted);
}

void WebKitWebBrowser::ShowNotice(const std::string& url, const std::string& text) {
    notice_.Ask(url);
    const std::string page = pages::NoticePage(text);
    // The notice stands in for the page at `url`, which thereby stays the view's address.
    webkit_web_view_load_alternate_html(view_.get(), page.c_str(), url.c_str(), nullptr);
}

void WebKitWebBrowser::InterceptedNavigation(BeforeNavigateArgs& args) {
    if (OnBeforeNavigate2) OnBeforeNavigate2(args);
}

void WebKitWebBrowser::load_changed_cb(WebKitWebView* view, WebKitLoadEvent event, gpointer self) {
    auto* browser = static_cast<WebKitWebBrowser*>(self);
    if (event == WEBKIT_LOAD_STARTED) {
        // The process has taken the load, the replay page's own included; what a failed load
        // before it met is of no more interest.
        browser->interceptor_.LoadStarted();
        browser->certificateCheck_.reset();
        // The first load after a notice is asked for is the notice's; any other ends it.
        if (browser->notice_.Asked())
            browser->notice_.Show();
        else
            browser->notice_.End();
    }
    if (browser->interceptor_.InReplayPage()) return;
    if (browser->notice_.Active()) {
        // The notice, or what is left of the failed load it replaces.
        if (event == WEBKIT_LOAD_COMMITTED) {
            browser->committed_ = true;
            browser->interceptor_.LoadCommitted();
        }
        if (event == WEBKIT_LOAD_FINISHED) browser->readyState_ = ReadyStateComplete;
        return;
    }
    switch (event) {
        case WEBKIT_LOAD_STARTED:
        case WEBKIT_LOAD_REDIRECTED:
            browser->readyState_ = 1;
            break;
        case WEBKIT_LOAD_COMMITTED:
            browser->committed_ = true;
            browser->readyState_ = 3;
            if (browser->OnNavigateComplete2) {
                const char* uri = webkit_web_view_get_uri(view);
                browser->OnNavigateComplete2(uri ? uri : "");
            }
            browser->interceptor_.LoadCommitted();
            break;
        case WEBKIT_LOAD_FINISHED:
            browser->readyState_ = ReadyStateComplete;
            if (browser->OnDocumentComplete) browser->OnDocumentComplete();
            if (browser->OnDownloadComplete) browser->OnDownloadComplete();
            break;
    }
}

gboolean WebKitWebBrowser::load_failed_cb(WebKitWebView*, WebKitLoadEvent loadEvent, gchar* uri,
                                          GError* error, gpointer self) {
    auto* browser = static_cast<WebKitWebBrowser*>(self);
    if (browser->committed_) browser->readyState_ = ReadyStateComplete;
    browser->interceptor_.LoadFailed();
    // The engine opens a connection to the server while it still decides on a navigation, and
    // when the certificate is refused on that connection, the load ends as merely cancelled, in
    // the words of the connection beneath, with the refusal untold. So the certificate is
    // checked here. A load that the program, the page or another load cancels ends in the
    // engine's own words, and a cancelled load shows no error page either way.
    if (uri && g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED) &&
        navigation::AddressScheme(uri) == "https") {
        browser->CheckCertificate(uri);
        return TRUE;
    }
    // A load that another one replaced is not an error page.
    if (g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED)) return TRUE;
    // A server that cannot be reached gets the program's notice, which the window shows, in
    // place of the engine's page; a load that failed once its page had come keeps what came.
    const bool beforeCommit = loadEvent != WEBKIT_LOAD_COMMITTED;
    const auto failure = LoadFailureFor(error);
    if (uri && beforeCommit && failure && browser->OnLoadFailed) {
        browser->OnLoadFailed(uri, *failure);
        return TRUE;
    }
    // The engine shows the others.
    return FALSE;
}

void WebKitWebBrowser::CheckCertificate(const std::string& url) {
    certificateCheck_ = std::make_unique<CertificateCheck>(
        url, [this, url](GTlsCertificateFlags errors) { CertificateRefused(url, errors); });
}

gboolean WebKitWebBrowser::load_failed_with_tls_errors_cb(WebKitWebView*, gchar* uri,
                                                          GTlsCertificate*,
                                                          GTlsCertificateFlags errors,
                                                          gpointer self) {
    auto* browser = static_cast<WebKitWebBrowser*>(self);
    // The load has ended here, as a failed one does; the page is never shown either way.
    browser->interceptor_.LoadFailed();
    if (!browser->OnCertificateRefused) return FALSE;
    browser->CertificateRefused(uri ? uri : "", errors);
    return TRUE;
}

void WebKitWebBrowser::CertificateRefused(const std::string& url, GTlsCertificateFlags errors) {
    if (OnCertificateRefused) OnCertificateRefused(url, CertificateProblemsFor(errors));
}

void WebKitWebBrowser::web_process_terminated_cb(WebKitWebView*,
                                                 WebKitWebProcessTerminationReason reason,
                                                 gpointer self) {
    auto* browser = static_cast<WebKitWebBrowser*>(self);
    // Whatever the page had committed went with its process.
    browser->committed_ = false;
    browser->readyState_ = 0;
    browser->interceptor_.ProcessEnded();
    if (browser->OnProcessTerminated) browser->OnProcessTerminated(ProcessEndFor(reason));
}

void WebKitWebBrowser::title_changed_cb(GObject*, GParamSpec*, gpointer self) {
    auto* browser = static_cast<WebKitWebBrowser*>(self);
    if (!browser->OnTitleChange || browser->interceptor_.InReplayPage()) return;
    // A notice has no title, and the window keeps the one it had.
    if (browser->notice_.Active()) return;
    const char* title = webkit_web_view_get_title(browser->view_.get());
    browser->OnTitleChange(title ? title : "");
}

gboolean WebKitWebBrowser::context_menu_cb(WebKitWebView* view, WebKitContextMenu*, GdkEvent* event,
                                           WebKitHitTestResult*, gpointer self) {
    // The engine's own menu request is a context-menu message like any other.
    auto* browser = static_cast<WebKitWebBrowser*>(self);
    GdkModifierType state = GdkModifierType(0);
    if (event) gdk_event_get_state(event, &state);
    return browser->application_.FilterMessage({view, platform::msg::ContextMenu, 0, -1}, state);
}

}  // namespace browser::webkit
