#include "platform/win32/shell_link_file.h"

#include <windows.h>
// The COM headers build on the types that windows.h declares.
#include <commctrl.h>
#include <objbase.h>
#include <shobjidl.h>
#include <wrl/client.h>

#include <cstddef>
#include <optional>
#include <string>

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

// The link file's bytes, as the shell-link object writes them, kept in memory.
std::optional<std::string> LinkBytes(const ComPtr<IShellLinkW>& link) {
    ComPtr<IPersistStream> persist;
    ComPtr<IStream> stream;
    if (FAILED(link.As(&persist)) || FAILED(CreateStreamOnHGlobal(nullptr, TRUE, &stream)) ||
        FAILED(persist->Save(stream.Get(), TRUE))) {
        return std::nullopt;
    }
    HGLOBAL memory = nullptr;
    STATSTG stat = {};
    if (FAILED(GetHGlobalFromStream(stream.Get(), &memory)) ||
        FAILED(stream->Stat(&stat, STATFLAG_NONAME)) || stat.cbSize.QuadPart > GlobalSize(memory)) {
        return std::nullopt;
    }
    const void* data = GlobalLock(memory);
    if (!data) return std::nullopt;
    std::string bytes(static_cast<const char*>(data), static_cast<std::size_t>(stat.cbSize.QuadPart));
    GlobalUnlock(memory);
    return bytes;
}

// Makes `path` with `bytes` in it, only if no entry of that name exists: the name is claimed by
// the same call that creates the file, so a file that appears meanwhile is never replaced.
bool WriteNewFile(const std::wstring& path, const std::string& bytes) {
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    const bool whole = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written,
                                 nullptr) &&
                       written == bytes.size() && FlushFileBuffers(file);
    CloseHandle(file);
    // The file is ours: a part of a link is removed rather than left to point somewhere.
    if (!whole) DeleteFileW(path.c_str());
    return whole;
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
    // The link is made in memory and written under its final name at once: no file of another
    // name ever appears on the desktop, so none can be left there when the program dies
    // half-way. (A temporary file elsewhere and a rename would need a folder of the program's on
    // the desktop's own volume, which a redirected desktop need not have.)
    const std::optional<std::string> bytes = link ? LinkBytes(link) : std::nullopt;
    return bytes && WriteNewFile(path, *bytes);
}

}  // namespace platform::win32
