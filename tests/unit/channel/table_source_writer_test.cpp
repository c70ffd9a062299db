/*
 * Checks the text that goes into generated C++ source, from the escaping of one string literal up
 * to a whole table built from parsed rows. The table tests search the returned source for
 * fragments instead of comparing it whole, so the layout between fragments may change freely. Both
 * start from rows made by RowWithKey.
 */
#include "channel/table_source_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace channel {
namespace {

struct LiteralCase {
    std::string text;
    // The complete literal, outer quotes included.
    std::string literal;
};

TEST(CppStringLiteral, EscapesWhatCxxWouldMisread) {
    const std::vector<LiteralCase> cases = {
        {"", R"("")"},
        {"http://h/p?a=1&b={user}[s]", R"("http://h/p?a=1&b={user}[s]")"},
        {"say \"hi\"", R"("say \"hi\"")"},
        {"back\\slash", R"("back\\slash")"},
        // Split literals: the test source itself must not hold a trigraph.
        {"what?"
         "?=",
         R"("what?\?=")"},
        {"?"
         "?"
         "?",
         R"("?\?\?")"},
        // Octal escapes are always three digits, so a following digit stays a digit.
        {std::string("\x01"
                     "7",
                     2),
         R"("\0017")"},
        {std::string("a\0b", 3), R"("a\000b")"},
        {"\x7f", R"("\177")"},
        {"Caf\u00e9", R"("Caf\303\251")"},
    };
    for (const LiteralCase& c : cases) {
        EXPECT_EQ(CppStringLiteral(c.text), c.literal) << "for text '" << c.text << "'";
    }
}

// Links stay unset here, which is why SpellsOutEachCell can expect std::nullopt for the two it
// does not fill.
ParsedRow RowWithKey(std::int32_t key) {
    ParsedRow row;
    row.key = key;
    row.loginPage = "about:blank";
    return row;
}

TEST(ChannelTableSource, ListsEntriesSortedByKey) {
    const std::string source =
        ChannelTableSource({RowWithKey(5), RowWithKey(-3), RowWithKey(2)}, "t.tsv");
    EXPECT_NE(source.find("std::array<ChannelEntry, 3>"), std::string::npos);
    const std::size_t minusThree = source.find("{.Key = -3,");
    const std::size_t two = source.find("{.Key = 2,");
    const std::size_t five = source.find("{.Key = 5,");
    // npos is the largest size_t, so without these checks a missing last entry would still pass
    // the order comparison.
    ASSERT_NE(minusThree, std::string::npos);
    ASSERT_NE(two, std::string::npos);
    ASSERT_NE(five, std::string::npos);
    EXPECT_LT(minusThree, two);
    EXPECT_LT(two, five);
}

TEST(ChannelTableSource, SpellsOutEachCell) {
    ParsedRow row = RowWithKey(9);
    row.showAddressBar = true;
    row.caption = "C\"v";
    row.recharge = ParsedLink{LinkKind::ShellOpen, "about:Tabs"};
    row.forum = ParsedLink{LinkKind::LauncherNavigate, "http://h/f"};
    const std::string source = ChannelTableSource({row}, "t.tsv");

    // The last fragment closes both the LinkAction and the entry, which pins ForumLink as the
    // final field.
    for (const std::string_view expected : {
             R"(.LoginPage = "about:blank"sv,)",
             ".ShowAddressBar = true,",
             R"(.LauncherCaption = "C\"v"sv,)",
             ".WebsiteLink = std::nullopt,",
             R"(.RechargeLink = LinkAction{LinkKind::ShellOpen, "about:Tabs"sv},)",
             ".ServiceLink = std::nullopt,",
             R"(.ForumLink = LinkAction{LinkKind::LauncherNavigate, "http://h/f"sv}})",
         }) {
        EXPECT_NE(source.find(expected), std::string::npos) << expected << "\nin:\n" << source;
    }
}

}  // namespace
}  // namespace channel
