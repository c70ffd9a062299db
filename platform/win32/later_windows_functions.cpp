#include "platform/win32/later_windows_functions.h"

#include <shellscalingapi.h>

#include <string>
#include <string_view>

namespace platform::win32 {

namespace {

// A name missing from the list fails to compile: the list is what the import test checks.
consteval const LaterWindowsFunction& Listed(std::string_view name) {
    for (const LaterWindowsFunction& function : LaterWindowsFunctions) {
        if (name == function.name) return function;
    }
    throw "a function of a later Windows must be listed in LaterWindowsFunctions";
}

// From the system's own folder only: a library of that name beside the program is not asked.
HMODULE SystemLibrary(const wchar_t* name) {
    if (const HMODULE loaded = GetModuleHandleW(name)) return loaded;
    wchar_t folder[MAX_PATH]{};
    const UINT length = GetSystemDirectoryW(folder, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return nullptr;
    const std::wstring path = std::wstring(folder, length) + L'\\' + name;
    return LoadLibraryW(path.c_str());
}

// The function where this system has it, else null. The libraries stay loaded for the
// program's life, as an import would keep them.
template <typename Function>
Function* Find(const LaterWindowsFunction& listed) {
    const HMODULE module = SystemLibrary(listed.module);
    if (module == nullptr) return nullptr;
    return reinterpret_cast<Function*>(
        reinterpret_cast<void*>(GetProcAddress(module, listed.name)));
}

}  // namespace

UINT SystemDpi() {
    const HDC screen = GetDC(nullptr);
    if (screen == nullptr) return USER_DEFAULT_SCREEN_DPI;
    const int dpi = GetDeviceCaps(screen, LOGPIXELSX);
    ReleaseDC(nullptr, screen);
    return dpi > 0 ? static_cast<UINT>(dpi) : USER_DEFAULT_SCREEN_DPI;
}

UINT DpiOfMonitor(HMONITOR monitor) {
    static const auto getDpiForMonitor =
        Find<decltype(::GetDpiForMonitor)>(Listed("GetDpiForMonitor"));
    UINT x = 0;
    UINT y = 0;
    if (monitor != nullptr && getDpiForMonitor != nullptr &&
        SUCCEEDED(getDpiForMonitor(monitor, MDT_EFFECTIVE_DPI, &x, &y)) && x != 0)
        return x;
    return SystemDpi();
}

UINT DpiOfWindow(HWND window) {
    if (window == nullptr) return 0;
    static const auto getDpiForWindow =
        Find<decltype(::GetDpiForWindow)>(Listed("GetDpiForWindow"));
    if (getDpiForWindow != nullptr) {
        if (const UINT dpi = getDpiForWindow(window); dpi != 0) return dpi;
    }
    return DpiOfMonitor(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST));
}

BOOL AdjustWindowRectForDpi(RECT* rect, DWORD style, DWORD exStyle, UINT dpi) {
    static const auto adjustWindowRectExForDpi =
        Find<decltype(::AdjustWindowRectExForDpi)>(Listed("AdjustWindowRectExForDpi"));
    if (adjustWindowRectExForDpi != nullptr)
        return adjustWindowRectExForDpi(rect, style, FALSE, exStyle, dpi);
    // Before per-monitor frames the system draws every frame at its own scale, whatever the
    // monitor's.
    return AdjustWindowRectEx(rect, style, FALSE, exStyle);
}

int SystemMetricForDpi(int index, UINT dpi) {
    static const auto getSystemMetricsForDpi =
        Find<decltype(::GetSystemMetricsForDpi)>(Listed("GetSystemMetricsForDpi"));
    if (getSystemMetricsForDpi != nullptr) return getSystemMetricsForDpi(index, dpi);
    // A program aware of scaling gets the metrics at the system's scale.
    return MulDiv(GetSystemMetrics(index), static_cast<int>(dpi), static_cast<int>(SystemDpi()));
}

}  // namespace platform::win32
