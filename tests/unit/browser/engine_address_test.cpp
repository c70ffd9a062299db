#include "browser/webkit/navigation/engine_address.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "core/hand_off.h"

namespace {

using browser::navigation::AddressSpelling;
using browser::navigation::AddressStem;
using browser::navigation::FormGetAddress;
using browser::navigation::ProgramAddresses;

// The tables below write out "client" and "//loadgame|", so they hold only while the constants of
// core/hand_off.h have these values.
AddressSpelling ProgramSpelling() {
    return AddressSpelling(ProgramAddresses{std::string(core::ProgramScheme),
                                            std::string(core::LoadGameAfterScheme),
                                            std::string(core::LoadGameSchemeEnd)});
}

TEST(EngineAddress, TheEngineSpellingEndsTheHostBeforeTheRefusedCharacter) {
    struct Case {
        ProgramAddresses addresses;
        std::string page;
        std::string engine;
    };
    // The "?" goes before the first refused character after the slashes: "//go<here>|" becomes
    // "//go?<here>|", and the later ">" and "|" stay, since a "?" has already ended the host. A
    // marker without "//" starts no host and is left alone.
    const Case cases[] = {
        {{"client", "//loadgame|", ""}, "//loadgame|", "//loadgame?|"},
        // Another program's marker: the backend knows none of them.
        {{"App", "//start^", ""}, "//start^", "//start?^"},
        {{"app", "//go<here>|", ""}, "//go<here>|", "//go?<here>|"},
        {{"app", "// x", ""}, "// x", "//? x"},
        // A host that the engine takes needs no other spelling.
        {{"app", "//start/", ""}, "//start/", "//start/"},
        {{"app", "//start?|", ""}, "//start?|", "//start?|"},
        {{"app", "start|", ""}, "start|", "start|"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        const AddressSpelling spelling(c.addresses);
        EXPECT_EQ(spelling.PageSpelling(), c.page);
        EXPECT_EQ(spelling.EngineSpelling(), c.engine);
    }
    // Letter case means nothing in a URL's scheme, so "App" is given back as "app".
    EXPECT_EQ(AddressSpelling({"App", "//start^", ""}).Scheme(), "app");
}

TEST(EngineAddress, EngineAddressesAreMappedBackToThePagesSpelling) {
    const auto spelling = ProgramSpelling();
    const std::pair<std::string, std::string> cases[] = {
        {"client://loadgame?|http://g/play?server=7", "client://loadgame|http://g/play?server=7"},
        {"CLIENT://loadgame?|http://g/", "CLIENT://loadgame|http://g/"},
        {"client://loadgame?|a//loadgame?|b", "client://loadgame|a//loadgame|b"},
        {"http://p/login?next=//loadgame?|x", "http://p/login?next=//loadgame|x"},
        {"client://loadgame|http://g/", "client://loadgame|http://g/"},
        {"client://loadgame?x", "client://loadgame?x"},
        {"http://p/", "http://p/"},
        {"", ""},
    };
    for (const auto& [engine, page] : cases) {
        SCOPED_TRACE(engine);
        EXPECT_EQ(spelling.PageAddress(engine), page);
    }
}

TEST(EngineAddress, PageTextGetsTheEngineSpellingButAfterASchemeInAnotherCase) {
    const auto spelling = ProgramSpelling();
    // An empty optional says that nothing had to be replaced. A marker is passed over when the
    // scheme right before it differs in case after its first letter, and a later marker in the
    // same text is still changed. "//loadgame?|x" does not match, so text already converted gets
    // no second "?".
    const std::pair<std::string, std::optional<std::string>> cases[] = {
        {"location.href = 'client://loadgame|' + url;",
         "location.href = 'client://loadgame?|' + url;"},
        // The first letter of the scheme is not part of the marker.
        {"'Client://loadgame|x'", "'Client://loadgame?|x'"},
        {"'xlient://loadgame|x'", "'xlient://loadgame?|x'"},
        // Put together from pieces: the scheme is out of sight.
        {"'cLIENT:' + '//loadgame|' + x", "'cLIENT:' + '//loadgame?|' + x"},
        {"a //loadgame| b //loadgame| c", "a //loadgame?| b //loadgame?| c"},
        {"'cLIENT://loadgame|x' + 'client://loadgame|y'",
         "'cLIENT://loadgame|x' + 'client://loadgame?|y'"},
        {"'CLIENT://loadgame|x'", std::nullopt},
        {"'clIent://loadgame|x'", std::nullopt},
        // Bytes that are not UTF-8 stay as they were.
        {"\xB5\xC7\xC2\xBC client://loadgame|\xFF\r\n",
         "\xB5\xC7\xC2\xBC client://loadgame?|\xFF\r\n"},
        {"//loadgame?|x", std::nullopt},
        {"loadgame|", std::nullopt},
        {"//loadgame", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [text, engine] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(spelling.EngineText(text), engine);
    }
    // A marker the engine takes as it is needs nothing.
    EXPECT_EQ(AddressSpelling({"app", "//start/", "pp"}).EngineText("app://start/"), std::nullopt);
}

TEST(EngineAddress, GetFormsReplaceTheQueryAndKeepTheFragment) {
    struct Case {
        std::string action;
        std::string query;
        std::string address;
    };
    const Case cases[] = {
        {"client://loadgame|http://g/play?server=7", "a=1", "client://loadgame|http://g/play?a=1"},
        {"http://p/s#top", "q=x+y", "http://p/s?q=x+y#top"},
        {"http://p/s?old=1#f?g", "", "http://p/s?#f?g"},
        {"http://p/", "a=%E9", "http://p/?a=%E9"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.action);
        EXPECT_EQ(FormGetAddress(c.action, c.query), c.address);
    }
    EXPECT_EQ(AddressStem("http://p/s?x#y"), "http://p/s");
    EXPECT_EQ(AddressStem("http://p/s#y?x"), "http://p/s");
    // The engine spelling's own "?" ends the stem as well, and the address after the marker is
    // lost. A stem that is to keep it must come from the page's spelling.
    EXPECT_EQ(AddressStem("client://loadgame?|http://g/"), "client://loadgame");
}

}  // namespace
