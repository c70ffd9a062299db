#pragma once

#include <windows.h>

namespace platform::win32 {

// The functions of Windows releases after 7 that the program calls. None is imported: each is
// looked up when first needed, so that the program starts on Windows 7, and each call below
// falls back to what the older system has where the function is missing. Calling one of them
// directly anywhere else would import it again; a test reads the program's import table for
// the names listed here.
struct LaterWindowsFunction {
    const wchar_t* module;
    const char* name;
};

inline constexpr LaterWindowsFunction LaterWindowsFunctions[] = {
    {L"user32.dll", "GetDpiForWindow"},           // Windows 10 1607
    {L"user32.dll", "AdjustWindowRectExForDpi"},  // Windows 10 1607
    {L"user32.dll", "GetSystemMetricsForDpi"},    // Windows 10 1607
    {L"shcore.dll", "GetDpiForMonitor"},          // Windows 8.1
};

// The scale of the display the window is on: the window's own where the system scales per
// monitor, the monitor's on Windows 8.1, the system's on Windows 7 and 8. Zero without a window.
UINT DpiOfWindow(HWND window);
// The monitor's scale, or the system's where the system has one scale for all monitors.
UINT DpiOfMonitor(HMONITOR monitor);
// The scale of the system: the primary display's, as it was when the session started.
UINT SystemDpi();

// AdjustWindowRectEx for a display of the given scale.
BOOL AdjustWindowRectForDpi(RECT* rect, DWORD style, DWORD exStyle, UINT dpi);
// GetSystemMetrics for a display of the given scale.
int SystemMetricForDpi(int index, UINT dpi);

}  // namespace platform::win32
