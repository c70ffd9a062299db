// The uninstaller removes the desktop shortcut the program writes at its first start, by the name
// the build gives it (app/windows/CMakeLists.txt). That name must be the one the program itself
// gives the shortcut, channel by channel.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "core/channel_rules.h"
#include "core/shortcut_name.h"
#include "installer_shortcuts.h"
#include "platform/path_separators.h"

namespace {

// What the program writes on the desktop at its first start, as installed (tessarin.exe).
std::string ShortcutTheProgramWrites(std::int32_t channel) {
    const core::ChannelRules rules = core::RulesForChannel(channel);
    if (!rules.runsShortcutStep || !rules.writesShortcuts) return {};
    return core::ShortcutName("tessarin.exe", platform::PathSeparators(), rules.shortcutName);
}

TEST(InstallerShortcut, TheUninstallerRemovesTheShortcutTheProgramWrites) {
    ASSERT_GT(std::size(InstallerShortcuts), 0u);
    for (const InstallerShortcut& item : InstallerShortcuts)
        EXPECT_EQ(std::string(item.name), ShortcutTheProgramWrites(item.channel))
            << "channel " << item.channel;
}

TEST(InstallerShortcut, TheChannelsThatDifferAreAmongThoseChecked) {
    // A channel whose shortcut differs from the ordinary one must be in the table above, or the
    // first test could not notice a change of its rule.
    const std::string ordinary = ShortcutTheProgramWrites(0);
    for (std::int32_t channel = -1000; channel <= 100000; ++channel) {
        if (ShortcutTheProgramWrites(channel) == ordinary) continue;
        bool checked = false;
        for (const InstallerShortcut& item : InstallerShortcuts)
            checked = checked || item.channel == channel;
        EXPECT_TRUE(checked) << "channel " << channel << " names its shortcut otherwise";
    }
}

}  // namespace
