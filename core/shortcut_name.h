#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// The program's desktop shortcut: its name, and whether the program lies on the desktop already.
namespace core {

// A shortcut's name keeps at most this many bytes of the program file's name.
inline constexpr std::size_t MaxShortcutNameBytes = 200;

// The folder that holds the program file: everything before the path's last slash (on Windows,
// its last '/' or '\', so "C:\Games\tessarin.exe" lies in "C:\Games").
std::string_view ProgramFolder(std::string_view programPath);

// The shortcut's name: the program file's name without its extension ("tessarin.bin" and
// "tessarin" both give "tessarin"), at most MaxShortcutNameBytes bytes and never split inside a
// character. A name that is all extension (".tessarin") stays whole. `fixedName` replaces it
// when a channel names its shortcut itself. Empty only when the path names no file.
std::string ShortcutName(std::string_view programPath,
                         std::optional<std::string_view> fixedName = std::nullopt);

// Whether the program file lies directly in the desktop directory. Paths compare byte for byte:
// a folder that differs only in letter case is another folder.
bool ProgramLiesOnDesktop(std::string_view programPath, std::string_view desktopDirectory);

}  // namespace core
