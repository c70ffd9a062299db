#include "browser/webkit/route/script_route.h"

#include "browser/navigation/address_scheme.h"
#include "browser/webkit/navigation/address_origin.h"
#include "text/ascii_text.h"

namespace browser::route {

namespace {

// The address with its scheme replaced; nothing unless its scheme is `from`, in any case.
std::optional<std::string> WithScheme(std::string_view address, std::string_view from,
                                      std::string_view to) {
    if (navigation::AddressScheme(address) != from) return std::nullopt;
    return std::string(to) + std::string(address.substr(from.size()));
}

}  // namespace

ScriptSchemes ScriptSchemesOf(std::string_view programName) {
    const std::string name = text::AsciiLower(programName);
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

bool IsRoutedAddress(std::string_view address, const ScriptSchemes& schemes) {
    return OriginalAddress(address, schemes).has_value();
}

navigation::OwnAddresses OwnAddressesOf(std::string programScheme, const ScriptSchemes& schemes) {
    return {.programScheme = std::move(programScheme), .schemes = {schemes.http, schemes.https}};
}

namespace {

// Compares every byte, so that how long a wrong key takes tells nothing of the right one.
bool SameKey(std::string_view given, std::string_view key) {
    if (given.size() != key.size()) return false;
    unsigned char difference = 0;
    for (std::size_t i = 0; i < key.size(); ++i) {
        difference |= static_cast<unsigned char>(given[i] ^ key[i]);
    }
    return difference == 0;
}

// How the page that asked stands to the file's site.
enum class Relation { SameOrigin, SameSite, CrossSite };

// The engine gives requests of its own web schemes their fetch metadata, but not those a page
// makes of the program's schemes itself, such as the imports of a routed module, which resolve
// against its routed address.
bool HasFetchMetadata(const RoutedRequest& request) {
    return !request.destination.empty() || !request.mode.empty() || !request.site.empty();
}

Relation RelationOf(const RoutedRequest& request) {
    if (InCorsMode(request) || !HasFetchMetadata(request)) {
        const std::string origin = navigation::AddressOrigin(request.original);
        return !request.origin.empty() && request.origin == origin ? Relation::SameOrigin
                                                                   : Relation::CrossSite;
    }
    if (request.site == "same-origin") return Relation::SameOrigin;
    if (request.site == "same-site") return Relation::SameSite;
    return Relation::CrossSite;
}

}  // namespace

bool InCorsMode(const RoutedRequest& request) {
    return HasFetchMetadata(request) ? request.mode == "cors" : !request.origin.empty();
}

ScriptFetch DecideScriptFetch(const RoutedRequest& request, std::string_view routeKey,
                              bool originRouted) {
    if (request.method != "GET" || navigation::AddressOrigin(request.original).empty())
        return ScriptFetch::Refused;
    if (HasFetchMetadata(request) || !request.routeKey.empty()) {
        // What the extension routed from a web address: a script file, by the engine's word.
        if (routeKey.empty() || !SameKey(request.routeKey, routeKey)) return ScriptFetch::Refused;
        if (request.destination != "script") return ScriptFetch::Refused;
        if (request.mode != "cors" && request.mode != "no-cors") return ScriptFetch::Refused;
    } else if (!originRouted) {
        // An address of the program's scheme, which only the extension's own requests have
        // headers on: a module's imports resolve against its routed address. The page itself may
        // write such an address too, but is given nothing of an origin it has had no script
        // file of, and no more than the engine's rules give it for that origin's own address.
        return ScriptFetch::Refused;
    }
    // A module, or a script file the page asked for with CORS, goes with cookies only to the
    // page's own origin; a classic script file with those of the site's cookies that a browser
    // sends to it from this page (the cookie rules decide which).
    // What the page asks of the schemes itself (no fetch metadata) goes with cookies only to its
    // own origin, as before.
    const bool ownOriginOnly = InCorsMode(request) || !HasFetchMetadata(request);
    if (ownOriginOnly && RelationOf(request) != Relation::SameOrigin)
        return ScriptFetch::WithoutCookies;
    return ScriptFetch::WithCookies;
}

bool RedirectKeepsItsStanding(const RoutedRequest& request, std::string_view final) {
    if (navigation::AddressOrigin(final) == navigation::AddressOrigin(request.original))
        return true;
    // A classic script file of another site than the page's stays muted, and under a resource
    // policy that other sites may take; anything else would gain from the original's standing.
    return !InCorsMode(request) && HasFetchMetadata(request) &&
           RelationOf(request) == Relation::CrossSite;
}

bool ResourcePolicyAllows(std::string_view policy, const RoutedRequest& request) {
    // A file the page may read in full (CORS) is the server's to allow by its CORS headers.
    if (InCorsMode(request)) return true;
    const std::string value = text::AsciiLower(policy);
    const Relation relation = RelationOf(request);
    if (value == "same-origin") return relation == Relation::SameOrigin;
    if (value == "same-site") return relation != Relation::CrossSite;
    return true;
}

}  // namespace browser::route
