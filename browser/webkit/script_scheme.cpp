#include "browser/webkit/script_scheme.h"

#include <glib/gstdio.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "browser/navigation/script_cache.h"
#include "browser/webkit/engine_fetch.h"
#include "platform/gtk/gobject_ptr.h"

namespace browser::webkit {

using platform::gtk::GOwnedPtr;
using platform::gtk::GRef;
using platform::gtk::GUniquePtr;

namespace {

using Headers = GOwnedPtr<SoupMessageHeaders, soup_message_headers_unref>;
using navigation::CachedScript;

// Response headers of the server's that the page's checks of a script read. The CORS ones
// decide, as before, whether a page may use a script it fetched across origins.
constexpr const char* KeptHeaders[] = {
    "Content-Type",
    "X-Content-Type-Options",
    "Access-Control-Allow-Origin",
    "Access-Control-Allow-Credentials",
    "Timing-Allow-Origin",
};

class ScriptScheme : public std::enable_shared_from_this<ScriptScheme> {
  public:
    ScriptScheme(const navigation::ScriptSchemes& schemes,
                 const navigation::AddressSpelling& spelling,
                 std::shared_ptr<navigation::ScriptCache> cache)
        : schemes_(schemes), spelling_(spelling), cache_(std::move(cache)) {}
    ~ScriptScheme() {
        if (!directory_.empty()) g_rmdir(directory_.c_str());
    }
    ScriptScheme(const ScriptScheme&) = delete;
    ScriptScheme& operator=(const ScriptScheme&) = delete;

    void Serve(WebKitURISchemeRequest* request);

  private:
    const std::string& Directory();
    // The server's answer as the program keeps and serves it; kept while the server lets it.
    CachedScript Arrived(const std::string& original, const FetchedFile& file);
    void Answer(WebKitURISchemeRequest* request, const std::string& original,
                const std::string& requestOrigin, bool script, const CachedScript& file) const;

