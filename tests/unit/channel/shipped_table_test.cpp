// The channel table the program ships with (config/channels.tsv). An operator adding a partner
// will have to update these facts along with the table; they are here so that a slip in the
// table, or in turning it into code, cannot go unnoticed.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "channel/channel_table.h"

namespace channel {
namespace {

// Both ends of a range are included, so {88, 88} gives the single key 88. The last key must be
// below the largest 32-bit integer, because the loop steps one past it before it stops.
std::set<std::int32_t> KeysIn(std::initializer_list<std::pair<std::int32_t, std::int32_t>> ranges) {
    std::set<std::int32_t> keys;
    for (const auto& [first, last] : ranges) {
        for (std::int32_t key = first; key <= last; ++key) keys.insert(key);
    }
    return keys;
}

// Rows whose four links are all pop-up scripts. Together with ShellRows this has to cover each key
// of the table except 0: a new row whose key is in neither set fails the row-by-row test. The
// breaks at 74, 87, 89, 96 and 110 are keys the table does not have.
const std::set<std::int32_t> ScriptRows = KeysIn({{2, 73},
                                                  {75, 86},
                                                  {88, 88},
                                                  {90, 95},
                                                  {97, 109},
                                                  {111, 118},
                                                  {887, 887},
                                                  {896, 896},
                                                  {974, 974},
                                                  {989, 989},
                                                  {8110, 8110}});
const std::set<std::int32_t> ShellRows = KeysIn({{1, 1}, {119, 235}});

// The values index the array from LinksOf, so both must keep the same order. As an unscoped enum
// it converts to an index without a cast.
enum Column { Website, Recharge, Service, Forum };

// The pointers lead into the entry itself, so the entry must outlive the array. The tests pass
// rows of the table by reference.
std::array<const std::optional<LinkAction>*, 4> LinksOf(const ChannelEntry& entry) {
    return {&entry.WebsiteLink, &entry.RechargeLink, &entry.ServiceLink, &entry.ForumLink};
}

// What the table promises for one link cell of a script or shell row.
std::optional<LinkKind> ExpectedLinkKind(std::int32_t key, Column column) {
    // Script rows have no exceptions, so they are settled before the per-key lists are looked at.
    // The caller must skip key 0, which would otherwise fall through to ShellOpen.
    if (ScriptRows.contains(key)) return LinkKind::PopupScript;
    const std::set<std::int32_t> noService = {212, 228};
    const std::set<std::int32_t> noForum = {160, 188, 210};
    // An empty result means that the cell itself must be empty. For key 212 the service cell has
    // no link, while its forum cell is still expected to be a ShellOpen.
    if (column == Service && noService.contains(key)) return std::nullopt;
    if (column == Forum && noForum.contains(key)) return std::nullopt;
    if (column == Forum && key == 121) return LinkKind::LauncherNavigate;
    return LinkKind::ShellOpen;
}

TEST(ShippedChannelTable, HoldsTheExpectedKeysSortedAndUnique) {
    std::vector<std::int32_t> expected;
    for (std::int32_t key = 0; key <= 235; ++key) {
        // Keys 0 to 235 are 236 numbers; the five gaps leave 231, and the five high keys added
        // below bring the count back to 236.
        if (!std::set<std::int32_t>{74, 87, 89, 96, 110}.contains(key)) expected.push_back(key);
    }
    expected.insert(expected.end(), {887, 896, 974, 989, 8110});

    std::vector<std::int32_t> keys;
    for (const ChannelEntry& entry : ChannelTable()) keys.push_back(entry.Key);
    // `expected` is strictly increasing, so equality also proves the order and uniqueness.
    EXPECT_EQ(keys.size(), 236U);
    EXPECT_EQ(keys, expected);
}

TEST(ShippedChannelTable, RowZeroIsABlankPageWithAnAddressBar) {
    const ChannelEntry& row = ChannelTable().front();
    // Stops here if the first row is another one, since the facts below hold for key 0 alone.
    ASSERT_EQ(row.Key, 0);
    EXPECT_EQ(row.LoginPage, "about:blank");
    EXPECT_TRUE(row.ShowAddressBar);
    EXPECT_FALSE(row.LauncherCaption.has_value());
    for (const auto* link : LinksOf(row)) EXPECT_FALSE(link->has_value());
}

TEST(ShippedChannelTable, EveryOtherRowFollowsItsKindRowByRow) {
    for (const ChannelEntry& row : ChannelTable()) {
        if (row.Key == 0) continue;
        // Adds the key to the failure messages of this pass, which would otherwise not say which
        // row broke.
        SCOPED_TRACE("key " + std::to_string(row.Key));
        // Must come before ExpectedLinkKind, which treats a key it does not know as a shell row.
        // The assertion ends the whole test, so rows after a stray key are not checked.
        ASSERT_TRUE(ScriptRows.contains(row.Key) || ShellRows.contains(row.Key));
        EXPECT_FALSE(row.LoginPage.empty());
        EXPECT_FALSE(row.ShowAddressBar);
        if (row.Key == 974) {
            EXPECT_EQ(row.LauncherCaption, std::optional<std::string_view>("Corvane"));
        } else {
            EXPECT_FALSE(row.LauncherCaption.has_value());
        }
        const auto links = LinksOf(row);
        for (const Column column : {Website, Recharge, Service, Forum}) {
            const std::optional<LinkAction>& link = *links[column];
            const std::optional<LinkKind> expected = ExpectedLinkKind(row.Key, column);
            // Has to be an assertion: once both sides agree, a link that is present guarantees
            // that expected can be dereferenced below. Where both are empty the cell is right and
            // the loop moves on.
            ASSERT_EQ(link.has_value(), expected.has_value()) << "column " << column;
            if (!link) continue;
            EXPECT_EQ(link->kind, *expected) << "column " << column;
            EXPECT_FALSE(link->address.empty()) << "column " << column;
        }
    }
}

// The row-by-row test accepts any address that is not empty, so this row's exact target needs its
// own check.
TEST(ShippedChannelTable, Row224OpensTheTabsPageFromEveryButton) {
    const ChannelEntry* row = FindChannelEntry(224);
    ASSERT_NE(row, nullptr);
    for (const auto* link : LinksOf(*row)) {
        ASSERT_TRUE(link->has_value());
        EXPECT_EQ((*link)->kind, LinkKind::ShellOpen);
        EXPECT_EQ((*link)->address, "about:Tabs");
    }
}

// Empty trailing query values and {user}/[server] markers are filled in later by the program;
// the table must hand them over untouched.
TEST(ShippedChannelTable, KeepsQueryValuesAndMarkersVerbatim) {
    // Rows 12 and 5 are script rows and row 1 is a shell row, so both groups are sampled, through
    // a recharge, a service and a login cell.
    const ChannelEntry* emptyValue = FindChannelEntry(12);
    ASSERT_NE(emptyValue, nullptr);
    ASSERT_TRUE(emptyValue->RechargeLink.has_value());
    EXPECT_EQ(emptyValue->RechargeLink->address,
              "http://127.0.0.1:8674/recharge.html?channel=12&server=");

    const ChannelEntry* userMarker = FindChannelEntry(1);
    ASSERT_NE(userMarker, nullptr);
    ASSERT_TRUE(userMarker->ServiceLink.has_value());
    EXPECT_EQ(userMarker->ServiceLink->address,
              "http://127.0.0.1:8674/service.html?user={username}&channel=1");

    const ChannelEntry* serverMarker = FindChannelEntry(5);
    ASSERT_NE(serverMarker, nullptr);
    EXPECT_EQ(serverMarker->LoginPage,
              "http://127.0.0.1:8674/login.html?channel=5&server=[server]");
}

}  // namespace
}  // namespace channel
