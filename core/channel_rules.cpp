/*
 * Turns a channel number into the switches that set it apart. RulesForChannel starts from the
 * defaults of ChannelRules and changes only what the number's case names, so an unlisted number
 * keeps the defaults; ResolveBuildChannel joins the result to the channel's table entry.
 */
#include "core/channel_rules.h"

namespace core {

namespace {

// The game's title, which channel 116 gives its desktop shortcut.
constexpr std::string_view GameTitle = "Tessarin";

}  // namespace

ChannelRules RulesForChannel(std::int32_t channel) {
    ChannelRules rules;
    switch (channel) {
        case 6:
            rules.forcesFullWindowHiddenTitle = true;
            break;
        case 40:
            rules.runsShortcutStep = false;
            break;
        case 116:
            rules.shortcutName = GameTitle;
            break;
        case 134:
            rules.writesShortcuts = false;
            break;
        case 887:
        case 896:
            rules.cacheItemAfterNavigation = false;
            rules.asksBeforeExit = false;
            break;
        case 974:
            rules.usesRegionalCaptions = true;
            rules.cacheItemAfterAddress = true;
            break;
        default:
            break;
    }
    return rules;
}

BuildChannel ResolveBuildChannel(std::int32_t id, std::string_view addressBoxText) {
    // The address box text is kept as a view, so its characters must outlive the returned
    // BuildChannel.
    return {id, channel::FindChannelEntry(id), RulesForChannel(id), addressBoxText};
}

}  // namespace core
