#include "browser/webkit/webkit_browser.h"

#include <random>
#include <utility>

#include "browser/webkit/engine_address.h"
#include "browser/webkit/form_replay.h"
#include "browser/webkit/navigation_script.h"
#include "browser/webkit/request_headers.h"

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

// The curtain shows the colour of the frame the view sits in.
void PaintCurtain(GtkWidget* curtain) {
    platform::gtk::PaintBackground(curtain, {0, 0, 0});
}

// The channel the navigation script reports through.
constexpr const char* ScriptChannel = "tessarinNavigation";

std::string RandomKey() {
    std::random_device random;
    static constexpr char Hex[] = "0123456789abcdef";
    std::string key;
    for (int i = 0; i < 4; ++i) {
        for (auto word = random(), k = 0u; k < 8; ++k, word >>= 4) key += Hex[word & 0xF];
    }
    return key;
}

// The origin of a web address, as an address ("http://host:port/"); about:blank for others.
std::string OriginAddress(const std::string& url) {
    GUri* uri = g_uri_parse(url.c_str(), G_URI_FLAGS_NONE, nullptr);
    std::string origin = "about:blank";
    if (uri && g_uri_get_host(uri) && (HasScheme(url, "http") || HasScheme(url, "https"))) {
        GUniquePtr<char> joined(g_uri_join(G_URI_FLAGS_NONE, g_uri_get_scheme(uri), nullptr,
                                           g_uri_get_host(uri), g_uri_get_port(uri), "/", nullptr,
                                           nullptr));
        if (joined) origin = joined.get();
    }
    if (uri) g_uri_unref(uri);
    return origin;
}

bool IsPost(const NavigationData& data) {
    return g_ascii_strcasecmp(data.method.c_str(), "POST") == 0;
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

WebKitEngine::~WebKitEngine() {
    if (firstView_)
        g_object_remove_weak_pointer(G_OBJECT(firstView_),
                                     reinterpret_cast<gpointer*>(&firstView_));
}

WebKitWebView* WebKitEngine::NewView() {
    if (!firstView_) {
        firstView_ = WEBKIT_WEB_VIEW(webkit_web_view_new_with_context(context_.get()));
        g_object_add_weak_pointer(G_OBJECT(firstView_), reinterpret_cast<gpointer*>(&firstView_));
        return firstView_;
    }
    // Its own settings and content: only the process is shared.
    auto settings = GRef<WebKitSettings>::Adopt(webkit_settings_new());
    auto content = GRef<WebKitUserContentManager>::Adopt(webkit_user_content_manager_new());
    return WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "related-view", firstView_,
                                        "settings", settings.get(), "user-content-manager",
                                        content.get(), nullptr));
}

