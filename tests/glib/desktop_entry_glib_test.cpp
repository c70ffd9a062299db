// The shortcut's Exec line as the desktop reads it: GLib's own Desktop Entry parsing must give
// back the program's path exactly, and starting the entry must start that very file.

#include <gio/gdesktopappinfo.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "platform/xdg/desktop_entry_text.h"
#include "temp_folder.h"

namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A program at `path` that writes the path it was started by to `report`.
void MakeReportingProgram(const fs::path& path, const fs::path& report) {
    fs::create_directories(path.parent_path());
    {
        std::ofstream out(path, std::ios::binary);
        gchar* quoted = g_shell_quote(report.c_str());
        out << "#!/bin/sh\nprintf '%s' \"$0\" > " << quoted << ".part && mv " << quoted << ".part "
            << quoted << "\n";
        g_free(quoted);
    }
    fs::permissions(path, fs::perms::owner_all);
}

// Field codes are expanded before the line is split into arguments; a line without codes only
// has its "%%" turned into "%".
std::string ExpandFieldCodes(const std::string& exec) {
    std::string expanded;
    for (std::size_t i = 0; i < exec.size(); ++i) {
        if (exec[i] == '%' && i + 1 < exec.size() && exec[i + 1] == '%') ++i;
        expanded += exec[i];
    }
    return expanded;
}

class HostilePath : public testing::TestWithParam<const char*> {};

TEST_P(HostilePath, ReadsBackAsTheSamePathAndStartsThatFile) {
    TempFolder folder;
    ASSERT_FALSE(folder.path().empty());
    const fs::path program = fs::path(folder.path()) / GetParam();
    const fs::path report = fs::path(folder.path()) / "started-as";
    MakeReportingProgram(program, report);

    const auto text = platform::xdg::DesktopEntryText(
        {.name = "Game", .comment = folder.path(), .program = program.string(), .icon = "x"});
    ASSERT_TRUE(text);

    GKeyFile* keys = g_key_file_new();
    ASSERT_TRUE(
        g_key_file_load_from_data(keys, text->c_str(), text->size(), G_KEY_FILE_NONE, nullptr))
        << *text;
    gchar* exec = g_key_file_get_string(keys, "Desktop Entry", "Exec", nullptr);
    ASSERT_NE(exec, nullptr);
    gint argc = 0;
    gchar** argv = nullptr;
    ASSERT_TRUE(g_shell_parse_argv(ExpandFieldCodes(exec).c_str(), &argc, &argv, nullptr)) << exec;
    ASSERT_EQ(argc, 1) << exec;
    EXPECT_EQ(std::string(argv[0]), program.string());
    g_strfreev(argv);
    g_free(exec);

    // GLib looks for the program before it expands field codes, so it looks for "%%" where the
    // file has "%" and turns such an entry down; other desktops start it. The line itself is
    // right (above).
    if (program.string().find('%') != std::string::npos) {
        g_key_file_unref(keys);
        return;
    }
    // GLib's own reader accepts the entry only when the program it names exists.
    GDesktopAppInfo* info = g_desktop_app_info_new_from_keyfile(keys);
    g_key_file_unref(keys);
    ASSERT_NE(info, nullptr) << *text;
    EXPECT_STREQ(g_app_info_get_name(G_APP_INFO(info)), "Game");
    GError* error = nullptr;
    EXPECT_TRUE(g_app_info_launch(G_APP_INFO(info), nullptr, nullptr, &error))
        << (error ? error->message : "");
    if (error) g_error_free(error);
    g_object_unref(info);

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!fs::exists(report) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_EQ(ReadFile(report), program.string());
}

INSTANTIATE_TEST_SUITE_P(
    Paths, HostilePath,
    testing::Values("plain/tessarin", "my games/tessarin", "it's/tessarin", "say \"hi\"/tessarin",
                    "$HOME/tessarin", "${PATH}/tessarin", "back\\slash/tessarin",
                    "back`tick`/tessarin", "100%/tessarin", "%u %f %%/tessarin",
                    "semi;colon & pipe | and > more < * ? # ( ) ~/tessarin", "游戏/客户端",
                    " leading and trailing /tessarin ", "tab-less\\\\/x"));

}  // namespace
