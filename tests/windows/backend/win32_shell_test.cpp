#include "platform/win32/win32_shell.h"

#include <gtest/gtest.h>
#include <windows.h>
// The COM headers build on the types that windows.h declares.
#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>
#include <wrl/client.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/win32/wide_text.h"

namespace {

namespace fs = std::filesystem;
using Microsoft::WRL::ComPtr;
using platform::ShortcutFields;
using platform::win32::ToUtf8;
using platform::win32::ToWide;
using platform::win32::Win32Shell;

// What a shell link file says, read back through the system's own shell-link object.
struct ReadLink {
    bool loaded = false;
    std::wstring target;      // as the link's item list names it
    std::wstring targetText;  // the path as text, which the format keeps in the system code page
    std::wstring arguments, description, workingFolder, iconFile;
    int showCommand = -1;
    WORD hotKey = 0xFFFF;
};

ReadLink ReadBack(const fs::path& file) {
    ReadLink read;
    ComPtr<IShellLinkW> link;
    ComPtr<IPersistFile> persist;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER,
                                IID_PPV_ARGS(&link))) ||
        FAILED(link.As(&persist)) || FAILED(persist->Load(file.c_str(), STGM_READ))) {
        return read;
    }
    read.loaded = true;
    wchar_t text[INFOTIPSIZE] = {};
    PIDLIST_ABSOLUTE items = nullptr;
    if (SUCCEEDED(link->GetIDList(&items)) && items) {
        if (SHGetPathFromIDListW(items, text)) read.target = text;
        CoTaskMemFree(items);
    }
    text[0] = L'\0';
    // SLGP_RAWPATH: the path as stored, not resolved against the file system again.
    if (SUCCEEDED(link->GetPath(text, MAX_PATH, nullptr, SLGP_RAWPATH))) read.targetText = text;
    text[0] = L'\0';
    if (SUCCEEDED(link->GetArguments(text, INFOTIPSIZE))) read.arguments = text;
    text[0] = L'\0';
    if (SUCCEEDED(link->GetDescription(text, INFOTIPSIZE))) read.description = text;
    text[0] = L'\0';
    if (SUCCEEDED(link->GetWorkingDirectory(text, MAX_PATH))) read.workingFolder = text;
    text[0] = L'\0';
    int iconIndex = 0;
    if (SUCCEEDED(link->GetIconLocation(text, MAX_PATH, &iconIndex))) read.iconFile = text;
    link->GetShowCmd(&read.showCommand);
    link->GetHotkey(&read.hotKey);
    return read;
}

std::string Bytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The show command field of the file's header, as little-endian 32 bits at offset 0x3C.
int StoredShowCommand(const fs::path& file) {
    const std::string bytes = Bytes(file);
    if (bytes.size() < 0x40) return -1;
    unsigned value = 0;
    for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(bytes[0x3C + i]);
    return static_cast<int>(value);
}

std::string Utf8(const fs::path& path) {
    return ToUtf8(path.wstring());
}

class Win32ShellTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
        folder_ = fs::temp_directory_path() /
                  (L"tessarin-shell-" + std::to_wstring(GetCurrentProcessId()));
        fs::remove_all(folder_);
        ASSERT_TRUE(fs::create_directories(desktop()));
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
        CoUninitialize();
    }
    fs::path desktop() const { return folder_ / L"Desktop"; }
    fs::path folder() const { return folder_; }

    Win32Shell shell;

  private:
    fs::path folder_;
};

TEST_F(Win32ShellTest, TheShortcutIsAShellLinkWithExactlyItsFields) {
    const std::string program = shell.ProgramPath();
    const std::string description = R"(C:\users\player\Desktop)";
    ASSERT_TRUE(shell.CreateShortcut(Utf8(desktop()), "tessarin", {program, description}));

    const ReadLink link = ReadBack(desktop() / L"tessarin.lnk");
    ASSERT_TRUE(link.loaded);
    EXPECT_EQ(ToUtf8(link.target), program);
    EXPECT_EQ(ToUtf8(link.targetText), program);
    EXPECT_EQ(link.arguments, L"");
    EXPECT_EQ(ToUtf8(link.description), description);
    EXPECT_EQ(link.workingFolder, L"");
    EXPECT_EQ(link.iconFile, L"");
    // The file keeps the show command as set; the format knows only normal, maximised and
    // minimised, and its readers take any other value as normal.
    EXPECT_EQ(StoredShowCommand(desktop() / L"tessarin.lnk"), SW_SHOW);
    EXPECT_EQ(link.showCommand, SW_SHOWNORMAL);
    EXPECT_EQ(link.hotKey, 0);
    // Only the link itself is left in the folder: nothing written on the way stays behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(desktop()), fs::directory_iterator()), 1);
}

