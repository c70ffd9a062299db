#include "browser/webkit/script_scheme.h"

#include <glib/gstdio.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "browser/webkit/engine_fetch.h"
#include "browser/webkit/navigation/address_origin.h"
#include "browser/webkit/route/script_cache.h"
#include "glib/gobject_ptr.h"

namespace browser::webkit {

using glib::GOwnedPtr;
using glib::GRef;
using glib::GUniquePtr;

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

// Who asked for a routed file, as far as the answer depends on it.
struct Asker {
    std::string destination;
    std::string mode;
    std::string site;
    std::string origin;
    std::string original;

    route::RoutedRequest Request() const {
        return {.destination = destination,
                .mode = mode,
                .site = site,
                .origin = origin,
                .original = original};
    }
};

class ScriptScheme : public std::enable_shared_from_this<ScriptScheme> {
  public:
    ScriptScheme(std::shared_ptr<RoutedPages> routes, const navigation::AddressSpelling& spelling,
                 std::shared_ptr<route::ScriptCache> cache)
        : routes_(std::move(routes)), spelling_(spelling), cache_(std::move(cache)) {}
    ~ScriptScheme() {
        if (!directory_.empty()) g_rmdir(directory_.c_str());
    }
    ScriptScheme(const ScriptScheme&) = delete;
    ScriptScheme& operator=(const ScriptScheme&) = delete;

    void Serve(WebKitURISchemeRequest* request);

  private:
    const std::string& Directory();
    // A download of `url` with the page's cookies, or with none.
    GRef<WebKitDownload> Download(WebKitWebView* view, const std::string& url,
                                  Credentials credentials);
    // The server's answer as the program keeps and serves it; kept while the server lets it.
    CachedScript Arrived(const std::string& original, const route::CacheKey& whom,
                         const FetchedFile& file);
    void Answer(WebKitURISchemeRequest* request, const std::string& original, const Asker& asker,
                const CachedScript& file) const;

