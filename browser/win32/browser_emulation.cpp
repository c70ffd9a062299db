/*
 * Writes settings for the WebBrowser control into the current user's registry: one key for each
 * feature, holding a value named after the running executable. Both requests go through one
 * helper, which takes the name from the path of the program's own file.
 */
#include "browser/win32/browser_emulation.h"

#include <windows.h>

namespace browser::win32 {

namespace {

constexpr wchar_t FeatureControlKey[] =
    L"Software\\Microsoft\\Internet Explorer\\Main\\FeatureControl\\";

// Sets one of the control's features for this program's executable, for the current user.
bool SetFeatureForProgram(const wchar_t* feature, DWORD value) {
    const std::wstring name = ExecutableName();
    // An empty value name would set the key's default value instead of one for this program.
    if (name.empty()) return false;
    const std::wstring keyName = std::wstring(FeatureControlKey) + feature;
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, keyName.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                        &key, nullptr) != ERROR_SUCCESS)
        return false;
    const bool set =
        RegSetValueExW(key, name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value),
                       sizeof(value)) == ERROR_SUCCESS;
    RegCloseKey(key);
    return set;
}

}  // namespace

std::wstring ExecutablePath() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) return {};
        // A length equal to the buffer's size means the path was cut, so the buffer doubles, from
        // 260 to 520 characters and on, until the result is shorter than it.
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        path.resize(path.size() * 2);
    }
}

std::wstring ExecutableName() {
    const std::wstring path = ExecutablePath();
    const std::size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

bool AskForNewestDocumentMode() {
    return SetFeatureForProgram(L"FEATURE_BROWSER_EMULATION", NewestDocumentMode);
}

bool AskForGpuRendering() {
    return SetFeatureForProgram(L"FEATURE_GPU_RENDERING", 1);
}

}  // namespace browser::win32
