#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace channel {

// How a launcher link button carries out its link.
enum class LinkKind {
    PopupScript,       // the launcher's page opens the address with window.open
    ShellOpen,         // the user's default handler opens the address
    LauncherNavigate,  // the launcher's own browser navigates there
};

struct LinkAction {
    LinkKind kind;
    std::string_view address;
};

// One partner channel: its login page and what the launcher's buttons do.
struct ChannelEntry {
    std::int32_t Key;
    std::string_view LoginPage;
    bool ShowAddressBar;
    std::optional<std::string_view> LauncherCaption;
    std::optional<LinkAction> WebsiteLink;
    std::optional<LinkAction> RechargeLink;
    std::optional<LinkAction> ServiceLink;
    std::optional<LinkAction> ForumLink;
};

// The compiled-in table, sorted by key, each key once. Generated at build time from a
// channel table file.
std::span<const ChannelEntry> ChannelTable();

// Exact match on the key; nullptr for a number that has no row.
const ChannelEntry* FindChannelEntry(std::int32_t channelId);

}  // namespace channel
