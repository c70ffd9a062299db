#include <algorithm>

#include "channel/channel_table.h"

namespace channel {

const ChannelEntry* FindChannelEntry(std::int32_t channelId) {
    const std::span<const ChannelEntry> table = ChannelTable();
    const auto found = std::ranges::lower_bound(table, channelId, {}, &ChannelEntry::Key);
    if (found == table.end() || found->Key != channelId) return nullptr;
    return &*found;
}

}  // namespace channel
