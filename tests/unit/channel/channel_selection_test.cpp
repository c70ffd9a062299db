/*
 * Checks how channel numbers given as text pick rows from a parsed table. IsChannelNumber judges
 * the spelling of one name; SelectChannels applies a list of names to the rows and yields either
 * the chosen rows or a list of refusals.
 */
#include "channel/channel_selection.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace channel {
namespace {

TEST(ChannelNumber, TakesWhatCmakeTakesForChannelId) {
    // Only the form counts here, not the range: 18446744073709551628 is 2^64 + 12 and still
    // passes.
    for (const char* number : {"0", "7", "12", "-5", "2147483647", "18446744073709551628"}) {
        EXPECT_TRUE(IsChannelNumber(number)) << number;
    }
    // "010" would be channel 8 in the program's source.
    for (const char* text : {"010", "00", "-0", "-012", "+12", "12abc", " 12", "", "-", "twelve"}) {
        EXPECT_FALSE(IsChannelNumber(text)) << "'" << text << "'";
    }
}

std::vector<ParsedRow> RowsWithKeys(const std::vector<std::int32_t>& keys) {
    std::vector<ParsedRow> rows;
    for (const std::int32_t key : keys) {
        ParsedRow& row = rows.emplace_back();
        row.key = key;
        // The key is repeated in the login page, so a test can tell that a row's contents
        // travelled with its key.
        row.loginPage = "http://p.example/" + std::to_string(key);
    }
    return rows;
}

std::vector<std::int32_t> KeysOf(const ChannelSelection& selection) {
    std::vector<std::int32_t> keys;
    for (const ParsedRow& row : selection.rows) keys.push_back(row.key);
    return keys;
}

TEST(ChannelSelection, NoNamesAskForEveryChannelInTheTablesOrder) {
    const ChannelSelection selection = SelectChannels(RowsWithKeys({12, -3, 0}), {}, "t.tsv");
    EXPECT_TRUE(selection.ok());
    EXPECT_EQ(KeysOf(selection), (std::vector<std::int32_t>{12, -3, 0}));
    EXPECT_EQ(selection.rows[1].loginPage, "http://p.example/-3");
}

// The names are given as 974, 0, 12, but the rows come back as 12, 0, 974, the order they have in
// the table.
TEST(ChannelSelection, NamedChannelsComeInTheTablesOrder) {
    const ChannelSelection selection =
        SelectChannels(RowsWithKeys({12, -3, 0, 974}), {"974", "0", "12"}, "t.tsv");
    EXPECT_TRUE(selection.ok());
    EXPECT_EQ(KeysOf(selection), (std::vector<std::int32_t>{12, 0, 974}));
}

// Keys 10 and 0 are in the table on purpose: reading '010' as 10 or '-0' as 0 would find a row
// instead of a refusal. One bad name is enough to empty the selection, even though the first 12
// and the 0 are good.
TEST(ChannelSelection, RefusesEveryBadNameAtOnceAndSelectsNothing) {
    const ChannelSelection selection = SelectChannels(
        RowsWithKeys({12, 10, 0}), {"12", "010", "74", "12", "-0", "twelve", "4294967308", "0"},
        "config/t.tsv");
    EXPECT_TRUE(selection.rows.empty());
    EXPECT_EQ(selection.refusals,
              (std::vector<std::string>{
                  "'010' is not a channel number (a whole number without leading zeros)",
                  "channel 74 is not in the channel table (config/t.tsv)",
                  "channel 12 is named twice",
                  "'-0' is not a channel number (a whole number without leading zeros)",
                  "'twelve' is not a channel number (a whole number without leading zeros)",
                  // 2^32 + 12: out of range, not wrapped round to 12.
                  "channel 4294967308 is not in the channel table (config/t.tsv)",
              }));
}

}  // namespace
}  // namespace channel
