#include "platform/win32/shell_link_file.h"

#include <windows.h>
// The COM headers build on the types that windows.h declares.
#include <commctrl.h>
#include <objbase.h>
#include <shobjidl.h>
#include <wrl/client.h>

namespace platform::win32 {

namespace {

using Microsoft::WRL::ComPtr;

// COM for the calling thread for as long as it lives. The application has normally set up COM
// on the main thread already; then this only counts one more use, and a thread set up for the
// other apartment model keeps its own.
class ComUse {
  public:
    ComUse() : result_(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) {}
    ComUse(const ComUse&) = delete;
    ComUse& operator=(const ComUse&) = delete;
    ~ComUse() {
        if (SUCCEEDED(result_)) CoUninitialize();
    }
    bool Usable() const { return SUCCEEDED(result_) || result_ == RPC_E_CHANGED_MODE; }

  private:
    HRESULT result_;
};

// A new empty file with a name of its own in `directory`; empty when none could be made.
std::wstring NewTemporaryFile(const std::wstring& directory) {
    wchar_t path[MAX_PATH] = {};
    if (GetTempFileNameW(directory.c_str(), L"tes", 0, path) == 0) return {};
    return path;
}

// What every reader of a shell link makes room for: the target in MAX_PATH characters, the
// description in INFOTIPSIZE, each with its terminating zero. A longer field would be cut on
// the way out, and a cut target points somewhere else.
bool FitsTheFormat(const ShellLinkFields& fields) {
    return fields.target.size() < MAX_PATH && fields.description.size() < INFOTIPSIZE;
}

ComPtr<IShellLinkW> MakeLink(const ShellLinkFields& fields) {
    ComPtr<IShellLinkW> link;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER,
                                IID_PPV_ARGS(&link)))) {
        return nullptr;
    }
    // A field the link refuses would leave a link to somewhere else; none is better.
    if (FAILED(link->SetPath(fields.target.c_str())) ||
        FAILED(link->SetDescription(fields.description.c_str())) ||
        FAILED(link->SetShowCmd(fields.showCommand))) {
        return nullptr;
    }
    return link;
}

}  // namespace

bool CreateShellLinkFile(const std::wstring& directory, const std::wstring& fileName,
                         const ShellLinkFields& fields) {
    if (directory.empty() || fileName.empty() || fields.target.empty()) return false;
    if (!FitsTheFormat(fields)) return false;
    const std::wstring path = directory + L"\\" + fileName;
    // Any entry of that name counts, a dangling symbolic link too: its own attributes are read,
    // not its target's.
    if (GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES) return false;
    const ComUse com;
    if (!com.Usable()) return false;
    const ComPtr<IShellLinkW> link = MakeLink(fields);
    ComPtr<IPersistFile> file;
    if (!link || FAILED(link.As(&file))) return false;
    // The link is saved under a name of its own beside the final one and then renamed, and the
    // rename fails when the name is taken: a file that appears meanwhile is not replaced either.
    const std::wstring temporary = NewTemporaryFile(directory);
    if (temporary.empty()) return false;
    const bool written = SUCCEEDED(file->Save(temporary.c_str(), TRUE)) &&
                         MoveFileExW(temporary.c_str(), path.c_str(), MOVEFILE_WRITE_THROUGH);
    if (!written) DeleteFileW(temporary.c_str());
    return written;
}

}  // namespace platform::win32
