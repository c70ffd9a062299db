#include "browser/webkit/script_scheme.h"

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "browser/webkit/engine_cookies.h"
#include "browser/webkit/navigation/address_origin.h"
#include "browser/webkit/route/script_cache.h"
#include "browser/webkit/script_fetch.h"
#include "glib/gobject_ptr.h"

namespace browser::webkit {

using glib::GOwnedPtr;
using glib::GRef;

namespace {

using Headers = GOwnedPtr<SoupMessageHeaders, soup_message_headers_unref>;
using route::CachedScript;
using route::Credentials;

constexpr const char* ResourcePolicyHeader = "Cross-Origin-Resource-Policy";

// Response headers of the server's that the page's checks of a script read. The CORS ones
// decide, as before, whether a page may use a script it fetched across origins. The resource
// policy is the program's to check: the page would read it against the routed address.
constexpr const char* KeptHeaders[] = {
    "Content-Type",
    "X-Content-Type-Options",
    "Access-Control-Allow-Origin",
    "Access-Control-Allow-Credentials",
    "Timing-Allow-Origin",
    ResourcePolicyHeader,
};

// Request headers of the engine's that go with the program's fetch of a routed file, as the
// engine would have sent them with the original: its Accept and User-Agent, the Referer its
// rule gives the page, and the fetch metadata. Nothing else a request of the schemes carries.
constexpr const char* ForwardedHeaders[] = {
    "Accept",         "User-Agent",     "Referer",       "Origin", "Sec-Fetch-Dest",
    "Sec-Fetch-Mode", "Sec-Fetch-Site", "Cache-Control", "Pragma",
};

// Who asked for a routed file, as far as the answer depends on it.
struct Asker {
    std::string destination;
    std::string mode;
    std::string site;
    std::string origin;
    std::string original;
    // The top-level page's address and origin.
    std::string page;
    std::string pageOrigin;
    Credentials credentials = Credentials::None;

    route::RoutedRequest Request() const {
        return {.destination = destination,
                .mode = mode,
                .site = site,
                .origin = origin,
                .original = original};
    }
    route::CacheKey Whom() const { return {credentials, pageOrigin}; }
};

using Fields = std::vector<navigation::HeaderField>;

route::HeaderOf ReaderOf(const Fields& fields) {
    return [&fields](std::string_view name) -> std::optional<std::string> {
        std::optional<std::string> found;
        for (const auto& [key, value] : fields) {
            if (key.size() != name.size() ||
                g_ascii_strncasecmp(key.c_str(), name.data(), name.size()) != 0)
                continue;
            found = found ? *found + ", " + value : value;
        }
        return found;
    };
}

class ScriptScheme : public std::enable_shared_from_this<ScriptScheme> {
  public:
    ScriptScheme(std::shared_ptr<RoutedPages> routes, const navigation::AddressSpelling& spelling,
                 std::shared_ptr<route::ScriptCache> cache, std::string hstsFile)
        : routes_(std::move(routes)),
          spelling_(spelling),
          cache_(std::move(cache)),
          fetcher_(std::move(hstsFile)) {}

    void Serve(WebKitURISchemeRequest* request);

  private:
    // The headers the program's fetch sends for the original.
    Fields Outgoing(SoupMessageHeaders* engine) const;
    void Fetched(WebKitURISchemeRequest* request, const Asker& asker, const Fields& sent,
                 const std::optional<route::StoredScript>& stored, FetchAnswer answer);
    // Takes the file: its body goes to the engine without a copy.
    void Answer(WebKitURISchemeRequest* request, const Asker& asker, CachedScript file) const;

