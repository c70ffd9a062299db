#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace browser::navigation {

// The scheme of an address in lower case: what stands before its first ":" when that is a
// letter followed by letters, digits, "+", "-" and "."; nothing otherwise. GLib's
// g_uri_peek_scheme reads it the same way but interns every scheme it is shown for good, and
// pages choose the addresses: a page that makes up ever new schemes would grow the program (or
// its web process) for as long as it runs.
std::optional<std::string> AddressScheme(std::string_view address);

// The origin of a web address as a request's Origin header names it ("http://host:port", the
// port only where it is not the scheme's own); empty for an address without a host.
std::string AddressOrigin(std::string_view address);

}  // namespace browser::navigation
