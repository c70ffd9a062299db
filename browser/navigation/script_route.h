#pragma once

#include <optional>
#include <string>
#include <string_view>

// Script files reach a page through schemes of the program's own, one for each web scheme, so
// that the program can give them the engine's spelling of its refused address as it does the
// page's inline code. The routed address is the original one under the program's scheme: the
// host, port, path and query stay, so that addresses a module resolves against its own (its
// imports, import.meta.url) stay within the route and can be mapped back.
namespace browser::navigation {

struct ScriptSchemes {
    std::string http;
    std::string https;
};

// The schemes of a program named `programName` ("name-http", "name-https"), in lower case.
ScriptSchemes ScriptSchemesOf(std::string_view programName);

// The routed address of an http or https address; nothing for any other.
std::optional<std::string> RoutedAddress(std::string_view address, const ScriptSchemes& schemes);
// The original address of a routed one; nothing for any other.
std::optional<std::string> OriginalAddress(std::string_view routed, const ScriptSchemes& schemes);

// The origin of a web address as a request's Origin header names it ("http://host:port", the
// port only where it is not the scheme's own); empty for an address without a host.
std::string AddressOrigin(std::string_view address);

}  // namespace browser::navigation
