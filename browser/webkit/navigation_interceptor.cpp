#include "browser/webkit/navigation_interceptor.h"

#include <string_view>
#include <utility>

#include "browser/navigation/header_lines.h"
#include "browser/navigation/own_addresses.h"
#include "browser/navigation/referrer_policy.h"
#include "browser/webkit/navigation/navigation_script.h"
#include "browser/webkit/navigation/post_body.h"
#include "browser/webkit/navigation/post_replay_page.h"
#include "browser/webkit/page_scripts.h"
#include "browser/webkit/random_key.h"
#include "browser/webkit/request_headers.h"
#include "glib/gobject_ptr.h"

namespace browser::webkit {

using glib::GOwnedPtr;
using glib::GRef;
using glib::GUniquePtr;
using glib::SourceId;

namespace {

// The channel the navigation script reports through.
constexpr const char* ScriptChannel = "tessarinNavigation";

bool IsPost(const NavigationData& data) {
    return g_ascii_strcasecmp(data.method.c_str(), "POST") == 0;
}

std::optional<std::string> StringProperty(JSCValue* object, const char* name) {
    const auto value = GRef<JSCValue>::Adopt(jsc_value_object_get_property(object, name));
    if (!value || !jsc_value_is_string(value.get())) return std::nullopt;
    const GUniquePtr<char> text(jsc_value_to_string(value.get()));
    if (!text) return std::nullopt;
    return std::string(text.get());
}

// The report a script message carries; nothing for a message of another shape, whoever sent it.
std::optional<navigation::PageReport> ReadPageReport(JSCValue* message, std::string_view key) {
    if (!message || !jsc_value_is_object(message)) return std::nullopt;
    return navigation::ParsePageReport(
        [message](const char* name) { return StringProperty(message, name); }, key);
}

}  // namespace

NavigationInterceptor::NavigationInterceptor(WebKitWebView* view, RoutedPages& routes,
                                             const navigation::AddressSpelling& spelling,
                                             Client& client)
    : view_(view),
      routes_(routes),
      spelling_(spelling),
      own_(route::OwnAddressesOf(spelling.Scheme(), routes.Schemes())),
      client_(client),
      heldLoad_([view] { webkit_web_view_terminate_web_process(view); }) {
    g_signal_connect(view_, "decide-policy", G_CALLBACK(decide_policy_cb), this);
    g_signal_connect(view_, "notify::is-web-process-responsive", G_CALLBACK(responsive_changed_cb),
                     this);
}

NavigationInterceptor::~NavigationInterceptor() {
    if (watching_.value_or(false)) {
        routes_.StopRouting(view_);
        WebKitUserContentManager* content = webkit_web_view_get_user_content_manager(view_);
        webkit_user_content_manager_unregister_script_message_handler(content, ScriptChannel);
        g_signal_handlers_disconnect_by_data(content, this);
    }
    g_signal_handlers_disconnect_by_data(view_, this);
}

void NavigationInterceptor::WatchOnce() {
    if (watching_) return;
    watching_ = client_.WatchesNavigations();
    if (!*watching_) return;
    InstallNavigationScript();
    routes_.Route(view_);
}

void NavigationInterceptor::InstallNavigationScript() {
    scriptKey_ = RandomKey();
    // The view's content manager is its own: only this view's frames reach the channel.
    WebKitUserContentManager* content = webkit_web_view_get_user_content_manager(view_);
    const std::string signal = std::string("script-message-received::") + ScriptChannel;
    g_signal_connect(content, signal.c_str(), G_CALLBACK(script_message_cb), this);
    webkit_user_content_manager_register_script_message_handler(content, ScriptChannel);
    const auto source =
        navigation::NavigationScript(PageScriptText("navigation_script.js"), ScriptChannel,
                                     scriptKey_, spelling_, routes_.Schemes());
    if (!source) g_error("the navigation script has lost a placeholder");
    const GOwnedPtr<WebKitUserScript, webkit_user_script_unref> script(
        webkit_user_script_new(source->c_str(), WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr));
    webkit_user_content_manager_add_script(content, script.get());
}

void NavigationInterceptor::Navigate(const std::string& url) {
    WatchOnce();
    if (blankPage_.Hold([this, url] { Navigate(url); })) {
        LookUpHostMeanwhile(url);
        return;
    }
    if (url == "about:blank" && HoldsPage()) {
        BlankPageAfterThisTurn();
        return;
    }
    Load([this, url] {
        if (url == "about:blank") blankPage_.BlankPageComing(false);
        replay_.reset();
        webkit_web_view_load_uri(view_, url.c_str());
    });
}

void NavigationInterceptor::Navigate(const std::string& url, const NavigationData& data) {
    WatchOnce();
    if (blankPage_.Hold([this, url, data] { Navigate(url, data); })) return;
    Load([this, url, data] {
        if (IsPost(data)) {
            LoadPost(url, data);
            return;
        }
        replay_.reset();
        auto request = GRef<WebKitURIRequest>::Adopt(webkit_uri_request_new(url.c_str()));
        AddHeaderLines(webkit_uri_request_get_http_headers(request.get()), data.headers);
        webkit_web_view_load_request(view_, request.get());
    });
}

void NavigationInterceptor::Load(std::function<void()> load) {
    heldLoad_.Make(std::move(load), webkit_web_view_get_is_web_process_responsive(view_));
}

void NavigationInterceptor::responsive_changed_cb(GObject*, GParamSpec*, gpointer self) {
    auto* interceptor = static_cast<NavigationInterceptor*>(self);
    // The engine tells this some seconds after the process last failed to answer in time.
    if (!webkit_web_view_get_is_web_process_responsive(interceptor->view_)) {
        interceptor->heldLoad_.StoppedAnswering();
    }
}

void NavigationInterceptor::Stop() {
    blankPage_.DropHeld();
    replay_.reset();
    // The blank page has come already in the control the program was written for, so a Stop
    // right after it leaves the blank page: the page it replaces must not live on.
    if (blankPage_.BlankPageComing()) return;
    webkit_web_view_stop_loading(view_);
}

void NavigationInterceptor::LookUpHostMeanwhile(const std::string& url) {
    // While the blank page makes its trip, the network process can already find the server.
    const GOwnedPtr<GUri, g_uri_unref> uri(g_uri_parse(url.c_str(), G_URI_FLAGS_NONE, nullptr));
    if (!uri || !g_uri_get_host(uri.get())) return;
    webkit_web_context_prefetch_dns(webkit_web_view_get_context(view_), g_uri_get_host(uri.get()));
}

bool NavigationInterceptor::HoldsPage() const {
    const char* current = webkit_web_view_get_uri(view_);
    return current && std::string_view(current) != "about:blank";
}

// The page's process is shared with the program's other browsers, and there the old page's
// teardown would hold up whatever they load in the same turn: at the hand-off, the game page.
// So a blank page that replaces a page leaves once the program's turn is over; until it
// commits, the old page navigates nowhere, as before.
void NavigationInterceptor::BlankPageAfterThisTurn() {
    blankPage_.BlankPageComing(true);
    replay_.reset();
    blankLoad_ = SourceId(g_idle_add_full(G_PRIORITY_DEFAULT, blank_load_cb, this, nullptr));
}

gboolean NavigationInterceptor::blank_load_cb(gpointer self) {
    auto* interceptor = static_cast<NavigationInterceptor*>(self);
    interceptor->blankLoad_.release();
    interceptor->Load([interceptor] { interceptor->LoadBlankPageNow(); });
    return G_SOURCE_REMOVE;
}

void NavigationInterceptor::LoadBlankPageNow() {
    blankLoad_.reset();
    blankPage_.BlankPageLeaves();
    webkit_web_view_load_uri(view_, "about:blank");
}

void NavigationInterceptor::LoadCommitted() {
    blankPage_.LoadEnded();
}

void NavigationInterceptor::LoadFailed() {
    heldLoad_.Taken();
    // A replay page that failed posts nothing: what follows is the program's again.
    if (InReplayPage()) replay_.reset();
    blankPage_.LoadEnded();
}

void NavigationInterceptor::LoadPost(const std::string& url, const NavigationData& data) {
    // The page stands where the page that sent the post stood, so the post leaves with the
    // Origin and Referer that page gave it, and with the cookies a browser sends with it.
    // Headers of the program's own cannot go with a form's post.
    const auto stand = navigation::ReplayStandFor(data.headers);
    const auto page = navigation::PostReplayPage(
        PageScriptText("post_replay.js"), url,
        navigation::ParsePostBody(data.contentType, data.postData), stand);
    if (!page) g_error("the post replay script has lost a placeholder");
    replay_ = PostReplay{url, data, false};
    // The program sees one load, from here to the posted page.
    client_.ReplayLoadStarted();
    webkit_web_view_load_html(view_, page->c_str(), stand.address.c_str());
}

gboolean NavigationInterceptor::decide_policy_cb(WebKitWebView*, WebKitPolicyDecision* decision,
                                                 WebKitPolicyDecisionType type, gpointer self) {
    if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;
    return static_cast<NavigationInterceptor*>(self)->DecideNavigation(
        WEBKIT_NAVIGATION_POLICY_DECISION(decision));
}

bool NavigationInterceptor::DecideNavigation(WebKitNavigationPolicyDecision* decision) {
    // A process that asks about a navigation reads what it is sent.
    heldLoad_.Taken();
    WebKitNavigationAction* action =
        webkit_navigation_policy_decision_get_navigation_action(decision);
    WebKitURIRequest* request = webkit_navigation_action_get_request(action);
    const char* uri = webkit_uri_request_get_uri(request);
    const std::string engineUrl = uri ? uri : "";
    // The page that is being replaced by a blank page is gone in the control the program was
    // written for: nothing it does navigates any more, nor reaches the program.
    if (blankPage_.RefusesPageNavigation(engineUrl)) {
        webkit_policy_decision_ignore(WEBKIT_POLICY_DECISION(decision));
        // The page's navigation has cancelled the blank page on its way: it comes again.
        LoadBlankPageNow();
        return true;
    }
    const auto kind = webkit_navigation_action_get_navigation_type(action);
    const bool formSubmission = kind == WEBKIT_NAVIGATION_TYPE_FORM_SUBMITTED ||
                                kind == WEBKIT_NAVIGATION_TYPE_FORM_RESUBMITTED;
    // No page, frame or window of the program ever shows a file of this machine, nor goes to the
    // program's script schemes.
    if (navigation::IsRefusedInView(engineUrl, own_)) {
        webkit_policy_decision_ignore(WEBKIT_POLICY_DECISION(decision));
        return true;
    }

    BeforeNavigateArgs args;
    if (InReplayPage()) {
        // The replay page's own load is not the program's; its post is the one it asked for.
        if (!formSubmission) return false;
        replay_->submitted = true;
        submittedForm_.reset();
        args.url = engineUrl;
        args.data = replay_->data;
    } else if (!watching_.value_or(false)) {
        // The page navigates as it would in a browser.
        return false;
    } else {
        args = NavigationArgs(engineUrl, request, formSubmission);
    }
    client_.InterceptedNavigation(args);
    // An address the page could not have navigated to as it wrote it is not navigated to in the
    // engine's spelling either.
    if (!args.cancel && args.url == engineUrl) return false;
    webkit_policy_decision_ignore(WEBKIT_POLICY_DECISION(decision));
    return true;
}

std::string NavigationInterceptor::PageReferrerPolicy(std::string_view metaRules) const {
    // The page's header first; then each rule its meta tags and the form state, the last one
    // the engine knows winning.
    std::string rule;
    WebKitWebResource* page = webkit_web_view_get_main_resource(view_);
    WebKitURIResponse* response = page ? webkit_web_resource_get_response(page) : nullptr;
    SoupMessageHeaders* headers =
        response ? webkit_uri_response_get_http_headers(response) : nullptr;
    if (const char* stated =
            headers ? soup_message_headers_get_list(headers, "Referrer-Policy") : nullptr) {
        rule = navigation::ReadReferrerPolicy(stated, navigation::PolicySource::Header);
    }
    while (!metaRules.empty()) {
        const auto end = metaRules.find('\n');
        std::string known = navigation::ReadReferrerPolicy(metaRules.substr(0, end),
                                                           navigation::PolicySource::MetaTag);
        if (!known.empty()) rule = std::move(known);
        if (end == std::string_view::npos) break;
        metaRules = metaRules.substr(end + 1);
    }
    return rule;
}

BeforeNavigateArgs NavigationInterceptor::NavigationArgs(const std::string& engineUrl,
                                                         WebKitURIRequest* request,
                                                         bool formSubmission) {
    BeforeNavigateArgs args;
    args.url = spelling_.PageAddress(engineUrl);
    args.data.headers = HeaderLines(webkit_uri_request_get_http_headers(request));
    // The engine tells neither a form's method nor its body: the page's report does. The last
    // report is the form being submitted, reported just before.
    if (!formSubmission) return args;
    auto form = std::exchange(submittedForm_, std::nullopt);
    if (!form || navigation::AddressStem(form->action) != navigation::AddressStem(engineUrl))
        return args;
    if (form->method == "post") {
        args.data.method = "POST";
        args.data.postData = std::move(form->body);
        args.data.contentType = std::move(form->contentType);
        // Where the post came from, which whoever sends it again needs to send it as the page
        // did: the engine does not tell it.
        if (!form->page.empty()) args.data.headers += navigation::HeaderLine("Referer", form->page);
        if (!form->origin.empty())
            args.data.headers += navigation::HeaderLine("Origin", form->origin);
        // And the page's rule for its Referer, which it sends the post by.
        const std::string rule = PageReferrerPolicy(form->referrerRules);
        if (!rule.empty()) args.data.headers += navigation::HeaderLine("Referrer-Policy", rule);
    } else if (navigation::IsProgramAddress(args.url, spelling_.Scheme())) {
        // The engine leaves the fields out of an address it cannot parse, and in its own
        // spelling of the refused address they would replace the query of the address after it.
        args.url = navigation::FormGetAddress(spelling_.PageAddress(form->action), form->body);
    }
    return args;
}

void NavigationInterceptor::script_message_cb(WebKitUserContentManager*,
                                              WebKitJavascriptResult* result, gpointer self) {
    auto* interceptor = static_cast<NavigationInterceptor*>(self);
    const auto report =
        ReadPageReport(webkit_javascript_result_get_js_value(result), interceptor->scriptKey_);
    if (report) interceptor->OnPageReport(*report);
}

void NavigationInterceptor::OnPageReport(const navigation::PageReport& report) {
    if (blankPage_.BlankPageComing()) return;
    // FIXME: pop-ups run the script of the page that opened them and report here too; a form
    // of theirs stands in until the next form of this view's own replaces it.
    if (report.kind == navigation::PageReport::Kind::Form) submittedForm_ = report.form;
}

}  // namespace browser::webkit
