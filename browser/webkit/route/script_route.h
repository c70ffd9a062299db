#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "browser/navigation/own_addresses.h"

// Script files reach a page through schemes of the program's own, one for each web scheme, so
// that the program can give them the engine's spelling of its refused address as it does the
// page's inline code. The routed address is the original one under the program's scheme: the
// host, port, path and query stay, so that addresses a module resolves against its own (its
// imports, import.meta.url) stay within the route and can be mapped back.
namespace browser::route {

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
// Whether an address has one of the schemes, in any letter case.
bool IsRoutedAddress(std::string_view address, const ScriptSchemes& schemes);

// What the program keeps to itself in the WebKit backend: its own address, and the route's
// schemes, to which no page, frame or window goes, since they serve script files, and only to
// the program's extension.
navigation::OwnAddresses OwnAddressesOf(std::string programScheme, const ScriptSchemes& schemes);

// The request header by which the extension marks what it routed. Its value is the run's route
// key, which the program makes anew at every start and hands only to the extension: a page can
// neither set a request header of this name on a script request nor read one.
inline constexpr const char* RouteKeyHeader = "X-Tessarin-Route";

// The program's message to its extension that a page is routed or no longer is: (tb), the
// page's id and whether it is.
inline constexpr const char* RouteMessage = "tessarin-route";

// A request that reached the program's schemes, as the engine describes it.
struct RoutedRequest {
    std::string_view method = {};
    // The route header's value; empty without one.
    std::string_view routeKey = {};
    // The fetch metadata the engine gave the original request (Sec-Fetch-Dest, -Mode, -Site)
    // and its Origin header.
    std::string_view destination = {};
    std::string_view mode = {};
    std::string_view site = {};
    std::string_view origin = {};
    // The address the request stands for (OriginalAddress).
    std::string_view original = {};
};

// How the program fetches a routed script file: as a browser would for the page that asked, or
// not at all.
enum class ScriptFetch {
    // Not the extension's, not a script file, or not a GET: a network error.
    Refused,
    // With the cookies that a browser sends with it from the page (by their SameSite rule).
    WithCookies,
    // Without cookies: a module, or a file asked for with CORS, of another origin.
    WithoutCookies,
};

// What the extension routed carries the route key and the engine's fetch metadata. A request of
// the program's own scheme (the imports of a routed module) carries neither, and is served only
// where `originRouted`: the page has had script files of the original's origin routed.
ScriptFetch DecideScriptFetch(const RoutedRequest& request, std::string_view routeKey,
                              bool originRouted);

// Whether the page may read the answer in full where the server lets it (a request in CORS mode,
// such as a module's). Without fetch metadata, that is a request that carries an Origin.
bool InCorsMode(const RoutedRequest& request);

// Whether the file that a request for the original got at `final`, after redirects, may be
// given to the page as the original's. The page sees only the routed address, so a file of
// another origin would be taken with the original's standing: the errors of a file of the
// page's own origin in full, a resource policy checked against the original, the leave to read
// it that the program gives a module of the page's own origin. So only a classic script file of
// another site than the page's may have come from another origin.
bool RedirectKeepsItsStanding(const RoutedRequest& request, std::string_view final);

// Whether a file served with this Cross-Origin-Resource-Policy (empty: none) may reach the page
// that asked, as a browser decides it for a script file.
bool ResourcePolicyAllows(std::string_view policy, const RoutedRequest& request);

}  // namespace browser::route
