#pragma once

#include <string>

namespace browser::win32 {

// The document mode the WebBrowser control gives pages of a program that asks for none: IE 7's,
// whatever the machine has. 11001 asks for the newest one, IE 11's edge mode, whatever the
// page's own DOCTYPE says.
inline constexpr unsigned long NewestDocumentMode = 11001;

// Asks, for the current user, that pages in this program's controls get the newest document
// mode: FEATURE_BROWSER_EMULATION for the program's executable name. It counts for controls
// made after it; false when the registry would not take it.
bool AskForNewestDocumentMode();

// Asks, the same way, that the control draw pages with the graphics card where the machine has
// one (FEATURE_GPU_RENDERING), as the system's browser does; without it the control draws in
// software, and a game's canvas stutters.
bool AskForGpuRendering();

// The name that the settings go by: the program's executable file name, as "tessarin.exe".
std::wstring ExecutableName();
// The program's executable file, its whole path.
std::wstring ExecutablePath();

}  // namespace browser::win32
