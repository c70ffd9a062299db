// The shortcut file on the disk: created once, executable, and never written through a name
// that is already taken.

#include "platform/gtk/desktop_entry_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "temp_folder.h"

namespace {

namespace fs = std::filesystem;
using platform::gtk::CreateDesktopEntryFile;

// Follows links, and gives an empty string for a file that cannot be opened, so a missing file and
// an empty one look alike here.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteFile(const fs::path& path, const std::string& text) {
    // The temporary stream closes at the end of the statement, so the text is in the file before
    // the test goes on.
    std::ofstream(path, std::ios::binary) << text;
}

// Each test gets a new fixture and so an empty folder of its own, which stands in for the desktop.
struct DesktopEntryFileTest : testing::Test {
    TempFolder folder;
    fs::path desktop() const { return folder.path(); }
    fs::path entry() const { return desktop() / "tessarin.desktop"; }
    bool Create(const std::string& text) {
        return CreateDesktopEntryFile(desktop().string(), "tessarin.desktop", text);
    }
};

TEST_F(DesktopEntryFileTest, WritesOnceAndExecutable) {
    ASSERT_TRUE(Create("first"));
    EXPECT_EQ(ReadFile(entry()), "first");
    EXPECT_NE(fs::status(entry()).permissions() & fs::perms::owner_exec, fs::perms::none);
    EXPECT_FALSE(Create("second"));
    EXPECT_EQ(ReadFile(entry()), "first");
}

TEST_F(DesktopEntryFileTest, ExecutableWhateverTheUmask) {
    // This mask takes away the owner's execute bit and all rights of others: a file created with
    // 0755 would come out as 0600. The bit must therefore be set apart from the creation.
    const mode_t before = umask(0177);
    const bool created = Create("text");
    // Put back before the assertion, which leaves the test on failure; the umask belongs to the
    // whole process and would spoil later tests.
    umask(before);
    ASSERT_TRUE(created);
    const auto perms = fs::status(entry()).permissions();
    EXPECT_NE(perms & fs::perms::owner_exec, fs::perms::none);
    // The umask still keeps the file from everybody else.
    EXPECT_EQ(perms & (fs::perms::group_all | fs::perms::others_all), fs::perms::none);
}

TEST_F(DesktopEntryFileTest, APlantedLinkIsNeitherReplacedNorWrittenThrough) {
    const fs::path target = desktop() / "victim";
    WriteFile(target, "precious");
    fs::create_symlink(target, entry());
    EXPECT_FALSE(Create("payload"));
    EXPECT_TRUE(fs::is_symlink(entry()));
    EXPECT_EQ(fs::read_symlink(entry()), target);
    EXPECT_EQ(ReadFile(target), "precious");
}

TEST_F(DesktopEntryFileTest, ADanglingLinkCreatesNothingWhereItPoints) {
    const fs::path target = desktop() / "elsewhere";
    // A check for existence that follows links finds nothing here, yet an ordinary creating open
    // would make the target. Creation has to refuse the name itself.
    fs::create_symlink(target, entry());
    EXPECT_FALSE(Create("payload"));
    EXPECT_FALSE(fs::exists(target));
    EXPECT_TRUE(fs::is_symlink(entry()));
}

TEST_F(DesktopEntryFileTest, AFolderOfThatNameStays) {
    fs::create_directory(entry());
    EXPECT_FALSE(Create("payload"));
    EXPECT_TRUE(fs::is_directory(entry()));
}

TEST_F(DesktopEntryFileTest, NoDesktopFolderWritesNothing) {
    EXPECT_FALSE(CreateDesktopEntryFile((desktop() / "missing").string(), "x.desktop", "t"));
    // The missing folder is not created on the way either.
    EXPECT_FALSE(fs::exists(desktop() / "missing"));
}

TEST_F(DesktopEntryFileTest, TheDesktopFolderMayItselfBeALink) {
    const fs::path real = desktop() / "real";
    fs::create_directory(real);
    const fs::path linked = desktop() / "Desktop";
    fs::create_directory_symlink(real, linked);
    // Links are refused only for the entry's own name; the folder's path is followed as usual.
    ASSERT_TRUE(CreateDesktopEntryFile(linked.string(), "x.desktop", "t"));
    EXPECT_EQ(ReadFile(real / "x.desktop"), "t");
}

}  // namespace