TEST_F(Win32ShellTest, AnExistingFileIsNeverReplaced) {
    const std::string program = shell.ProgramPath();
    const fs::path planted = desktop() / L"tessarin.lnk";
    {
        std::ofstream out(planted, std::ios::binary);
        out << "the user's own link\r\n";
    }
    EXPECT_FALSE(shell.CreateShortcut(Utf8(desktop()), "tessarin", {program, "first"}));
    EXPECT_EQ(Bytes(planted), "the user's own link\r\n");

    // A link written once stays as the first start wrote it.
    ASSERT_TRUE(shell.CreateShortcut(Utf8(desktop()), "Game", {program, "first"}));
    const std::string first = Bytes(desktop() / L"Game.lnk");
    EXPECT_FALSE(shell.CreateShortcut(Utf8(desktop()), "Game", {program, "second"}));
    EXPECT_EQ(Bytes(desktop() / L"Game.lnk"), first);
    EXPECT_EQ(ToUtf8(ReadBack(desktop() / L"Game.lnk").description), "first");

    // A folder of that name is an existing file too.
    fs::create_directory(desktop() / L"Folder.lnk");
    EXPECT_FALSE(shell.CreateShortcut(Utf8(desktop()), "Folder", {program, "first"}));
    EXPECT_TRUE(fs::is_directory(desktop() / L"Folder.lnk"));
    EXPECT_EQ(std::distance(fs::directory_iterator(desktop()), fs::directory_iterator()), 3);
}

TEST_F(Win32ShellTest, ChineseNamesAndPathsSurviveTheWayThroughUtf16) {
    const fs::path gameFolder = folder() / L"\u6e38\u620f";  // 游戏
    fs::create_directories(gameFolder);
    const fs::path program = gameFolder / L"\u5ba2\u6237\u7aef.exe";  // 客户端.exe
    std::ofstream(program, std::ios::binary) << "MZ";
    const fs::path chineseDesktop = folder() / L"\u684c\u9762";  // 桌面
    fs::create_directories(chineseDesktop);

    ASSERT_TRUE(shell.CreateShortcut(Utf8(chineseDesktop), "客户端",
                                     {Utf8(program), Utf8(chineseDesktop)}));
    const fs::path file = chineseDesktop / L"\u5ba2\u6237\u7aef.lnk";
    ASSERT_TRUE(fs::is_regular_file(file));
    const ReadLink link = ReadBack(file);
    ASSERT_TRUE(link.loaded);
    // The item list carries the target in UTF-16. (Wine keeps the path as text only in the
    // system code page, so that copy is not compared here.)
    EXPECT_EQ(link.target, program.wstring());
    EXPECT_EQ(link.description, chineseDesktop.wstring());
}

TEST_F(Win32ShellTest, FieldsTheLinkCannotCarryWriteNothing) {
    const std::string program = shell.ProgramPath();
    const std::string into = Utf8(desktop());
    const struct {
        const char* what;
        std::string directory, name;
        ShortcutFields fields;
    } cases[] = {
        {"no target", into, "a", {"", "d"}},
        {"a name that is not UTF-8", into, "b\xff", {program, "d"}},
        {"a description that is not UTF-8", into, "c", {program, "\xc3"}},
        {"a target longer than a link holds", into, "d", {R"(C:\)" + std::string(260, 'x'), "d"}},
        {"a description longer than a link holds", into, "e", {program, std::string(1024, 'x')}},
        {"no such folder", Utf8(folder() / L"missing"), "f", {program, "d"}},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(shell.CreateShortcut(c.directory, c.name, c.fields)) << c.what;
    }
    EXPECT_TRUE(fs::is_empty(desktop()));
    EXPECT_FALSE(fs::exists(folder() / L"missing"));
}

TEST_F(Win32ShellTest, TheFoldersAreTheUsersExistingKnownFolders) {
    const platform::UserFolders folders = shell.Folders();
    ASSERT_TRUE(folders.desktop);
    for (const std::string& path : {*folders.desktop, folders.programs, folders.startup}) {
        SCOPED_TRACE(path);
        // Windows' own form: a drive letter and backslashes.
        ASSERT_GE(path.size(), 3u);
        EXPECT_EQ(path.substr(1, 2), ":\\");
        EXPECT_EQ(path.find('/'), std::string::npos);
        EXPECT_TRUE(fs::is_directory(ToWide(path)));
    }
    EXPECT_NE(folders.programs, folders.startup);
    EXPECT_NE(*folders.desktop, folders.programs);
}

TEST_F(Win32ShellTest, AFolderThatIsGoneIsNotMadeAgain) {
    const std::wstring startup = ToWide(shell.Folders().startup);
    ASSERT_FALSE(startup.empty());
    // A fresh prefix's start-up folder is empty; anything else is not this test's to remove.
    if (!fs::is_empty(startup)) GTEST_SKIP() << "the start-up folder holds files";
    ASSERT_TRUE(fs::remove(startup));
    const std::string asked = shell.Folders().startup;
    EXPECT_FALSE(fs::exists(startup));
    fs::create_directory(startup);
    // Either the path of the missing folder or none, never another folder.
    if (!asked.empty()) {
        EXPECT_EQ(ToWide(asked), startup);
    }
}

TEST_F(Win32ShellTest, TheProgramPathIsThisProgramsFile) {
    const std::string path = shell.ProgramPath();
    const std::string name = "tessarin_windows_backend_tests.exe";
    ASSERT_GT(path.size(), name.size());
    EXPECT_EQ(path.substr(path.size() - name.size() - 1), "\\" + name);
    EXPECT_EQ(path.substr(1, 2), ":\\");
    EXPECT_TRUE(fs::is_regular_file(ToWide(path)));
}

}  // namespace
