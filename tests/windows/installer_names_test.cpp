// A channel's installer names the program's folder, Start-menu entry and registration as the
// player knows the partner, and looks for the object the program holds while it runs, by names
// the build gives it (app/windows/CMakeLists.txt). Those must be the program's own, and two
// partners' programs must never share a name, or installing one would replace the other.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <map>
#include <string>

#include "channel/channel_table.h"
#include "installer_names.h"
#include "platform/win32/running_mark.h"
#include "platform/win32/wide_text.h"

namespace {

std::string Text(const char8_t* text) {
    return reinterpret_cast<const char*>(text);
}

// Windows compares file names without regard to (ASCII) case.
std::string Folded(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

TEST(InstallerNames, EveryChannelOfTheTableIsNamed) {
    EXPECT_EQ(std::size(InstallerNamesOfTheTable), channel::ChannelTable().size());
    for (const InstallerNames& names : InstallerNamesOfTheTable)
        EXPECT_NE(channel::FindChannelEntry(names.channel), nullptr) << names.channel;
}

TEST(InstallerNames, ThePartnersCaptionNamesTheProgram) {
    for (const InstallerNames& names : InstallerNamesOfTheTable) {
        const channel::ChannelEntry* entry = channel::FindChannelEntry(names.channel);
        ASSERT_NE(entry, nullptr);
        const std::string expected =
            entry->LauncherCaption ? std::string(*entry->LauncherCaption)
                                   : "Tessarin (channel " + std::to_string(names.channel) + ")";
        EXPECT_EQ(Text(names.displayName), expected) << "channel " << names.channel;
    }
}

TEST(InstallerNames, NoTwoChannelsShareAFolderOrAMark) {
    std::map<std::string, std::int32_t> folders, marks;
    for (const InstallerNames& names : InstallerNamesOfTheTable) {
        const auto folder = folders.emplace(Folded(Text(names.folderName)), names.channel);
        EXPECT_TRUE(folder.second) << "channels " << folder.first->second << " and "
                                   << names.channel << " share " << Text(names.folderName);
        const auto mark = marks.emplace(Folded(Text(names.runningMark)), names.channel);
        EXPECT_TRUE(mark.second) << "channels " << mark.first->second << " and " << names.channel
                                 << " share " << Text(names.runningMark);
        EXPECT_FALSE(Text(names.folderName).empty()) << names.channel;
        EXPECT_EQ(Text(names.folderName).find_first_of("<>:\"/\\|?*"), std::string::npos)
            << names.channel;
    }
}

TEST(InstallerNames, TheInstallerLooksForTheMarkTheProgramHolds) {
    for (const InstallerNames& names : InstallerNamesOfTheTable)
        EXPECT_EQ(platform::win32::ToUtf8(platform::win32::RunningMarkName(names.channel)),
                  Text(names.runningMark))
            << "channel " << names.channel;
}

}  // namespace
