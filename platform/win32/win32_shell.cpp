#include "platform/win32/win32_shell.h"

#include <windows.h>
// The shell's headers build on the types that windows.h declares.
#include <knownfolders.h>
#include <shellapi.h>
#include <shlobj.h>

#include <memory>
#include <optional>
#include <string_view>

#include "platform/win32/shell_link_file.h"
#include "platform/win32/wide_text.h"
#include "platform/win32/window_handle.h"

namespace platform::win32 {

namespace {

struct CoTaskMemDeleter {
    void operator()(wchar_t* memory) const { CoTaskMemFree(memory); }
};

// The known folder's path as it is, never creating the folder; none when the user has no such
// folder.
std::optional<std::string> KnownFolderPath(REFKNOWNFOLDERID folder) {
    wchar_t* path = nullptr;
    const HRESULT result = SHGetKnownFolderPath(folder, KF_FLAG_DEFAULT, nullptr, &path);
    // The path is the caller's to free even when the call fails.
    const std::unique_ptr<wchar_t, CoTaskMemDeleter> owned(path);
    if (FAILED(result) || !path || !*path) return std::nullopt;
    return ToUtf8(path);
}

bool IsFolder(const std::string& path) {
    const DWORD attributes = GetFileAttributesW(ToWide(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The UTF-16 form of UTF-8 text, or none when the text is not UTF-8 and would come out
// otherwise than it went in.
std::optional<std::wstring> FaithfulWide(std::string_view utf8) {
    std::wstring wide = ToWide(utf8);
    if (ToUtf8(wide) != utf8) return std::nullopt;
    return wide;
}

}  // namespace

void Win32Shell::OpenAddress(WindowHandle parent, const std::string& address) {
    // The address is the file to open, never a command line; the shell picks its handler.
    ShellExecuteW(HwndOf(parent), L"open", ToWide(address).c_str(), nullptr, nullptr,
                  SW_SHOWNORMAL);
}

std::string Win32Shell::ProgramPath() const {
    // A path may be longer than MAX_PATH where long paths are enabled: the buffer grows until
    // the whole path fits, up to the longest path Windows has.
    constexpr DWORD LongestPath = 32767;
    for (DWORD size = MAX_PATH; size / 2 <= LongestPath; size *= 2) {
        std::wstring path(size, L'\0');
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), size);
        if (length == 0) return {};
        if (length < size) {
            path.resize(length);
            return ToUtf8(path);
        }
    }
    return {};
}

UserFolders Win32Shell::Folders() const {
    UserFolders folders;
    folders.programs = KnownFolderPath(FOLDERID_Programs).value_or("");
    folders.startup = KnownFolderPath(FOLDERID_Startup).value_or("");
    auto desktop = KnownFolderPath(FOLDERID_Desktop);
    if (desktop && IsFolder(*desktop)) folders.desktop = std::move(desktop);
    return folders;
}

bool Win32Shell::CreateShortcut(const std::string& directory, const std::string& name,
                                const ShortcutFields& fields) {
    const auto folder = FaithfulWide(directory);
    const auto fileName = FaithfulWide(name + ".lnk");
    const auto target = FaithfulWide(fields.target);
    const auto description = FaithfulWide(fields.description);
    if (!folder || !fileName || !target || !description) return false;
    return CreateShellLinkFile(
        *folder, *fileName,
        {.target = *target, .description = *description, .showCommand = SW_SHOW});
}

}  // namespace platform::win32
