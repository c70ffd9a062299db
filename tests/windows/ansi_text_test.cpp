// The system's 8-bit text, as Windows converts it at code page 1252 (a Western system) and 936
// (a Chinese one). Each run of the tests has one of the two.

#include "platform/win32/ansi_text.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/hand_off.h"

namespace platform::win32 {
namespace {

struct Case {
    std::string utf8;
    std::string ansi;
    // Whether the code page has every character, so that the text comes back as it was.
    bool roundTrips;
};

const std::map<unsigned, std::vector<Case>> ToAnsiCases = {
    {1252,
     {
         {"caf\u00E9 \u20AC", "caf\xE9 \x80", true},
         {"\u4E2D\u6587", "??", false},
         // No look-alikes: neither an 'a' for an a with macron nor a '|' for a full-width one.
         {"\u0101", "?", false},
         {"client://loadgame\uFF5Chttp://g/", "client://loadgame?http://g/", false},
         // One replacement for a character beyond 16 bits.
         {"\U0001F600!", "?!", false},
     }},
    {936,
     {
         {"\u4E2D\u6587", "\xD6\xD0\xCE\xC4", true},
         {"name=\u4E2D\u6587&x=1", "name=\xD6\xD0\xCE\xC4&x=1", true},
         {"\u00E9", "\xA8\xA6", true},
         {"\uFF5C", "\xA3\xFC", true},
         // Hangul is not in code page 936.
         {"\uD55C\u6587", "?\xCE\xC4", false},
         {"\U0001F600\u4E2D", "?\xD6\xD0", false},
     }},
};

const std::vector<Case>* CasesForThisSystem() {
    const auto found = ToAnsiCases.find(GetACP());
    return found == ToAnsiCases.end() ? nullptr : &found->second;
}

TEST(AnsiText, ConvertsThroughTheSystemCodePage) {
    const std::vector<Case>* cases = CasesForThisSystem();
    if (!cases) GTEST_SKIP() << "no cases for code page " << GetACP();
    for (const Case& c : *cases) {
        EXPECT_EQ(ToAnsiText(c.utf8), c.ansi) << c.utf8;
        if (c.roundTrips) {
            EXPECT_EQ(FromAnsiText(c.ansi), c.utf8) << c.utf8;
        }
    }
}

TEST(AnsiText, LeavesAsciiAsItIs) {
    const std::string texts[] = {"", "client://loadgame|http://127.0.0.1:8674/game.html?a=1&b=2",
                                 std::string("nul\0inside", 10)};
    for (const std::string& text : texts) {
        EXPECT_EQ(ToAnsiText(text), text);
        EXPECT_EQ(FromAnsiText(text), text);
    }
}

// The launcher hands off on the 8-bit text of the address and gives the game window the game
// address back in UTF-8: at 936 Chinese in the game address arrives as written, and the marker's
// fixed 18 characters count the code page's bytes.
TEST(AnsiText, TheHandOffWorksOnTheSystemsBytes) {
    struct HandOffCase {
        std::string address;
        std::optional<std::string> gameAddress;
    };
    const std::map<unsigned, std::vector<HandOffCase>> cases = {
        {1252,
         {
             {"client://loadgame|http://g/?n=\u4E2D\u6587", "http://g/?n=??"},
             {"\u4E2Dlient://loadgame|http://g/", "http://g/"},
             {"client://loadgame\uFF5Chttp://g/", std::nullopt},
         }},
        {936,
         {
             {"client://loadgame|http://g/?n=\u4E2D\u6587", "http://g/?n=\u4E2D\u6587"},
             {"\u4E2Dlient://loadgame|http://g/", "|http://g/"},
             {"client://loadgame\uFF5Chttp://g/", std::nullopt},
         }},
    };
    const auto found = cases.find(GetACP());
    if (found == cases.end()) GTEST_SKIP() << "no cases for code page " << GetACP();
    for (const HandOffCase& c : found->second) {
        const std::optional<std::string> ansiGameAddress =
            core::HandOffAfterNavigate(ToAnsiText(c.address));
        ASSERT_EQ(ansiGameAddress.has_value(), c.gameAddress.has_value()) << c.address;
        if (ansiGameAddress) {
            EXPECT_EQ(FromAnsiText(*ansiGameAddress), *c.gameAddress);
        }
    }
}

}  // namespace
}  // namespace platform::win32