    std::shared_ptr<RoutedPages> routes_;
    navigation::AddressSpelling spelling_;
    std::shared_ptr<route::ScriptCache> cache_;
    ScriptFetcher fetcher_;
};

const char* HeaderOf(WebKitURISchemeRequest* request, const char* name) {
    SoupMessageHeaders* headers = webkit_uri_scheme_request_get_http_headers(request);
    return headers ? soup_message_headers_get_one(headers, name) : nullptr;
}

// Every line of a header, as one list.
route::HeaderOf ReaderOf(SoupMessageHeaders* headers) {
    return [headers](std::string_view name) -> std::optional<std::string> {
        const std::string key(name);
        const char* value = headers ? soup_message_headers_get_list(headers, key.c_str()) : nullptr;
        if (!value) return std::nullopt;
        return std::string(value);
    };
}

void FailAsNetworkError(WebKitURISchemeRequest* request, const char* uri) {
    const GOwnedPtr<GError, g_error_free> error(g_error_new(
        WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_FAILED, "cannot fetch %s", uri ? uri : ""));
    webkit_uri_scheme_request_finish_error(request, error.get());
}

Fields ScriptScheme::Outgoing(SoupMessageHeaders* engine) const {
    Fields fields;
    for (const char* name : ForwardedHeaders) {
        const char* value = engine ? soup_message_headers_get_one(engine, name) : nullptr;
        if (!value) continue;
        std::string sent = value;
        // The imports of a routed module name it by its routed address: the server knows it by
        // its own.
        if (auto original = route::OriginalAddress(sent, routes_->Schemes())) sent = *original;
        fields.emplace_back(name, std::move(sent));
    }
    return fields;
}

WebKitCookieManager* CookiesOf(WebKitWebView* view) {
    return webkit_website_data_manager_get_cookie_manager(
        webkit_web_view_get_website_data_manager(view));
}

void ScriptScheme::Serve(WebKitURISchemeRequest* request) {
    const char* uri = webkit_uri_scheme_request_get_uri(request);
    const auto original = route::OriginalAddress(uri ? uri : "", routes_->Schemes());
    WebKitWebView* view = webkit_uri_scheme_request_get_web_view(request);
    const char* method = webkit_uri_scheme_request_get_http_method(request);
    auto header = [request](const char* name) -> std::string_view {
        const char* value = HeaderOf(request, name);
        return value ? value : "";
    };
    const route::RoutedRequest routed{
        .method = method ? method : "GET",
        .routeKey = header(route::RouteKeyHeader),
        .destination = header("Sec-Fetch-Dest"),
        .mode = header("Sec-Fetch-Mode"),
        .site = header("Sec-Fetch-Site"),
        .origin = header("Origin"),
        .original = original ? std::string_view(*original) : std::string_view()};
    // Only what the extension routed for a page the program still routes, and only script
    // files: a page that asks the schemes for anything itself gets a network error.
    const std::string origin = original ? navigation::AddressOrigin(*original) : "";
    const auto fetch =
        original && view && routes_->Routes(view)
            ? route::DecideScriptFetch(routed, routes_->Key(), routes_->HasOrigin(view, origin))
            : route::ScriptFetch::Refused;
    // The page the file is for, by which a browser keeps its cache apart per site and decides
    // which cookies go: a routed page is always one of the web.
    const char* page = view ? webkit_web_view_get_uri(view) : nullptr;
    const std::string pageOrigin = navigation::AddressOrigin(page ? page : "");
    if (fetch == route::ScriptFetch::Refused || pageOrigin.empty()) {
        g_debug("refused %s", uri ? uri : "");
        FailAsNetworkError(request, uri);
        return;
    }
    if (!routed.routeKey.empty()) routes_->NoteOrigin(view, origin);
    const Asker asker{
        std::string(routed.destination),
        std::string(routed.mode),
        std::string(routed.site),
        std::string(routed.origin),
        *original,
        page,
        pageOrigin,
        fetch == route::ScriptFetch::WithCookies ? Credentials::SiteCookies : Credentials::None};
    SoupMessageHeaders* engineHeaders = webkit_uri_scheme_request_get_http_headers(request);
    Fields sent = Outgoing(engineHeaders);
    // A reload that bypasses caches fetches anew, and the answer replaces the copy.
    const bool bypass = route::RequestBypassesCache(ReaderOf(engineHeaders));
    auto stored = bypass ? std::nullopt : cache_->Find(*original, asker.Whom(), ReaderOf(sent));
    if (stored && route::IsFresh(*stored, std::chrono::system_clock::now())) {
        g_debug("script %s: the program's copy, still fresh", original->c_str());
        Answer(request, asker, std::move(stored->script));
        return;
    }
    // A copy that has gone stale is asked after: the server answers 304 while it holds.
    if (stored) {
        for (auto& field : route::ConditionalHeaders(*stored)) sent.push_back(std::move(field));
    }
    FetchCookies cookies;
    if (asker.credentials == Credentials::SiteCookies) {
        WebKitCookieManager* manager = CookiesOf(view);
        cookies.headerFor = [manager, page = asker.page](const std::string& url,
                                                         std::function<void(std::string)> done) {
            CookieHeaderFor(manager, url, page, std::move(done));
        };
        cookies.store = [manager, page = asker.page](const std::string& url,
                                                     SoupMessageHeaders* answer,
                                                     std::function<void()> done) {
            StoreResponseCookies(manager, url, page, answer, std::move(done));
        };
    }
    // Shared: the callback is copied around.
    const auto held = std::make_shared<GRef<WebKitURISchemeRequest>>(
        GRef<WebKitURISchemeRequest>::Share(request));
    fetcher_.Fetch(*original, sent, std::move(cookies),
                   [self = shared_from_this(), held, asker, sent, stored](FetchAnswer answer) {
                       self->Fetched(held->get(), asker, sent, stored, std::move(answer));
                   });
}

void ScriptScheme::Fetched(WebKitURISchemeRequest* request, const Asker& asker, const Fields& sent,
                           const std::optional<route::StoredScript>& stored, FetchAnswer answer) {
    // A certificate the engine does not trust, or any other failure, fails the script as it
    // would have failed on its own.
    if (answer.error) {
        g_debug("script %s: %s", asker.original.c_str(), answer.error->message);
        const GOwnedPtr<GError, g_error_free> error(g_error_new(
            WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_FAILED, "%s", answer.error->message));
        webkit_uri_scheme_request_finish_error(request, error.get());
        return;
    }
    // The page never learns that the file came from elsewhere: it takes it as the original's.
    // A file of another origin may reach it so only where it would tell the page no more than
    // its own original would have.
    if (!route::RedirectKeepsItsStanding(asker.Request(), answer.url)) {
        g_message("script %s: refused, as it was redirected to %s, of another origin",
                  asker.original.c_str(), answer.url.c_str());
        FailAsNetworkError(request, webkit_uri_scheme_request_get_uri(request));
        return;
    }
    const auto received = std::chrono::system_clock::now();
    if (answer.status == 304 && stored) {
        g_debug("script %s: the program's copy, still good", asker.original.c_str());
        route::StoredScript kept =
            cache_->Revalidated(asker.original, asker.Whom(), ReaderOf(sent), *stored,
                                ReaderOf(answer.headers.get()), received);
        Answer(request, asker, std::move(kept.script));
        return;
    }
    CachedScript arrived{static_cast<int>(answer.status), {}, std::move(answer.body)};
    for (const char* name : KeptHeaders) {
        const char* value = soup_message_headers_get_one(answer.headers.get(), name);
        if (value) arrived.headers.emplace_back(name, value);
    }
    cache_->Keep(asker.original, asker.Whom(), ReaderOf(sent), arrived,
                 ReaderOf(answer.headers.get()), received);
    Answer(request, asker, std::move(arrived));
}

void ScriptScheme::Answer(WebKitURISchemeRequest* request, const Asker& asker,
                          CachedScript file) const {
    const std::string& original = asker.original;
    std::string resourcePolicy;
    for (const auto& [name, value] : file.headers) {
        if (g_ascii_strcasecmp(name.c_str(), ResourcePolicyHeader) == 0) resourcePolicy = value;
    }
    if (!route::ResourcePolicyAllows(resourcePolicy, asker.Request())) {
        g_debug("%s is not for the page that asked (%s)", original.c_str(), resourcePolicy.c_str());
        FailAsNetworkError(request, webkit_uri_scheme_request_get_uri(request));
        return;
    }
    auto body = std::make_unique<std::string>(std::move(file.body));
    if (auto engineText = spelling_.EngineText(*body)) {
        g_message("script %s spells the program's address: given the engine's spelling",
                  original.c_str());
        *body = std::move(*engineText);
    }
    const gint64 length = static_cast<gint64>(body->size());
    const char* data = body->data();
    const gsize size = body->size();
    auto bytes = GOwnedPtr<GBytes, g_bytes_unref>(g_bytes_new_with_free_func(
        data, size, [](gpointer owned) { delete static_cast<std::string*>(owned); },
        body.release()));
    auto stream = GRef<GInputStream>::Adopt(g_memory_input_stream_new_from_bytes(bytes.get()));
    auto response =
        GRef<WebKitURISchemeResponse>::Adopt(webkit_uri_scheme_response_new(stream.get(), length));

    webkit_uri_scheme_response_set_status(response.get(), file.status, nullptr);
    Headers headers(soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE));
    for (const auto& [name, value] : file.headers) {
        if (g_ascii_strcasecmp(name.c_str(), ResourcePolicyHeader) == 0) continue;
        soup_message_headers_replace(headers.get(), name.c_str(), value.c_str());
        if (g_ascii_strcasecmp(name.c_str(), "Content-Type") == 0) {
            webkit_uri_scheme_response_set_content_type(response.get(), value.c_str());
        }
    }
    // The routed address is of another origin than the page's own, so a module of the page's
    // own origin needs the server's leave to be used: the page's own origin had it before.
    if (route::InCorsMode(asker.Request()) && !asker.origin.empty() &&
        navigation::AddressOrigin(original) == asker.origin) {
        soup_message_headers_replace(headers.get(), "Access-Control-Allow-Origin",
                                     asker.origin.c_str());
        soup_message_headers_replace(headers.get(), "Access-Control-Allow-Credentials", "true");
    }
    webkit_uri_scheme_response_set_http_headers(response.get(), headers.release());
    webkit_uri_scheme_request_finish_with_response(request, response.get());
}

void request_cb(WebKitURISchemeRequest* request, gpointer data) {
    static_cast<std::shared_ptr<ScriptScheme>*>(data)->get()->Serve(request);
}

void Register(WebKitWebContext* context, const std::string& scheme,
              const std::shared_ptr<ScriptScheme>& handler) {
    auto data = std::make_unique<std::shared_ptr<ScriptScheme>>(handler);
    webkit_web_context_register_uri_scheme(context, scheme.c_str(), request_cb, data.release(),
                                           [](gpointer p) {
                                               std::unique_ptr<std::shared_ptr<ScriptScheme>>(
                                                   static_cast<std::shared_ptr<ScriptScheme>*>(p));
                                           });
    WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
    // As safe as the page's own scripts (no mixed content on an https page), and checked for
    // CORS like them.
    webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
}

}  // namespace

void ServeScriptSchemes(WebKitWebContext* context, std::shared_ptr<RoutedPages> routes,
                        const navigation::AddressSpelling& spelling,
                        std::shared_ptr<route::ScriptCache> cache, std::string hstsFile) {
    const route::ScriptSchemes schemes = routes->Schemes();
    const auto handler = std::make_shared<ScriptScheme>(std::move(routes), spelling,
                                                        std::move(cache), std::move(hstsFile));
    Register(context, schemes.http, handler);
    Register(context, schemes.https, handler);
}

}  // namespace browser::webkit
