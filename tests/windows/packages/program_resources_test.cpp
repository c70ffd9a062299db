// Reads a built program's resources back the way Windows does: its version information, its
// manifest and its icon. The program is named by TESSARIN_PROGRAM_FILE (a path on the build
// machine, reached through Wine's Z: drive) and its channel by TESSARIN_PROGRAM_CHANNEL.

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

// Turns each byte into one wide character, which is right for ASCII but does not decode UTF-8.
// Without the cast to unsigned char, a byte such as 0xE9 could be sign-extended to 0xFFE9.
std::wstring Widen(const char* text) {
    std::wstring wide;
    for (; *text != '\0'; ++text) wide += static_cast<wchar_t>(static_cast<unsigned char>(*text));
    return wide;
}

// An unset variable and an empty one both give an empty string, so callers need a single check.
std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr ? std::string() : std::string(value);
}

// The build machine's root is Wine's drive Z:.
std::wstring ProgramFile() {
    std::wstring path = Widen(Environment("TESSARIN_PROGRAM_FILE").c_str());
    for (wchar_t& c : path)
        if (c == L'/') c = L'\\';
    // "/out/tessarin.exe" has become "\out\tessarin.exe" by now and gets the drive in front; a
    // path that starts with a drive letter is kept.
    return path.starts_with(L"\\") ? L"Z:" + path : path;
}

std::wstring Channel() {
    return Widen(Environment("TESSARIN_PROGRAM_CHANNEL").c_str());
}

class ProgramResourcesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_FALSE(Environment("TESSARIN_PROGRAM_FILE").empty()) << "no TESSARIN_PROGRAM_FILE";
        ASSERT_FALSE(Channel().empty()) << "no TESSARIN_PROGRAM_CHANNEL";
        // Mapped as data, the program's code is not run and its imports are not resolved, while
        // the resource functions can still read it through this handle.
        module_ = LoadLibraryExW(ProgramFile().c_str(), nullptr,
                                 LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
        ASSERT_NE(module_, nullptr) << "cannot open the program, error " << GetLastError();
    }
    void TearDown() override {
        // TearDown runs even when an assertion in SetUp has failed, so the handle may still be
        // null.
        if (module_ != nullptr) FreeLibrary(module_);
    }

    // Copies the resource's bytes out, or gives an empty string when it is not found. The length
    // comes from SizeofResource because the data may be binary with zeros inside. FindResourceW
    // takes the name before the type, the reverse of the order here.
    std::string Resource(LPCWSTR type, LPCWSTR name) const {
        HRSRC found = FindResourceW(module_, name, type);
        if (found == nullptr) return {};
        HGLOBAL loaded = LoadResource(module_, found);
        const auto* data = static_cast<const char*>(LockResource(loaded));
        return data == nullptr ? std::string() : std::string(data, SizeofResource(module_, found));
    }

    HMODULE module_ = nullptr;
};

// Holds a copy of a file's whole version block, read by path and not through the fixture's module.
// A failed read leaves the block empty, and the lookups then answer null or an empty text. The
// pointer from Fixed leads into this copy, so it must not outlive the object.
class VersionInformation {
  public:
    explicit VersionInformation(const std::wstring& file) {
        DWORD ignored = 0;
        const DWORD size = GetFileVersionInfoSizeW(file.c_str(), &ignored);
        data_.resize(size);
        if (size == 0 || !GetFileVersionInfoW(file.c_str(), 0, size, data_.data())) data_.clear();
    }
    bool Empty() const { return data_.empty(); }
    const VS_FIXEDFILEINFO* Fixed() {
        void* value = nullptr;
        UINT length = 0;
        if (Empty() || !VerQueryValueW(data_.data(), L"\\", &value, &length) ||
            length < sizeof(VS_FIXEDFILEINFO))
            return nullptr;
        return static_cast<const VS_FIXEDFILEINFO*>(value);
    }
    // A value of the US English, Unicode block.
    std::wstring Text(const wchar_t* name) {
        void* value = nullptr;
        UINT length = 0;
        const std::wstring path = std::wstring(L"\\StringFileInfo\\040904b0\\") + name;
        // A length of 0 has to be caught here, since the subtraction below would wrap around.
        if (Empty() || !VerQueryValueW(data_.data(), path.c_str(), &value, &length) || length == 0)
            return {};
        // The length counts characters with the closing zero: "1.1.1" is reported as 6, and 5 are
        // kept.
        return std::wstring(static_cast<const wchar_t*>(value), length - 1);
    }

  private:
    std::vector<char> data_;
};

TEST_F(ProgramResourcesTest, TheVersionIs111ForFileAndProduct) {
    VersionInformation version(ProgramFile());
    ASSERT_FALSE(version.Empty()) << "the program has no version information";
    const VS_FIXEDFILEINFO* fixed = version.Fixed();
    ASSERT_NE(fixed, nullptr);
    EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
    // Each DWORD packs two 16-bit parts, high one first: 0x00010001 is 1.1 and 0x00010000 is 1.0,
    // together 1.1.1.0. The text values further down leave out the last part.
    EXPECT_EQ(fixed->dwFileVersionMS, 0x00010001u);
    EXPECT_EQ(fixed->dwFileVersionLS, 0x00010000u);
    EXPECT_EQ(fixed->dwProductVersionMS, 0x00010001u);
    EXPECT_EQ(fixed->dwProductVersionLS, 0x00010000u);
    EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));
    EXPECT_EQ(version.Text(L"FileVersion"), L"1.1.1");
    EXPECT_EQ(version.Text(L"ProductVersion"), L"1.1.1");
    EXPECT_EQ(version.Text(L"ProductName"), L"Tessarin");
    EXPECT_EQ(version.Text(L"OriginalFilename"), L"tessarin.exe");
}

