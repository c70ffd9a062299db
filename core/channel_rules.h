#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "channel/channel_table.h"

// Everything a channel changes besides its table row. A few partners asked for behaviour of
// their own; each wish is one named switch here, so no window compares channel numbers.
namespace core {

struct ChannelRules {
    // The launcher writes the desktop shortcut at start (channel 40 skips that step).
    bool runsShortcutStep = true;
    // The shortcut step writes anything at all (channel 134 returns from it at once).
    bool writesShortcuts = true;
    // The shortcut's name instead of the program file's (channel 116 names it after the game).
    std::optional<std::string_view> shortcutName;
    // The game always fills the work area with its title text hidden, whatever its address
    // asks (channel 6).
    bool forcesFullWindowHiddenTitle = false;
    // The game window's menus use regional captions (channel 974).
    bool usesRegionalCaptions = false;
    // The clear-cache item stays in the game menu after the intercepted navigation opened the
    // game (every channel but 887 and 896)...
    bool cacheItemAfterNavigation = true;
    // ...and after an address opened it (channel 974 only).
    bool cacheItemAfterAddress = false;
    // Closing the game asks first (every channel but 887 and 896).
    bool asksBeforeExit = true;

    friend bool operator==(const ChannelRules&, const ChannelRules&) = default;
};

ChannelRules RulesForChannel(std::int32_t channel);

// The build's channel as the windows receive it at start: its number, its table row (none for a
// number without one) and its rules.
struct BuildChannel {
    std::int32_t id = 0;
    const channel::ChannelEntry* entry = nullptr;
    ChannelRules rules;
    // The address the launcher's address box starts with, for the channel that shows it.
    std::string_view addressBoxText;
};

BuildChannel ResolveBuildChannel(std::int32_t id, std::string_view addressBoxText = {});

}  // namespace core
