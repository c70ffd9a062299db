/*
 * Maps web addresses to the program's script schemes and back, and works out an address's origin.
 * Both directions swap the scheme through WithScheme and leave the rest untouched, so a routed
 * address can be turned back without any record of it.
 */
#include "browser/navigation/script_route.h"

#include <glib.h>

#include "browser/navigation/address_scheme.h"
#include "browser/navigation/ascii_text.h"
#include "platform/gtk/gobject_ptr.h"

namespace browser::navigation {

namespace {

// The address with its scheme replaced; nothing unless its scheme is `from`, in any case.
std::optional<std::string> WithScheme(std::string_view address, std::string_view from,
                                      std::string_view to) {
    // The scheme read from the address is in lower case, so `from` has to be too; that is why
    // ScriptSchemesOf lowers the program's name.
    if (AddressScheme(address) != from) return std::nullopt;
    return std::string(to) + std::string(address.substr(from.size()));
}

}  // namespace

ScriptSchemes ScriptSchemesOf(std::string_view programName) {
    const std::string name = AsciiLower(programName);
    return {name + "-http", name + "-https"};
}

std::optional<std::string> RoutedAddress(std::string_view address, const ScriptSchemes& schemes) {
    if (auto routed = WithScheme(address, "http", schemes.http)) return routed;
    return WithScheme(address, "https", schemes.https);
}

std::optional<std::string> OriginalAddress(std::string_view routed, const ScriptSchemes& schemes) {
    if (auto original = WithScheme(routed, schemes.http, "http")) return original;
    return WithScheme(routed, schemes.https, "https");
}

std::string AddressOrigin(std::string_view address) {
    const std::string text(address);
    const platform::gtk::GOwnedPtr<GUri, g_uri_unref> owned(
        g_uri_parse(text.c_str(), G_URI_FLAGS_SCHEME_NORMALIZE, nullptr));
    GUri* uri = owned.get();
    // An address GLib cannot parse gives the same empty answer as one without a host.
    if (!uri) return {};
    std::string origin;
    if (const char* host = g_uri_get_host(uri); host && *host) {
        const std::string scheme = AsciiLower(g_uri_get_scheme(uri));
        origin = scheme + "://" + AsciiLower(host);
        // An Origin header leaves out the scheme's own port, which GLib fills in.
        const int port = g_uri_get_port(uri);
        const int own = scheme == "http" ? 80 : scheme == "https" ? 443 : -1;
        if (port >= 0 && port != own) origin += ":" + std::to_string(port);
    }
    return origin;
}

}  // namespace browser::navigation
