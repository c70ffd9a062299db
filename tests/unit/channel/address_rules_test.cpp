/*
 * Checks the validation of a single address that stands outside a table, and the sentence that
 * states its rule. LoneAddressError gets a label and an address, and returns either nothing or a
 * full message with the label, the column of the fault and the rule.
 */
#include "channel/address_rules.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace channel {
namespace {

TEST(LoneAddress, KeepsTheTablesRuleAndSaysWhereItBreaksIt) {
    const std::string rule =
        " (addresses are printable ASCII without whitespace or any of ' \" \\ < > `)";
    struct Case {
        std::string address;
        std::optional<std::string> error;
    };
    const Case cases[] = {
        {"http://127.0.0.1:8674/login.html?channel=0", std::nullopt},
        {"https://partner.example/login?user=&next=%2F#top", std::nullopt},
        // An empty text leaves the box empty.
        {"", std::nullopt},
        {"http://p/log in", "BOX: error: column 13: address holds a space" + rule},
        {"http://p/\tx", "BOX: error: column 10: address holds a control character 0x09" + rule},
        {"http://p/?q=\"x\"",
         "BOX: error: column 13: address holds a forbidden character '\"' (it would break a "
         "pop-up script or a shell command)" +
             rule},
        {"http://p/\\",
         "BOX: error: column 10: address holds a forbidden character '\\' (it "
         "would break a pop-up script or a shell command)" +
             rule},
        {"http://p/é",
         "BOX: error: column 10: address holds a non-ASCII character 'é' (U+00E9)" + rule},
        {"http://p/\xff", "BOX: error: column 10: address holds a non-ASCII byte 0xFF" + rule},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LoneAddressError("BOX", c.address), c.error) << c.address;
    }
}

TEST(LoneAddress, TheRuleInWordsNamesEveryForbiddenCharacter) {
    const std::string text = AddressRuleText();
    // The leading space ties the match to the spaced-out list of characters, so a quote mark used
    // elsewhere in the sentence is less likely to satisfy it.
    for (const char forbidden : ForbiddenAddressCharacters) {
        EXPECT_NE(text.find(std::string(" ") + forbidden), std::string::npos) << forbidden;
    }
}

}  // namespace
}  // namespace channel
