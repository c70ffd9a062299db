/*
 * Parses an address with GLib and puts together again only its scheme, host and port, the first
 * two in lower case, so that two origins can be compared as plain strings. An address that does
 * not parse gives an empty string, as one without a host does.
 */
#include "browser/webkit/navigation/address_origin.h"

#include <glib.h>

#include "glib/gobject_ptr.h"
#include "text/ascii_text.h"

namespace browser::navigation {

std::string AddressOrigin(std::string_view address) {
    const std::string text(address);
    const glib::GOwnedPtr<GUri, g_uri_unref> owned(
        g_uri_parse(text.c_str(), G_URI_FLAGS_SCHEME_NORMALIZE, nullptr));
    GUri* uri = owned.get();
    if (!uri) return {};
    std::string origin;
    if (const char* host = g_uri_get_host(uri); host && *host) {
        const std::string scheme = text::AsciiLower(g_uri_get_scheme(uri));
        origin = scheme + "://" + text::AsciiLower(host);
        // An Origin header leaves out the scheme's own port, which GLib fills in.
        const int port = g_uri_get_port(uri);
        const int own = scheme == "http" ? 80 : scheme == "https" ? 443 : -1;
        if (port >= 0 && port != own) origin += ":" + std::to_string(port);
    }
    return origin;
}

}  // namespace browser::navigation