    std::shared_ptr<RoutedPages> routes_;
    navigation::AddressSpelling spelling_;
    std::shared_ptr<route::ScriptCache> cache_;
    // Where fetches land for a moment; made when the first one comes.
    std::string directory_;
    // A session without cookies or any other stored data, for the fetches a browser would make
    // without the site's cookies; started when the first one comes.
    GRef<WebKitWebContext> withoutCookies_;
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

const std::string& ScriptScheme::Directory() {
    if (directory_.empty()) {
        const GUniquePtr<char> made(g_dir_make_tmp("tessarin-scripts-XXXXXX", nullptr));
        if (made) directory_ = made.get();
    }
    return directory_;
}

GRef<WebKitDownload> ScriptScheme::Download(WebKitWebView* view, const std::string& url,
                                            Credentials credentials) {
    if (credentials == Credentials::SiteCookies) {
        return GRef<WebKitDownload>::Adopt(webkit_web_view_download_uri(view, url.c_str()));
    }
    if (!withoutCookies_) {
        withoutCookies_ = GRef<WebKitWebContext>::Adopt(webkit_web_context_new_ephemeral());
        webkit_website_data_manager_set_tls_errors_policy(
            webkit_web_context_get_website_data_manager(withoutCookies_.get()),
            WEBKIT_TLS_ERRORS_POLICY_FAIL);
    }
    return GRef<WebKitDownload>::Adopt(
        webkit_web_context_download_uri(withoutCookies_.get(), url.c_str()));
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
    if (fetch == route::ScriptFetch::Refused || Directory().empty()) {
        g_debug("refused %s", uri ? uri : "");
        FailAsNetworkError(request, uri);
        return;
    }
    if (!routed.routeKey.empty()) routes_->NoteOrigin(view, origin);
    const Credentials credentials =
        fetch == route::ScriptFetch::WithCookies ? Credentials::SiteCookies : Credentials::None;
    const Asker asker{std::string(routed.destination), std::string(routed.mode),
                      std::string(routed.site), std::string(routed.origin), *original};
    const auto now = route::ScriptCache::Clock::now();
    // A reload that bypasses caches fetches anew, and the answer replaces the copy.
    const bool bypass =
        route::RequestBypassesCache(ReaderOf(webkit_uri_scheme_request_get_http_headers(request)));
    // As a browser keeps its cache apart per site, by the page the launcher shows.
    const char* page = webkit_web_view_get_uri(view);
    const std::string pageOrigin = navigation::AddressOrigin(page ? page : "");
    if (const CachedScript* kept =
            bypass ? nullptr : cache_->Find(*original, {credentials, pageOrigin}, now)) {
        g_debug("script %s: the program's copy, still fresh", original->c_str());
        Answer(request, *original, asker, *kept);
        return;
    }
    // Shared: the callback is copied around.
    const auto held = std::make_shared<GRef<WebKitURISchemeRequest>>(
        GRef<WebKitURISchemeRequest>::Share(request));
    FetchThroughEngine(Download(view, *original, credentials), Directory(),
                       [self = shared_from_this(), held, url = *original, credentials, pageOrigin,
                        asker](FetchedFile file) {
                           // A certificate the engine does not trust, or any other failure,
                           // fails the script as it would have failed on its own.
                           if (file.error) {
                               webkit_uri_scheme_request_finish_error(held->get(),
                                                                      file.error.get());
                               return;
                           }
                           self->Answer(held->get(), url, asker,
                                        self->Arrived(url, {credentials, pageOrigin}, file));
                       });
}

CachedScript ScriptScheme::Arrived(const std::string& original, const route::CacheKey& whom,
                                   const FetchedFile& file) {
    WebKitURIResponse* served = file.response.get();
    const guint status = served ? webkit_uri_response_get_status_code(served) : 200;
    CachedScript arrived{static_cast<int>(status ? status : 200), {}, file.body};
    SoupMessageHeaders* sent = served ? webkit_uri_response_get_http_headers(served) : nullptr;
    for (const char* name : KeptHeaders) {
        const char* value = sent ? soup_message_headers_get_one(sent, name) : nullptr;
        if (value) arrived.headers.emplace_back(name, value);
    }
    const auto freshFor =
        route::FreshnessLifetime(arrived.status, ReaderOf(sent), std::chrono::system_clock::now());
    cache_->Keep(original, whom, arrived, freshFor, route::ScriptCache::Clock::now());
    return arrived;
}

void ScriptScheme::Answer(WebKitURISchemeRequest* request, const std::string& original,
                          const Asker& asker, const CachedScript& file) const {
    std::string resourcePolicy;
    for (const auto& [name, value] : file.headers) {
        if (g_ascii_strcasecmp(name.c_str(), ResourcePolicyHeader) == 0) resourcePolicy = value;
    }
    if (!route::ResourcePolicyAllows(resourcePolicy, asker.Request())) {
        g_debug("%s is not for the page that asked (%s)", original.c_str(), resourcePolicy.c_str());
        FailAsNetworkError(request, webkit_uri_scheme_request_get_uri(request));
        return;
    }
    std::string body = file.body;
    if (auto engineText = spelling_.EngineText(body)) {
        g_message("script %s spells the program's address: given the engine's spelling",
                  original.c_str());
        body = std::move(*engineText);
    }
    const gint64 length = static_cast<gint64>(body.size());
    auto bytes = GOwnedPtr<GBytes, g_bytes_unref>(g_bytes_new(body.data(), body.size()));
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
                        std::shared_ptr<route::ScriptCache> cache) {
    const route::ScriptSchemes schemes = routes->Schemes();
    const auto handler =
        std::make_shared<ScriptScheme>(std::move(routes), spelling, std::move(cache));
    Register(context, schemes.http, handler);
    Register(context, schemes.https, handler);
}

}  // namespace browser::webkit