WebKitWebBrowser::WebKitWebBrowser(platform::gtk::GtkPlatformApplication& application,
                                   WebKitEngine& engine, platform::Container& parent,
                                   const platform::Rect& bounds, const BrowserOptions& options)
    : GtkControl(gtk_event_box_new(), parent, bounds),
      application_(application),
      view_(engine.NewView()),
      curtain_(gtk_event_box_new()) {
    webkit_web_view_set_background_color(view_, &InitialBackground);
    // A link or form aimed at a new window that a script activates would otherwise be dropped
    // as an unwanted pop-up before the program hears of it. No window opens either way: the
    // view makes none.
    webkit_settings_set_javascript_can_open_windows_automatically(
        webkit_web_view_get_settings(view_), TRUE);
    if (!options.acceleratedCompositing) {
        webkit_settings_set_hardware_acceleration_policy(webkit_web_view_get_settings(view_),
                                                         WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
    }
    // The view draws relative to the window it lives in, so it gets a window of its own. A
    // curtain over it hides the page: a view that is unmapped while its page first paints
    // stays blank once mapped again, so the view itself is never hidden.
    GtkWidget* overlay = gtk_overlay_new();
    gtk_container_add(GTK_CONTAINER(overlay), GTK_WIDGET(view_));
    gtk_overlay_add_overlay(GTK_OVERLAY(overlay), curtain_);
    PaintCurtain(curtain_);
    gtk_container_add(GTK_CONTAINER(Widget()), overlay);
    gtk_widget_show(GTK_WIDGET(view_));
    gtk_widget_show(overlay);
    g_signal_connect(view_, "decide-policy", G_CALLBACK(decide_policy_cb), this);
    g_signal_connect(view_, "load-changed", G_CALLBACK(load_changed_cb), this);
    g_signal_connect(view_, "load-failed", G_CALLBACK(load_failed_cb), this);
    g_signal_connect(view_, "notify::title", G_CALLBACK(title_changed_cb), this);
    g_signal_connect(view_, "context-menu", G_CALLBACK(context_menu_cb), this);
    InstallNavigationScript();
}

WebKitWebBrowser::~WebKitWebBrowser() {
    WebKitUserContentManager* content = webkit_web_view_get_user_content_manager(view_);
    webkit_user_content_manager_unregister_script_message_handler(content, ScriptChannel);
    g_signal_handlers_disconnect_by_data(content, this);
    g_signal_handlers_disconnect_by_data(view_, this);
}

void WebKitWebBrowser::InstallNavigationScript() {
    scriptKey_ = RandomKey();
    // The view's content manager is its own: only this view's frames reach the channel.
    WebKitUserContentManager* content = webkit_web_view_get_user_content_manager(view_);
    const std::string signal = std::string("script-message-received::") + ScriptChannel;
    g_signal_connect(content, signal.c_str(), G_CALLBACK(script_message_cb), this);
    webkit_user_content_manager_register_script_message_handler(content, ScriptChannel);
    const std::string source =
        NavigationScript(ScriptChannel, scriptKey_, PageSpelling, EngineSpelling);
    WebKitUserScript* script =
        webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(content, script);
    webkit_user_script_unref(script);
}

void WebKitWebBrowser::Navigate(const std::string& url) {
    if (WaitForBlankPage([this, url] { Navigate(url); })) return;
    blankPending_ = url == "about:blank";
    replay_.reset();
    webkit_web_view_load_uri(view_, url.c_str());
}

// A blank page commits at once in the browser control the program was written for; here it
// takes a trip to the web process, and a navigation started meanwhile would cancel it before it
// commits. So a navigation that follows a blank page waits for it.
bool WebKitWebBrowser::WaitForBlankPage(std::function<void()> navigation) {
    if (!blankPending_) return false;
    afterBlank_ = std::move(navigation);
    return true;
}

void WebKitWebBrowser::BlankPageSettled() {
    blankPending_ = false;
    if (auto next = std::exchange(afterBlank_, nullptr)) next();
}

void WebKitWebBrowser::Navigate(const std::string& url, const NavigationData& data) {
    if (WaitForBlankPage([this, url, data] { Navigate(url, data); })) return;
    if (IsPost(data)) {
        LoadPost(url, data);
        return;
    }
    replay_.reset();
    auto request = GRef<WebKitURIRequest>::Adopt(webkit_uri_request_new(url.c_str()));
    AddHeaderLines(webkit_uri_request_get_http_headers(request.get()), data.headers);
    webkit_web_view_load_request(view_, request.get());
}

void WebKitWebBrowser::LoadPost(const std::string& url, const NavigationData& data) {
    // The page stands at the target's origin, so the post is a same-site one, as a post the
    // program itself made would be: the site's cookies go with it and its origin checks pass.
    // Headers of the program's own cannot go with a form's post.
    replay_ = PostReplay{url, data, false};
    // The program sees one load, from here to the posted page; the replay page's own events
    // are not told.
    readyState_ = 1;
    const std::string page = PostReplayPage(url, ParsePostBody(data.contentType, data.postData));
    webkit_web_view_load_html(view_, page.c_str(), OriginAddress(url).c_str());
}

void WebKitWebBrowser::SetVisible(bool visible) {
    gtk_widget_set_visible(curtain_, !visible);
}

bool WebKitWebBrowser::Visible() const {
    return !gtk_widget_get_visible(curtain_);
}

void WebKitWebBrowser::Stop() {
    afterBlank_ = nullptr;
    replay_.reset();
    webkit_web_view_stop_loading(view_);
}

bool WebKitWebBrowser::Busy() const {
    return webkit_web_view_is_loading(view_);
}

std::string WebKitWebBrowser::LocationURL() const {
    const char* uri = webkit_web_view_get_uri(view_);
    return uri ? uri : "";
}

std::string WebKitWebBrowser::Title() const {
    const char* title = webkit_web_view_get_title(view_);
    return title ? title : "";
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
    if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;
    auto* navigation = WEBKIT_NAVIGATION_POLICY_DECISION(decision);
    WebKitNavigationAction* action =
        webkit_navigation_policy_decision_get_navigation_action(navigation);
    WebKitURIRequest* request = webkit_navigation_action_get_request(action);
    const char* uri = webkit_uri_request_get_uri(request);
    const std::string engineUrl = uri ? uri : "";
    const auto kind = webkit_navigation_action_get_navigation_type(action);
    const bool formSubmission = kind == WEBKIT_NAVIGATION_TYPE_FORM_SUBMITTED ||
                                kind == WEBKIT_NAVIGATION_TYPE_FORM_RESUBMITTED;

    BeforeNavigateArgs args;
    if (browser->InReplayPage()) {
        // The replay page's own load is not the program's; its post is the one it asked for.
        if (!formSubmission) return FALSE;
        browser->replay_->submitted = true;
        browser->submittedForm_.reset();
        args.url = engineUrl;
        args.data = browser->replay_->data;
    } else {
        args = browser->NavigationArgs(engineUrl, request, formSubmission);
    }
    if (browser->OnBeforeNavigate2) browser->OnBeforeNavigate2(args);
    // An address the page could not have navigated to as it wrote it is not navigated to in the
    // engine's spelling either.
    if (!args.cancel && args.url == engineUrl) return FALSE;
    webkit_policy_decision_ignore(decision);
    return TRUE;
}

BeforeNavigateArgs WebKitWebBrowser::NavigationArgs(const std::string& engineUrl,
                                                    WebKitURIRequest* request,
                                                    bool formSubmission) {
    BeforeNavigateArgs args;
    args.url = PageAddress(engineUrl);
    args.data.headers = HeaderLines(webkit_uri_request_get_http_headers(request));
    // The engine tells neither a form's method nor its body: the page's report does. The last
    // report is the form being submitted, reported just before.
    if (!formSubmission) return args;
    auto form = std::exchange(submittedForm_, std::nullopt);
    if (!form || AddressStem(form->action) != AddressStem(engineUrl)) return args;
    if (form->method == "post") {
        args.data.method = "POST";
        args.data.postData = std::move(form->body);
        args.data.contentType = std::move(form->contentType);
    } else if (HasScheme(args.url, "client")) {
        // The engine leaves the fields out of an address it cannot parse, and in its own
        // spelling of the hand-off address they would replace the game address's query.
        args.url = FormGetAddress(PageAddress(form->action), form->body);
    }
    return args;
}

void WebKitWebBrowser::script_message_cb(WebKitUserContentManager*, WebKitJavascriptResult* result,
                                         gpointer self) {
    auto* browser = static_cast<WebKitWebBrowser*>(self);
    const auto report =
        ReadPageReport(webkit_javascript_result_get_js_value(result), browser->scriptKey_);
    if (report) browser->OnPageReport(*report);
}

void WebKitWebBrowser::OnPageReport(const PageReport& report) {
    switch (report.kind) {
        case PageReport::Kind::Form:
            submittedForm_ = report.form;
            break;
        case PageReport::Kind::Open: {
            // The page's window.open got nothing and opened nothing; what the program does
            // with the address is up to it, as with a link that opens a window.
            BeforeNavigateArgs args;
            args.url = PageAddress(report.url);
            if (OnBeforeNavigate2) OnBeforeNavigate2(args);
            break;
        }
    }
}

void WebKitWebBrowser::load_changed_cb(WebKitWebView* view, WebKitLoadEvent event, gpointer self) {
    auto* browser = static_cast<WebKitWebBrowser*>(self);
    if (browser->InReplayPage()) return;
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
            if (browser->blankPending_) browser->BlankPageSettled();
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
    // A replay page that failed posts nothing: what follows is the program's again.
    if (browser->InReplayPage()) browser->replay_.reset();
    if (browser->committed_) browser->readyState_ = ReadyStateComplete;
    if (browser->blankPending_) browser->BlankPageSettled();
    return g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED);
}

void WebKitWebBrowser::title_changed_cb(GObject*, GParamSpec*, gpointer self) {
    auto* browser = static_cast<WebKitWebBrowser*>(self);
    if (!browser->OnTitleChange || browser->InReplayPage()) return;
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
    return std::make_unique<WebKitWebBrowser>(application_, Engine(), parent, bounds, options);
}

WebKitEngine& WebKitBrowserFactory::Engine() {
    if (!engine_) engine_ = std::make_unique<WebKitEngine>(programName_);
    return *engine_;
}

WebsiteData& WebKitBrowserFactory::SiteData() {
    if (!siteData_) {
        siteData_ = std::make_unique<WebKitSiteStore>(Engine().DataManager(), application_.Input());
    }
    return *siteData_;
}

}  // namespace browser::webkit