    navigation::ScriptSchemes schemes_;
    navigation::AddressSpelling spelling_;
    std::shared_ptr<navigation::ScriptCache> cache_;
    // Where fetches land for a moment; made when the first one comes.
    std::string directory_;
};

const char* HeaderOf(WebKitURISchemeRequest* request, const char* name) {
    SoupMessageHeaders* headers = webkit_uri_scheme_request_get_http_headers(request);
    return headers ? soup_message_headers_get_one(headers, name) : nullptr;
}

// Every line of a header, as one list.
navigation::HeaderOf ReaderOf(SoupMessageHeaders* headers) {
    return [headers](std::string_view name) -> std::optional<std::string> {
        const std::string key(name);
        const char* value = headers ? soup_message_headers_get_list(headers, key.c_str()) : nullptr;
        if (!value) return std::nullopt;
        return std::string(value);
    };
}

const std::string& ScriptScheme::Directory() {
    if (directory_.empty()) {
        const GUniquePtr<char> made(g_dir_make_tmp("tessarin-scripts-XXXXXX", nullptr));
        if (made) directory_ = made.get();
    }
    return directory_;
}

void ScriptScheme::Serve(WebKitURISchemeRequest* request) {
    const char* uri = webkit_uri_scheme_request_get_uri(request);
    const auto original = navigation::OriginalAddress(uri ? uri : "", schemes_);
    WebKitWebView* view = webkit_uri_scheme_request_get_web_view(request);
    const char* method = webkit_uri_scheme_request_get_http_method(request);
    const bool get = !method || g_ascii_strcasecmp(method, "GET") == 0;
    if (!original || !view || !get || Directory().empty()) {
        const GOwnedPtr<GError, g_error_free> error(g_error_new(
            WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_FAILED, "cannot fetch %s", uri ? uri : ""));
        webkit_uri_scheme_request_finish_error(request, error.get());
        return;
    }
    const char* origin = HeaderOf(request, "Origin");
    const char* destination = HeaderOf(request, "Sec-Fetch-Dest");
    // Only script files get the engine's spelling; anything else a module fetches relative to
    // its own address arrives as it is.
    const bool script = !destination || g_ascii_strcasecmp(destination, "script") == 0;
    const std::string requestOrigin = origin ? origin : "";
    const auto now = navigation::ScriptCache::Clock::now();
    // A reload that bypasses caches fetches anew, and the answer replaces the copy.
    const bool bypass = navigation::RequestBypassesCache(
        ReaderOf(webkit_uri_scheme_request_get_http_headers(request)));
    if (const CachedScript* kept = bypass ? nullptr : cache_->Find(*original, now)) {
        g_debug("script %s: the program's copy, still fresh", original->c_str());
        Answer(request, *original, requestOrigin, script, *kept);
        return;
    }
    // Shared: the callback is copied around.
    const auto held = std::make_shared<GRef<WebKitURISchemeRequest>>(
        GRef<WebKitURISchemeRequest>::Share(request));
    FetchThroughEngine(
        view, *original, Directory(),
        [self = shared_from_this(), held, url = *original, requestOrigin,
         script](FetchedFile file) {
            // A certificate the engine does not trust, or any other failure,
            // fails the script as it would have failed on its own.
            if (file.error) {
                webkit_uri_scheme_request_finish_error(held->get(), file.error.get());
                return;
            }
            self->Answer(held->get(), url, requestOrigin, script, self->Arrived(url, file));
        });
}

CachedScript ScriptScheme::Arrived(const std::string& original, const FetchedFile& file) {
    WebKitURIResponse* served = file.response.get();
    const guint status = served ? webkit_uri_response_get_status_code(served) : 200;
    CachedScript arrived{static_cast<int>(status ? status : 200), {}, file.body};
    SoupMessageHeaders* sent = served ? webkit_uri_response_get_http_headers(served) : nullptr;
    for (const char* name : KeptHeaders) {
        const char* value = sent ? soup_message_headers_get_one(sent, name) : nullptr;
        if (value) arrived.headers.emplace_back(name, value);
    }
    const auto freshFor = navigation::FreshnessLifetime(arrived.status, ReaderOf(sent),
                                                        std::chrono::system_clock::now());
    cache_->Keep(original, arrived, freshFor, navigation::ScriptCache::Clock::now());
    return arrived;
}

void ScriptScheme::Answer(WebKitURISchemeRequest* request, const std::string& original,
                          const std::string& requestOrigin, bool script,
                          const CachedScript& file) const {
    std::string body = file.body;
    if (script) {
        if (auto engineText = spelling_.EngineText(body)) {
            g_message("script %s spells the program's address: given the engine's spelling",
                      original.c_str());
            body = std::move(*engineText);
        }
    }
    const gint64 length = static_cast<gint64>(body.size());
    auto bytes = GOwnedPtr<GBytes, g_bytes_unref>(g_bytes_new(body.data(), body.size()));
    auto stream = GRef<GInputStream>::Adopt(g_memory_input_stream_new_from_bytes(bytes.get()));
    auto response =
        GRef<WebKitURISchemeResponse>::Adopt(webkit_uri_scheme_response_new(stream.get(), length));

    webkit_uri_scheme_response_set_status(response.get(), file.status, nullptr);
    Headers headers(soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE));
    for (const auto& [name, value] : file.headers) {
        soup_message_headers_replace(headers.get(), name.c_str(), value.c_str());
        if (g_ascii_strcasecmp(name.c_str(), "Content-Type") == 0) {
            webkit_uri_scheme_response_set_content_type(response.get(), value.c_str());
        }
    }
    // The routed address is of another origin than the page's own, so a script the page asked
    // for in CORS mode (a module) needs the server's leave: the page's own origin had it before.
    if (!requestOrigin.empty() && navigation::AddressOrigin(original) == requestOrigin) {
        soup_message_headers_replace(headers.get(), "Access-Control-Allow-Origin",
                                     requestOrigin.c_str());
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

void ServeScriptSchemes(WebKitWebContext* context, const navigation::ScriptSchemes& schemes,
                        const navigation::AddressSpelling& spelling,
                        std::shared_ptr<navigation::ScriptCache> cache) {
    const auto handler = std::make_shared<ScriptScheme>(schemes, spelling, std::move(cache));
    Register(context, schemes.http, handler);
    Register(context, schemes.https, handler);
}

}  // namespace browser::webkit