TEST_F(ProgramResourcesTest, TheVersionInformationNamesTheChannel) {
    VersionInformation version(ProgramFile());
    EXPECT_EQ(version.Text(L"FileDescription"), L"Tessarin (channel " + Channel() + L")");
    EXPECT_EQ(version.Text(L"Comments"), L"The build for partner channel " + Channel() + L".");
}

TEST_F(ProgramResourcesTest, TheManifestIsEmbeddedAsTheProgramsOwn) {
    // Resource 1 of type RT_MANIFEST is the one the loader reads for an executable.
    const std::string manifest = Resource(RT_MANIFEST, MAKEINTRESOURCEW(1));
    ASSERT_FALSE(manifest.empty()) << "no manifest";
    struct Expected {
        const char* what;
        const char* text;
    };
    // The texts are searched for byte by byte, so a change of attribute order, spacing or letter
    // case in the manifest needs the same change here.
    const Expected expected[] = {
        {"common controls 6", "name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\""},
        {"per-monitor awareness (8.1)", ">true/pm</dpiAware>"},
        {"per-monitor v2 awareness (10)", ">PerMonitorV2,PerMonitor</dpiAwareness>"},
        {"no elevation", "requestedExecutionLevel level=\"asInvoker\""},
        {"Windows 10 and 11", "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"},
        {"Windows 8.1", "{1f676c76-80e1-4239-95bb-83d0f6d0da78}"},
        {"Windows 8", "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}"},
        {"Windows 7", "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}"},
        {"the version", "version=\"1.1.1.0\""},
    };
    for (const Expected& item : expected)
        EXPECT_NE(manifest.find(item.text), std::string::npos) << item.what << ": " << item.text;
}

#pragma pack(push, 2)
// One entry as stored in the group resource: 4 + 2 * 2 + 4 + 2 = 14 bytes. Without the packing,
// the DWORD's alignment would pad the struct to 16, and both the size check and the step from
// entry to entry would be off.
struct IconDirectoryEntry {
    BYTE width, height, colors, reserved;
    WORD planes, bitCount;
    DWORD bytes;
    WORD id;
};
#pragma pack(pop)

TEST_F(ProgramResourcesTest, TheIconHasEverySizeWindowsAsksFor) {
    const std::string group = Resource(RT_GROUP_ICON, MAKEINTRESOURCEW(1));
    ASSERT_GE(group.size(), 6u) << "no icon group 1";
    WORD count = 0;
    // The header is three WORDs, with the count in the last, at offset 4. The size check above
    // keeps this read inside the data.
    std::memcpy(&count, group.data() + 4, sizeof count);
    // With eight pictures this is 6 + 8 * 14 = 118 bytes; once it holds, the loop cannot read past
    // the end.
    ASSERT_EQ(group.size(), 6 + count * sizeof(IconDirectoryEntry));
    std::set<int> sizes;
    for (WORD i = 0; i < count; ++i) {
        IconDirectoryEntry entry{};
        std::memcpy(&entry, group.data() + 6 + i * sizeof entry, sizeof entry);
        // A byte holds at most 255, so the format writes a side of 256 as 0.
        const int side = entry.width == 0 ? 256 : entry.width;
        EXPECT_EQ(entry.height == 0 ? 256 : entry.height, side);
        EXPECT_EQ(entry.bitCount, 32) << side << " pixels";
        sizes.insert(side);
    }
    // Compared as a set: the order of the pictures is free, but a missing or an additional size
    // fails.
    EXPECT_EQ(sizes, (std::set<int>{16, 20, 24, 32, 40, 48, 64, 256}));
}

TEST_F(ProgramResourcesTest, TheIconLoadsAtTheSizesTheShellDraws) {
    for (const int side : {16, 32, 48, 256}) {
        // Loaded without LR_SHARED, so the icon belongs to the test and is destroyed at the end of
        // the round.
        HICON icon = static_cast<HICON>(
            LoadImageW(module_, MAKEINTRESOURCEW(1), IMAGE_ICON, side, side, LR_DEFAULTCOLOR));
        ASSERT_NE(icon, nullptr) << side << " pixels";
        ICONINFO info{};
        // GetIconInfo creates two bitmaps that the caller owns; destroying the icon does not free
        // them, hence the two deletes below.
        ASSERT_TRUE(GetIconInfo(icon, &info));
        BITMAP color{};
        ASSERT_NE(GetObjectW(info.hbmColor, sizeof color, &color), 0);
        EXPECT_EQ(color.bmWidth, side);
        EXPECT_EQ(color.bmHeight, side);
        DeleteObject(info.hbmColor);
        DeleteObject(info.hbmMask);
        DestroyIcon(icon);
    }
}

}  // namespace
