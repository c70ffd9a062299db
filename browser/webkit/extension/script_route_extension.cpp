// The program's extension of the engine's web process. It sends every script file a page asks
// for through the program's own schemes, whose handler in the program gives the file the
// engine's spelling of the program's refused address, as the navigation script does for the
// page's inline code. Script files never pass through the page before they run, so this is the
// one place where the program can see them. Everything else a page asks for goes its way.
//
// The program hands the extension its schemes when the web process starts; an extension that
// gets nothing it can read routes nothing.

#include <webkit2/webkit-web-extension.h>

#include <memory>
#include <optional>
#include <string>

#include "browser/navigation/script_route.h"

namespace {

using browser::navigation::ScriptSchemes;

// What the engine calls the destination of a request for a script file of a page (classic or
// module, static or dynamic import, preloaded or not). Workers' scripts cannot navigate the
// page and keep their way.
bool IsScriptRequest(WebKitURIRequest* request) {
    SoupMessageHeaders* headers = webkit_uri_request_get_http_headers(request);
    const char* destination =
        headers ? soup_message_headers_get_one(headers, "Sec-Fetch-Dest") : nullptr;
    return destination && g_ascii_strcasecmp(destination, "script") == 0;
}

gboolean send_request_cb(WebKitWebPage*, WebKitURIRequest* request, WebKitURIResponse*,
                         gpointer data) {
    const auto& schemes = *static_cast<const ScriptSchemes*>(data);
    const char* uri = webkit_uri_request_get_uri(request);
    if (!uri || !IsScriptRequest(request)) return FALSE;
    // A module's imports resolve against the routed address and are on their way already.
    if (const auto routed = browser::navigation::RoutedAddress(uri, schemes)) {
        webkit_uri_request_set_uri(request, routed->c_str());
    }
    return FALSE;
}

void page_created_cb(WebKitWebExtension*, WebKitWebPage* page, gpointer data) {
    g_signal_connect(page, "send-request", G_CALLBACK(send_request_cb), data);
}

std::optional<ScriptSchemes> ReadSchemes(const GVariant* data) {
    auto* variant = const_cast<GVariant*>(data);
    if (!variant || !g_variant_is_of_type(variant, G_VARIANT_TYPE("(ss)"))) return std::nullopt;
    const char* http = nullptr;
    const char* https = nullptr;
    g_variant_get(variant, "(&s&s)", &http, &https);
    return ScriptSchemes{http, https};
}

}  // namespace

extern "C" G_MODULE_EXPORT void webkit_web_extension_initialize_with_user_data(
    WebKitWebExtension* extension, const GVariant* data) {
    auto schemes = ReadSchemes(data);
    if (!schemes) {
        g_warning("the program's web extension got no script schemes: script files keep their way");
        return;
    }
    // The schemes live as long as the extension, which lives as long as the process.
    auto owned = std::make_unique<ScriptSchemes>(std::move(*schemes));
    ScriptSchemes* route = owned.get();
    g_object_set_data_full(
        G_OBJECT(extension), "tessarin-script-schemes", owned.release(),
        [](gpointer p) { std::unique_ptr<ScriptSchemes>(static_cast<ScriptSchemes*>(p)); });
    g_signal_connect(extension, "page-created", G_CALLBACK(page_created_cb), route);
}
