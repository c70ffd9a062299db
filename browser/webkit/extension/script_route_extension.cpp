// The program's extension of the engine's web process. In the pages the program names, it sends
// every script file a page asks for through the program's own schemes, whose handler in the
// program gives the file the engine's spelling of the program's refused address, as the
// navigation script does for the page's inline code. Script files never pass through the page
// before they run, so this is the one place where the program can see them. Everything else
// goes its way, and so does everything in the pages the program does not name.
//
// The schemes are sealed: their handler serves only requests that carry the run's route key,
// which the program hands to the extension alone and which the extension adds to what it routes.
// A page can neither set that header on a script request nor read it.
//
// The program hands the extension the key, its schemes and the routed pages when the web process
// starts, and tells it of pages that are routed or no longer are by a message of its own. An
// extension that gets nothing it can read routes nothing.
//
// In every web process it also keeps the memory watch that ends a page at its limit.

#include <webkit2/webkit-web-extension.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "browser/webkit/engine/memory_limits.h"
#include "browser/webkit/extension/memory_watch.h"
#include "browser/webkit/route/script_route.h"

namespace {

using browser::route::ScriptSchemes;

struct Route {
    std::string key;
    ScriptSchemes schemes;
    std::set<std::uint64_t> pages;
};

const char* HeaderOf(SoupMessageHeaders* headers, const char* name) {
    return headers ? soup_message_headers_get_one(headers, name) : nullptr;
}

// What the engine calls the destination of a request for a script file of a page (classic or
// module, static or dynamic import, preloaded or not). Workers' scripts cannot navigate the
// page and keep their way.
bool IsScriptRequest(SoupMessageHeaders* headers) {
    const char* destination = HeaderOf(headers, "Sec-Fetch-Dest");
    return destination && g_ascii_strcasecmp(destination, "script") == 0;
}

gboolean send_request_cb(WebKitWebPage* page, WebKitURIRequest* request, WebKitURIResponse*,
                         gpointer data) {
    const auto& route = *static_cast<const Route*>(data);
    if (!route.pages.contains(webkit_web_page_get_id(page))) return FALSE;
    const char* uri = webkit_uri_request_get_uri(request);
    // Only a request of the web has headers; the imports of a routed module, which resolve
    // against its routed address, are the handler's to judge.
    SoupMessageHeaders* headers = webkit_uri_request_get_http_headers(request);
    if (!uri || !headers || !IsScriptRequest(headers)) return FALSE;
    const auto routed = browser::route::RoutedAddress(uri, route.schemes);
    if (!routed) return FALSE;
    webkit_uri_request_set_uri(request, routed->c_str());
    soup_message_headers_replace(headers, browser::route::RouteKeyHeader, route.key.c_str());
    return FALSE;
}

void page_created_cb(WebKitWebExtension*, WebKitWebPage* page, gpointer data) {
    g_signal_connect(page, "send-request", G_CALLBACK(send_request_cb), data);
}

gboolean user_message_received_cb(WebKitWebExtension*, WebKitUserMessage* message, gpointer data) {
    auto& route = *static_cast<Route*>(data);
    if (g_strcmp0(webkit_user_message_get_name(message), browser::route::RouteMessage) != 0)
        return FALSE;
    GVariant* parameters = webkit_user_message_get_parameters(message);
    if (!parameters || !g_variant_is_of_type(parameters, G_VARIANT_TYPE("(tb)"))) return TRUE;
    guint64 page = 0;
    gboolean routed = FALSE;
    g_variant_get(parameters, "(tb)", &page, &routed);
    if (routed) {
        route.pages.insert(page);
    } else {
        route.pages.erase(page);
    }
    return TRUE;
}

std::optional<Route> ReadRoute(const GVariant* data) {
    auto* variant = const_cast<GVariant*>(data);
    if (!variant || !g_variant_is_of_type(variant, G_VARIANT_TYPE("(sssat)"))) return std::nullopt;
    const char* key = nullptr;
    const char* http = nullptr;
    const char* https = nullptr;
    GVariantIter* pages = nullptr;
    g_variant_get(variant, "(&s&s&sat)", &key, &http, &https, &pages);
    Route route{key, {http, https}, {}};
    guint64 page = 0;
    while (g_variant_iter_next(pages, "t", &page)) route.pages.insert(page);
    g_variant_iter_free(pages);
    if (route.key.empty()) return std::nullopt;
    return route;
}

}  // namespace

extern "C" G_MODULE_EXPORT void webkit_web_extension_initialize_with_user_data(
    WebKitWebExtension* extension, const GVariant* data) {
    // Every web process, routed or not, ends at the limit the engine's own watch keeps.
    browser::webkit::WatchMemory(
        browser::engine::MemoryLimitsFor(browser::engine::MachineMemoryMiB()).limitMiB);
    auto route = ReadRoute(data);
    if (!route) {
        g_warning("the program's web extension got no script route: script files keep their way");
        return;
    }
    // The route lives as long as the extension, which lives as long as the process.
    auto owned = std::make_unique<Route>(std::move(*route));
    Route* shared = owned.get();
    g_object_set_data_full(G_OBJECT(extension), "tessarin-script-route", owned.release(),
                           [](gpointer p) { std::unique_ptr<Route>(static_cast<Route*>(p)); });
    g_signal_connect(extension, "page-created", G_CALLBACK(page_created_cb), shared);
    g_signal_connect(extension, "user-message-received", G_CALLBACK(user_message_received_cb),
                     shared);
}
