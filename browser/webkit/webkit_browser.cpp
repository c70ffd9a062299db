#include "browser/webkit/webkit_browser.h"

namespace browser::webkit {

using platform::gtk::GRef;
using platform::gtk::GUniquePtr;

namespace {

// Before the first page commits, the view shows the colour of the frame it sits in.
constexpr GdkRGBA InitialBackground{0.0, 0.0, 0.0, 1.0};

std::string BuildPath(const char* base, const std::string& programName, const char* leaf) {
    GUniquePtr<char> path(g_build_filename(base, programName.c_str(), leaf, nullptr));
    return path.get();
}

}  // namespace

WebKitEngine::WebKitEngine(const std::string& programName) {
    const std::string dataDir = BuildPath(g_get_user_data_dir(), programName, nullptr);
    const std::string cacheDir = BuildPath(g_get_user_cache_dir(), programName, nullptr);
    auto manager = GRef<WebKitWebsiteDataManager>::Adopt(webkit_website_data_manager_new(
        "base-data-directory", dataDir.c_str(), "base-cache-directory", cacheDir.c_str(), nullptr));
    // A certificate the engine cannot trust ends the load; nothing offers to go on anyway.
    webkit_website_data_manager_set_tls_errors_policy(manager.get(), WEBKIT_TLS_ERRORS_POLICY_FAIL);

    context_ = GRef<WebKitWebContext>::Adopt(
        webkit_web_context_new_with_website_data_manager(manager.get()));
    webkit_web_context_set_sandbox_enabled(context_.get(), TRUE);

    // Logins must survive a restart: cookies live in the program's data directory.
    const std::string cookies = BuildPath(g_get_user_data_dir(), programName, "cookies.sqlite");
    webkit_cookie_manager_set_persistent_storage(
        webkit_website_data_manager_get_cookie_manager(manager.get()), cookies.c_str(),
        WEBKIT_COOKIE_PERSISTENT_STORAGE_SQLITE);
}

WebKitWebBrowser::WebKitWebBrowser(platform::gtk::GtkPlatformApplication& application,
                                   WebKitEngine& engine, platform::Container& parent,
                                   const platform::Rect& bounds, const BrowserOptions& options)
    : GtkControl(gtk_event_box_new(), parent, bounds),
      application_(application),
      view_(WEBKIT_WEB_VIEW(webkit_web_view_new_with_context(engine.Context()))) {
    webkit_web_view_set_background_color(view_, &InitialBackground);
    if (!options.acceleratedCompositing) {
        webkit_settings_set_hardware_acceleration_policy(webkit_web_view_get_settings(view_),
                                                         WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
    }
    // The view draws relative to the window it lives in, so it gets a window of its own.
    gtk_container_add(GTK_CONTAINER(Widget()), GTK_WIDGET(view_));
    gtk_widget_show(GTK_WIDGET(view_));
    g_signal_connect(view_, "decide-policy", G_CALLBACK(decide_policy_cb), this);
    g_signal_connect(view_, "load-changed", G_CALLBACK(load_changed_cb), this);
    g_signal_connect(view_, "load-failed", G_CALLBACK(load_failed_cb), this);
    g_signal_connect(view_, "notify::title", G_CALLBACK(title_changed_cb), this);
    g_signal_connect(view_, "context-menu", G_CALLBACK(context_menu_cb), this);
}

WebKitWebBrowser::~WebKitWebBrowser() {
    g_signal_handlers_disconnect_by_data(view_, this);
}

void WebKitWebBrowser::Navigate(const std::string& url) {
    webkit_web_view_load_uri(view_, url.c_str());
}

void WebKitWebBrowser::Navigate(const std::string& url, const NavigationData& data) {
    // FIXME: the method, body and headers are not replayed yet.
    (void)data;
    webkit_web_view_load_uri(view_, url.c_str());
}

void WebKitWebBrowser::Stop() {
    webkit_web_view_stop_loading(view_);
}

bool WebKitWebBrowser::Busy() const {
    return webkit_web_view_is_loading(view_);
}

std::string WebKitWebBrowser::LocationURL() const {
    const char* uri = webkit_web_view_get_uri(view_);
    return uri ? uri : "";
}

void WebKitWebBrowser::ExecScript(const std::string& script) {
    if (!committed_) return;
    webkit_web_view_evaluate_javascript(view_, script.c_str(), static_cast<gssize>(script.size()),
                                        nullptr, nullptr, nullptr, nullptr, nullptr);
}

void WebKitWebBrowser::Focus() {
    gtk_widget_grab_focus(GTK_WIDGET(view_));
}

gboolean WebKitWebBrowser::decide_policy_cb(WebKitWebView*, WebKitPolicyDecision* decision,
                                            WebKitPolicyDecisionType type, gpointer self) {
    auto* browser = static_cast<WebKitWebBrowser*>(self);
    if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE || !browser->OnBeforeNavigate2) return FALSE;
    auto* navigation = WEBKIT_NAVIGATION_POLICY_DECISION(decision);
    WebKitNavigationAction* action =
        webkit_navigation_policy_decision_get_navigation_action(navigation);
    WebKitURIRequest* request = webkit_navigation_action_get_request(action);
    BeforeNavigateArgs args;
    args.url = webkit_uri_request_get_uri(request);
    browser->OnBeforeNavigate2(args);
    if (!args.cancel) return FALSE;
    webkit_policy_decision_ignore(decision);
    return TRUE;
}

void WebKitWebBrowser::load_changed_cb(WebKitWebView* view, WebKitLoadEvent event, gpointer self) {
    auto* browser = static_cast<WebKitWebBrowser*>(self);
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
            break;
        case WEBKIT_LOAD_FINISHED:
            browser->readyState_ = ReadyStateComplete;
            if (browser->OnDocumentComplete) browser->OnDocumentComplete();
            if (browser->OnDownloadComplete) browser->OnDownloadComplete();
            break;
    }
}

gboolean WebKitWebBrowser::load_failed_cb(WebKitWebView*, WebKitLoadEvent, gchar*, GError* error,
                                          gpointer self) {
    // A load that another one replaced is not an error page; the engine shows the others.
    auto* browser = static_cast<WebKitWebBrowser*>(self);
    if (browser->committed_) browser->readyState_ = ReadyStateComplete;
    return g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED);
}

void WebKitWebBrowser::title_changed_cb(GObject*, GParamSpec*, gpointer self) {
    auto* browser = static_cast<WebKitWebBrowser*>(self);
    if (!browser->OnTitleChange) return;
    const char* title = webkit_web_view_get_title(browser->view_);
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

std::unique_ptr<WebBrowser> WebKitBrowserFactory::CreateWebBrowser(platform::Container& parent,
                                                                   const platform::Rect& bounds,
                                                                   const BrowserOptions& options) {
    // The engine starts with the first browser, so nothing of it is paid for before then.
    if (!engine_) engine_ = std::make_unique<WebKitEngine>(programName_);
    return std::make_unique<WebKitWebBrowser>(application_, *engine_, parent, bounds, options);
}

}  // namespace browser::webkit
