#include "browser/webkit/route/script_route.h"

#include <glib.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "browser/webkit/navigation/address_origin.h"

namespace {

using browser::navigation::AddressOrigin;
using browser::route::DecideScriptFetch;
using browser::route::OriginalAddress;
using browser::route::RedirectKeepsItsStanding;
using browser::route::ResourcePolicyAllows;
using browser::route::RoutedAddress;
using browser::route::RoutedRequest;
using browser::route::ScriptFetch;
using browser::route::ScriptSchemesOf;

TEST(ScriptRoute, SchemesAreNamedAfterTheProgram) {
    const auto schemes = ScriptSchemesOf("Tessarin");
    EXPECT_EQ(schemes.http, "tessarin-http");
    EXPECT_EQ(schemes.https, "tessarin-https");
}

TEST(ScriptRoute, WebAddressesGoThereAndBackUnchangedButForTheScheme) {
    const auto schemes = ScriptSchemesOf("tessarin");
    const std::pair<std::string, std::optional<std::string>> cases[] = {
        {"http://p:8080/js/start.js?v=1#x", "tessarin-http://p:8080/js/start.js?v=1#x"},
        {"https://cdn.example/a.js", "tessarin-https://cdn.example/a.js"},
        {"HTTPS://cdn.example/A.js", "tessarin-https://cdn.example/A.js"},
        {"http://p/a%20b.js", "tessarin-http://p/a%20b.js"},
        // Nothing else is a script file of the web.
        {"data:text/javascript,1", std::nullopt},
        {"blob:http://p/1234", std::nullopt},
        {"tessarin-http://p/a.js", std::nullopt},
        {"file:///etc/passwd", std::nullopt},
        {"httpx://p/", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [address, routed] : cases) {
        SCOPED_TRACE(address);
        EXPECT_EQ(RoutedAddress(address, schemes), routed);
        if (routed) {
            // Back with the scheme in lower case, the rest as it was.
            const auto original = OriginalAddress(*routed, schemes);
            ASSERT_TRUE(original);
            EXPECT_EQ(original->substr(original->find(':')), address.substr(address.find(':')));
        }
    }
    const std::pair<std::string, std::optional<std::string>> back[] = {
        {"tessarin-http://p/a.js", "http://p/a.js"},
        {"Tessarin-HTTPS://p/x/../a.js", "https://p/x/../a.js"},
        {"http://p/a.js", std::nullopt},
        {"other-http://p/a.js", std::nullopt},
    };
    for (const auto& [routed, original] : back) {
        SCOPED_TRACE(routed);
        EXPECT_EQ(OriginalAddress(routed, schemes), original);
        EXPECT_EQ(browser::route::IsRoutedAddress(routed, schemes), original.has_value());
    }
}

// The web process asks about every request a page makes: the schemes of those addresses must not
// be kept, or a page that makes up new ones grows the process for as long as it runs.
TEST(ScriptRoute, RoutingKeepsNoScheme) {
    const auto schemes = ScriptSchemesOf("tessarin");
    const std::string scheme = "tessarin-test-unrouted-scheme";
    EXPECT_FALSE(RoutedAddress(scheme + "://p/a.js", schemes));
    EXPECT_FALSE(OriginalAddress(scheme + "://p/a.js", schemes));
    EXPECT_EQ(g_quark_try_string(scheme.c_str()), 0u);
}

TEST(ScriptRoute, OriginsAsRequestsNameThem) {
    const std::pair<std::string, std::string> cases[] = {
        {"http://127.0.0.1:18765/start.js", "http://127.0.0.1:18765"},
        {"http://Example.COM/a", "http://example.com"},
        {"http://p:80/a", "http://p"},
        {"https://p:443/a", "https://p"},
        {"https://p:8443/a", "https://p:8443"},
        {"data:text/javascript,1", ""},
        {"not an address", ""},
    };
    for (const auto& [address, origin] : cases) {
        SCOPED_TRACE(address);
        EXPECT_EQ(AddressOrigin(address), origin);
    }
}

constexpr const char* Key = "0123456789abcdef0123456789abcdef";

// A classic script file of the page's own origin, as the extension routes it.
RoutedRequest OwnScript() {
    return {.method = "GET",
            .routeKey = Key,
            .destination = "script",
            .mode = "no-cors",
            .site = "same-origin",
            .origin = "",
            .original = "http://p:8080/start.js"};
}

TEST(ScriptRoute, OnlyWhatTheExtensionRoutedIsServedAndWithTheCookiesABrowserWouldSend) {
    struct Case {
        const char* what;
        RoutedRequest request;
        ScriptFetch fetch;
    };
    auto with = [](auto change) {
        RoutedRequest request = OwnScript();
        change(request);
        return request;
    };
    const Case cases[] = {
        {"a script file of the page's own origin", OwnScript(), ScriptFetch::WithCookies},
        {"of its own site", with([](auto& r) { r.site = "same-site"; }), ScriptFetch::WithCookies},
        // Which of the site's cookies go is the cookie rules' to say (SameSite=None ones).
        {"of another site", with([](auto& r) { r.site = "cross-site"; }), ScriptFetch::WithCookies},
        {"no word of the site", with([](auto& r) { r.site = ""; }), ScriptFetch::WithCookies},
        {"a module of the page's own origin", with([](auto& r) {
             r.mode = "cors";
             r.origin = "http://p:8080";
         }),
         ScriptFetch::WithCookies},
        {"a module of another origin, even of the same site", with([](auto& r) {
             r.mode = "cors";
             r.site = "same-site";
             r.origin = "http://q:8080";
         }),
         ScriptFetch::WithoutCookies},
        {"a module without an Origin", with([](auto& r) { r.mode = "cors"; }),
         ScriptFetch::WithoutCookies},
        // What a page asks of the schemes itself never carries the key.
        {"fetch metadata without the key", with([](auto& r) { r.routeKey = ""; }),
         ScriptFetch::Refused},
        {"a key without fetch metadata",
         with([](auto& r) { r.destination = r.mode = r.site = ""; }), ScriptFetch::Refused},
        {"a wrong key of the same length",
         with([](auto& r) { r.routeKey = "0123456789abcdef0123456789abcdeF"; }),
         ScriptFetch::Refused},
        {"the key cut short", with([](auto& r) { r.routeKey = "0123456789abcdef"; }),
         ScriptFetch::Refused},
        {"the key and more",
         with([](auto& r) { r.routeKey = "0123456789abcdef0123456789abcdef0"; }),
         ScriptFetch::Refused},
        {"a frame", with([](auto& r) { r.destination = "iframe"; }), ScriptFetch::Refused},
        {"a fetch", with([](auto& r) { r.destination = "empty"; }), ScriptFetch::Refused},
        {"a page", with([](auto& r) { r.destination = "document"; }), ScriptFetch::Refused},
        {"a worker's script", with([](auto& r) { r.destination = "worker"; }),
         ScriptFetch::Refused},
        {"no destination", with([](auto& r) { r.destination = ""; }), ScriptFetch::Refused},
        {"a navigation", with([](auto& r) { r.mode = "navigate"; }), ScriptFetch::Refused},
        {"no mode", with([](auto& r) { r.mode = ""; }), ScriptFetch::Refused},
        {"a POST", with([](auto& r) { r.method = "POST"; }), ScriptFetch::Refused},
        // The imports of a routed module come of the program's scheme, and the engine gives
        // those no fetch metadata: the Origin tells.
        {"no fetch metadata, of the page's own origin", with([](auto& r) {
             r.destination = r.mode = r.site = r.routeKey = "";
             r.origin = "http://p:8080";
         }),
         ScriptFetch::WithCookies},
        {"no fetch metadata, of another origin", with([](auto& r) {
             r.destination = r.mode = r.site = r.routeKey = "";
             r.origin = "http://p:8081";
         }),
         ScriptFetch::WithoutCookies},
        {"no fetch metadata, no Origin",
         with([](auto& r) { r.destination = r.mode = r.site = r.routeKey = ""; }),
         ScriptFetch::WithoutCookies},
        {"no fetch metadata, a POST", with([](auto& r) {
             r.destination = r.mode = r.site = r.routeKey = "";
             r.method = "POST";
         }),
         ScriptFetch::Refused},
        {"an address without a host", with([](auto& r) { r.original = "http:start.js"; }),
         ScriptFetch::Refused},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(DecideScriptFetch(c.request, Key, true), c.fetch);
        // The key speaks for the extension's own requests, whatever the page had before.
        if (!c.request.routeKey.empty()) {
            EXPECT_EQ(DecideScriptFetch(c.request, Key, false), c.fetch);
        }
    }
    // A program that has no key serves nothing of the extension's.
    EXPECT_EQ(DecideScriptFetch(with([](auto& r) { r.routeKey = ""; }), "", true),
              ScriptFetch::Refused);
    // Of the program's scheme, without a key: only of an origin the page has had files of.
    RoutedRequest bare = OwnScript();
    bare.destination = bare.mode = bare.site = bare.routeKey = "";
    bare.origin = "http://p:8080";
    EXPECT_EQ(DecideScriptFetch(bare, Key, false), ScriptFetch::Refused);
    EXPECT_EQ(DecideScriptFetch(bare, Key, true), ScriptFetch::WithCookies);
}

TEST(ScriptRoute, TheServersResourcePolicyHoldsForScriptFiles) {
    struct Case {
        const char* policy;
        const char* site;
        const char* mode;
        bool allowed;
    };
    const Case cases[] = {
        {"", "cross-site", "no-cors", true},
        {"cross-origin", "cross-site", "no-cors", true},
        {"same-origin", "same-origin", "no-cors", true},
        {"Same-Origin", "same-site", "no-cors", false},
        {"same-origin", "cross-site", "no-cors", false},
        {"same-site", "same-site", "no-cors", true},
        {"same-site", "cross-site", "no-cors", false},
        {"same-site", "", "no-cors", false},
        // A module is the server's to allow by CORS.
        {"same-origin", "cross-site", "cors", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.policy) + " " + c.site + " " + c.mode);
        RoutedRequest request = OwnScript();
        request.site = c.site;
        request.mode = c.mode;
        EXPECT_EQ(ResourcePolicyAllows(c.policy, request), c.allowed);
    }
    // Without fetch metadata: a request without an Origin is of no site's, one with the file's
    // own origin of the same origin, and one with an Origin is the server's to allow by CORS.
    RoutedRequest bare = OwnScript();
    bare.destination = bare.mode = bare.site = "";
    EXPECT_FALSE(ResourcePolicyAllows("same-site", bare));
    EXPECT_TRUE(ResourcePolicyAllows("", bare));
    bare.origin = "http://q";
    EXPECT_TRUE(ResourcePolicyAllows("same-origin", bare));
}

TEST(ScriptRoute, AFileRedirectedToAnotherOriginIsGivenOnlyWhereItGainsNothing) {
    struct Case {
        const char* what;
        const char* site;
        const char* mode;
        const char* origin;
        const char* final;
        bool given;
    };
    const Case cases[] = {
        {"the same origin, other path", "same-origin", "no-cors", "", "http://p:8080/v2/start.js",
         true},
        // Its errors would reach the page in full, and its resource policy be checked against
        // the page's own origin.
        {"the page's own file, now of another site", "same-origin", "no-cors", "",
         "http://cdn/start.js", false},
        {"the page's own file, now of another port", "same-origin", "no-cors", "",
         "http://p:8081/start.js", false},
        {"a file of its site, now of another", "same-site", "no-cors", "", "http://cdn/start.js",
         false},
        {"a file of another site, now of a third", "cross-site", "no-cors", "",
         "http://cdn2/start.js", true},
        // The program would give a module of the page's own origin leave to be read.
        {"a module of the page's origin, now of another", "same-origin", "cors", "http://p:8080",
         "http://cdn/start.js", false},
        {"a module of another site, now of a third", "cross-site", "cors", "http://p:8080",
         "http://cdn2/start.js", false},
        {"an import of a routed module, now of another origin", "", "", "http://p:8080",
         "http://cdn/start.js", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RoutedRequest request = OwnScript();
        request.site = c.site;
        request.mode = c.mode;
        request.origin = c.origin;
        if (std::string_view(c.mode).empty()) request.destination = request.routeKey = "";
        EXPECT_EQ(RedirectKeepsItsStanding(request, c.final), c.given);
    }
}

}  // namespace
