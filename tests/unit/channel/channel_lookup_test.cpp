/*
 * Checks FindChannelEntry against the table built into the program, first with chosen present and
 * absent keys, then with each row the table holds. A hit must be a pointer to the table's own row
 * and a miss a null pointer.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <ostream>

#include "channel/channel_table.h"

namespace channel {
namespace {

struct LookupCase {
    std::int32_t channelId;
    bool present;

    friend std::ostream& operator<<(std::ostream& out, const LookupCase& c) {
        return out << c.channelId << (c.present ? " (present)" : " (absent)");
    }
};

class ChannelLookupTest : public testing::TestWithParam<LookupCase> {};

TEST_P(ChannelLookupTest, FindsExactlyTheKeysInTheTable) {
    const LookupCase c = GetParam();
    const ChannelEntry* entry = FindChannelEntry(c.channelId);
    if (!c.present) {
        // The message is streamed only when the check fails, and entry is then not null, so
        // reading its key here is sound.
        EXPECT_EQ(entry, nullptr) << "found key " << entry->Key;
        return;
    }
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->Key, c.channelId);
}

constexpr std::int32_t Min = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t Max = std::numeric_limits<std::int32_t>::max();

// The absent keys lie in gaps of the table, right after a present key (236, 888, 8111), below zero
// and at both ends of the 32-bit range.
INSTANTIATE_TEST_SUITE_P(
    ShippedTable, ChannelLookupTest,
    testing::Values(LookupCase{0, true}, LookupCase{1, true}, LookupCase{67, true},
                    LookupCase{121, true}, LookupCase{235, true}, LookupCase{887, true},
                    LookupCase{896, true}, LookupCase{974, true}, LookupCase{989, true},
                    LookupCase{8110, true}, LookupCase{74, false}, LookupCase{87, false},
                    LookupCase{89, false}, LookupCase{96, false}, LookupCase{110, false},
                    LookupCase{236, false}, LookupCase{888, false}, LookupCase{8111, false},
                    LookupCase{-1, false}, LookupCase{Min, false}, LookupCase{Max, false}));

TEST(ChannelLookup, ReturnsEachRowOfTheTableItself) {
    // The loop must bind by reference: a copied row would have another address and the pointer
    // comparison would fail.
    for (const ChannelEntry& row : ChannelTable()) {
        EXPECT_EQ(FindChannelEntry(row.Key), &row) << "key " << row.Key;
    }
}

}  // namespace
}  // namespace channel
