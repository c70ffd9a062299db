/*
 * Checks the desktop shortcut the launcher writes at start-up: whether there is one, its file
 * name, its contents and what happens when writing fails. The first tests start a real launcher
 * form on a fake shell, which records each request and keeps the files in memory. The ShortcutName
 * tests then call the underlying path rules directly with the separators of either system, so
 * Windows paths are covered on Linux as well. Tests that depend on the system's own separators are
 * chosen by _WIN32.
 */
#include <gtest/gtest.h>

#include <string_view>

#include "core/shortcut_name.h"
#include "headless_fixture.h"
#include "launcher/enter_form.h"

namespace {

constexpr const char* Desktop = "/home/player/Desktop";
// The characters that part a path on Linux and on Windows.
constexpr std::string_view LinuxSeparators = "/";
constexpr std::string_view WindowsSeparators = "/\\";

// Starts the launcher of `channel` once on the world's desktop.
void StartLauncher(HeadlessWorld& world, std::int32_t channel) {
    // The form lives only for this call while the world stays, so calling this twice on one world
    // acts as two starts of the program on the same desktop.
    TForm1 launcher(world.services(), core::ResolveBuildChannel(channel));
    launcher.FormCreate();
}

TEST(Shortcut, FirstStartWritesTheDesktopEntry) {
    HeadlessWorld world;
    world.shell.programPath = "/home/player/Games/tessarin";
    StartLauncher(world, 67);
    // Exactly one file must exist before begin() is looked at, here and in the tests below.
    ASSERT_EQ(world.shell.files.size(), 1u);
    EXPECT_EQ(world.shell.files.begin()->first, "/home/player/Desktop/tessarin.desktop");
    EXPECT_EQ(world.shell.files.begin()->second,
              "[Desktop Entry]\n"
              "Type=Application\n"
              "Version=1.0\n"
              "Name=tessarin\n"
              "Comment=/home/player/Desktop\n"
              "Exec=\"/home/player/Games/tessarin\"\n"
              "Icon=org.tessarin.Tessarin\n"
              "Terminal=false\n");
}

TEST(Shortcut, WhereAndWhetherByChannelAndPlace) {
    // Each row is one start on a fresh world; no value in the last field means that no file may
    // appear.
    struct Case {
        const char* what;
        std::int32_t channel;
        std::string programPath;
        std::optional<std::string> desktop;
        std::optional<std::string> written;  // the file written on the desktop, if any
    };
    // Two rules interact here. The channel decides whether there is a shortcut step at all, and a
    // missing table row, as with 74, does not prevent one. Then the place decides: the program
    // must lie directly in the desktop folder to be left alone, so Desktop/game/tessarin still
    // gets a shortcut. Channel 116 takes the game's name instead of client-116.
    const Case cases[] = {
        {"an ordinary start", 67, "/opt/tessarin/bin/tessarin", Desktop,
         "/home/player/Desktop/tessarin.desktop"},
        {"an extension goes", 1, "/opt/Game.exe", Desktop, "/home/player/Desktop/Game.desktop"},
        {"a channel without a row", 74, "/opt/tessarin", Desktop,
         "/home/player/Desktop/tessarin.desktop"},
        {"named after the game", 116, "/opt/client-116", Desktop,
         "/home/player/Desktop/Tessarin.desktop"},
        {"no shortcut step", 40, "/opt/tessarin", Desktop, std::nullopt},
        {"a step that writes nothing", 134, "/opt/tessarin", Desktop, std::nullopt},
        {"on the desktop already", 67, "/home/player/Desktop/tessarin", Desktop, std::nullopt},
        {"deeper than the desktop", 67, "/home/player/Desktop/game/tessarin", Desktop,
         "/home/player/Desktop/tessarin.desktop"},
        {"another letter case is another folder", 67, "/home/player/desktop/tessarin", Desktop,
         "/home/player/Desktop/tessarin.desktop"},
        {"no desktop", 67, "/opt/tessarin", std::nullopt, std::nullopt},
        {"program file unknown", 67, "", Desktop, std::nullopt},
        {"a path no entry can carry", 67, "/opt/new\nline/tessarin", Desktop, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        HeadlessWorld world;
        world.shell.programPath = c.programPath;
        world.shell.folders.desktop = c.desktop;
        StartLauncher(world, c.channel);
        if (c.written) {
            ASSERT_EQ(world.shell.files.size(), 1u);
            EXPECT_EQ(world.shell.files.begin()->first, *c.written);
        } else {
            EXPECT_TRUE(world.shell.files.empty());
        }
        // Only ever the desktop: never the menu or autostart folders.
        for (const auto& request : world.shell.createRequests) {
            // rfind with position 0 tests for a prefix. The added slash keeps a folder such as
            // /home/player/Desktop2 from passing as the desktop.
            EXPECT_EQ(request.path.rfind(std::string(Desktop) + "/", 0), 0u) << request.path;
        }
    }
}

TEST(Shortcut, SecondStartWritesNothingAndAnExistingFileStays) {
    HeadlessWorld world;
    const std::string file = "/home/player/Desktop/tessarin.desktop";
    // Placed there before the first start, under the very name the launcher would choose, so both
    // starts meet an existing file.
    world.shell.files[file] = "the user's own";
    StartLauncher(world, 67);
    StartLauncher(world, 67);
    EXPECT_EQ(world.shell.files.at(file), "the user's own");
    EXPECT_EQ(world.shell.files.size(), 1u);
}

TEST(Shortcut, AFailedWriteIsRetriedWithTheOtherFoldersAsDescription) {
    HeadlessWorld world;
    world.shell.failWrites = true;
    StartLauncher(world, 67);
    // A failed write leads to another attempt, one for each of three folders. Just the description
    // changes between them; the path stays on the desktop.
    ASSERT_EQ(world.shell.createRequests.size(), 3u);
    const std::string comments[] = {"Comment=/home/player/Desktop\n",
                                    "Comment=/home/player/.local/share/applications\n",
                                    "Comment=/home/player/.config/autostart\n"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(world.shell.createRequests[i].path, "/home/player/Desktop/tessarin.desktop");
        EXPECT_NE(world.shell.createRequests[i].text.find(comments[i]), std::string::npos);
    }
    // With failWrites set the requests are recorded but no file is kept, which is why the checks
    // above look at createRequests.
    EXPECT_TRUE(world.shell.files.empty());
}

TEST(Shortcut, TheShellIsAskedForTheProgramWithEachFolderAsDescription) {
    HeadlessWorld world;
    world.shell.failWrites = true;
    // The space shows that the target reaches the shell as a plain path; quoting belongs to the
    // text of the entry, as in its Exec line.
    world.shell.programPath = "/opt/Tessarin Games/tessarin";
    StartLauncher(world, 67);
    const std::string descriptions[] = {"/home/player/Desktop",
                                        "/home/player/.local/share/applications",
                                        "/home/player/.config/autostart"};
    ASSERT_EQ(world.shell.createRequests.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(world.shell.createRequests[i].fields.target, "/opt/Tessarin Games/tessarin");
        EXPECT_EQ(world.shell.createRequests[i].fields.description, descriptions[i]);
    }
}

#ifdef _WIN32
TEST(Shortcut, WindowsPathsNameTheShortcutAndFindTheDesktop) {
    // The shortcut's path joins this folder and the file name with a forward slash, hence the
    // mixed separators in the expected paths.
    const std::string desktop = R"(C:\Users\player\Desktop)";
    struct Case {
        std::string programPath;
        std::optional<std::string> written;
    };
    // The third program lies directly on the desktop and gets nothing. The fourth differs from it
    // only in the case of one letter, and since folders are compared byte for byte it counts as
    // lying elsewhere.
    const Case cases[] = {
        {R"(C:\Games\tessarin.exe)", desktop + "/tessarin.desktop"},
        {R"(C:\Users\player\Desktop\game\Game.exe)", desktop + "/Game.desktop"},
        {desktop + R"(\tessarin.exe)", std::nullopt},
        {R"(C:\Users\player\desktop\tessarin.exe)", desktop + "/tessarin.desktop"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.programPath);
        HeadlessWorld world;
        world.shell.programPath = c.programPath;
        world.shell.folders.desktop = desktop;
        StartLauncher(world, 67);
        if (c.written) {
            ASSERT_EQ(world.shell.files.size(), 1u);
            EXPECT_EQ(world.shell.files.begin()->first, *c.written);
            EXPECT_EQ(world.shell.createRequests.front().fields.target, c.programPath);
            EXPECT_EQ(world.shell.createRequests.front().fields.description, desktop);
        } else {
            // Stricter than looking for files: the shell must not even have been asked.
            EXPECT_TRUE(world.shell.createRequests.empty());
        }
    }
}
#else
TEST(Shortcut, ABackslashIsPartOfALinuxFileName) {
    HeadlessWorld world;
    // Split at the slash alone, the folder is /opt and the file is games\tessarin.bin. Dropping
    // the extension leaves games\tessarin, backslash included.
    world.shell.programPath = R"(/opt/games\tessarin.bin)";
    StartLauncher(world, 67);
    ASSERT_EQ(world.shell.files.size(), 1u);
    EXPECT_EQ(world.shell.files.begin()->first, R"(/home/player/Desktop/games\tessarin.desktop)");
}
#endif

TEST(ShortcutName, FromTheProgramFile) {
    // 200 bytes is the longest name allowed, so this one just fits.
    const std::string a200(200, 'a');
    struct Case {
        std::string path;
        std::string name;
    };
    // Only the last extension goes, so my.game.x86_64 becomes my.game. A dot at the start of the
    // file name or in a folder does not count as one. Names are cut to 200 bytes after the
    // extension is removed; 199 letters and a two-byte "é" make 201, and the whole character is
    // dropped, leaving 199.
    const Case cases[] = {
        {"/usr/bin/tessarin", "tessarin"},
        {"/opt/Game.exe", "Game"},
        {"/opt/tessarin.bin", "tessarin"},
        {"/opt/my.game.x86_64", "my.game"},
        {"/opt/.tessarin", ".tessarin"},
        {"/opt/v1.2/tessarin", "tessarin"},
        {"/opt/游戏/客户端.exe", "客户端"},
        {"/opt/" + a200 + "bbbb.bin", a200},
        {"/opt/" + a200 + ".bin", a200},
        // The cut never splits a character: "é" would straddle byte 200.
        {"/opt/" + std::string(199, 'a') + "é", std::string(199, 'a')},
        {"tessarin", "tessarin"},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(core::ShortcutName(c.path, LinuxSeparators), c.name) << c.path;
    }
    // A name passed as the third argument replaces the one taken from the path.
    EXPECT_EQ(core::ShortcutName("/opt/client-116", LinuxSeparators, "Tessarin"), "Tessarin");
}

TEST(ShortcutName, WindowsPathsSplitAtEitherSlashLinuxPathsAtSlashOnly) {
    struct Case {
        std::string path;
        std::string windowsFolder, windowsName;
        std::string linuxFolder, linuxName;  // a backslash is part of a Linux file name
    };
    // Each path is read under both rules. The folder is what precedes the last separator, without
    // that separator, so C:\tessarin.exe gives "C:". With no separator in the path the folder is
    // empty and the whole string is the file name, as happens to pure backslash paths under the
    // Linux rule. In C:\Games/tessarin.exe both rules split at the slash and agree.
    const Case cases[] = {
        {R"(C:\Games\tessarin.exe)", R"(C:\Games)", "tessarin", "", R"(C:\Games\tessarin)"},
        {R"(C:\tessarin.exe)", "C:", "tessarin", "", R"(C:\tessarin)"},
        {R"(D:\My Games\v1.1\Tessarin Client.exe)", R"(D:\My Games\v1.1)", "Tessarin Client", "",
         R"(D:\My Games\v1.1\Tessarin Client)"},
        {R"(C:\Users\玩家\游戏\客户端.exe)", R"(C:\Users\玩家\游戏)", "客户端", "",
         R"(C:\Users\玩家\游戏\客户端)"},
        // "表" ends in 0x5C in the Japanese code page; in UTF-8 no byte of it is a backslash.
        {R"(C:\表\表.exe)", R"(C:\表)", "表", "", R"(C:\表\表)"},
        {R"(\\?\C:\Games\tessarin.exe)", R"(\\?\C:\Games)", "tessarin", "",
         R"(\\?\C:\Games\tessarin)"},
        {"C:/Games/tessarin.exe", "C:/Games", "tessarin", "C:/Games", "tessarin"},
        {R"(C:\Games/tessarin.exe)", R"(C:\Games)", "tessarin", R"(C:\Games)", "tessarin"},
        {R"(/opt/a\b.exe)", "/opt/a", "b", "/opt", R"(a\b)"},
        {"/opt/tessarin", "/opt", "tessarin", "/opt", "tessarin"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(core::ProgramFolder(c.path, WindowsSeparators), c.windowsFolder);
        EXPECT_EQ(core::ShortcutName(c.path, WindowsSeparators), c.windowsName);
        EXPECT_EQ(core::ProgramFolder(c.path, LinuxSeparators), c.linuxFolder);
        EXPECT_EQ(core::ShortcutName(c.path, LinuxSeparators), c.linuxName);
    }
    // The desktop test compares whole folders, byte for byte, in either system.
    const std::string desktop = R"(C:\Users\player\Desktop)";
    // With both separators the folder of this path is exactly the desktop.
    EXPECT_TRUE(
        core::ProgramLiesOnDesktop(desktop + R"(\tessarin.exe)", desktop, WindowsSeparators));
    // The same path holds no forward slash, so under the Linux rule its folder is empty and cannot
    // equal the desktop.
    EXPECT_FALSE(
        core::ProgramLiesOnDesktop(desktop + R"(\tessarin.exe)", desktop, LinuxSeparators));
    // Another letter case, a subfolder and another drive: each differs from the desktop in one
    // respect, and each is enough to count as elsewhere.
    for (const std::string& elsewhere :
         {std::string(R"(C:\Users\player\desktop\tessarin.exe)"), desktop + R"(\game\tessarin.exe)",
          std::string(R"(D:\Users\player\Desktop\tessarin.exe)")}) {
        EXPECT_FALSE(core::ProgramLiesOnDesktop(elsewhere, desktop, WindowsSeparators))
            << elsewhere;
    }
}

}  // namespace
