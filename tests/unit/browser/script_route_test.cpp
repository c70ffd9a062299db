#include "browser/navigation/script_route.h"

#include <glib.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using browser::navigation::AddressOrigin;
using browser::navigation::OriginalAddress;
using browser::navigation::RoutedAddress;
using browser::navigation::ScriptSchemesOf;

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

}  // namespace
