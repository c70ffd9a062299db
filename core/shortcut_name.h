#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// The program's desktop shortcut: its name, and whether the program lies on the desktop already.
// A path is parted at any of `separators`, the characters that part a path on the program's
// system: "/" on Linux, either slash on Windows, where "C:\Games\tessarin.exe" lies in "C:\Games".
namespace core {

// A shortcut's name keeps at most this many bytes of the program file's name.
inline constexpr std::size_t MaxShortcutNameBytes = 200;

// The folder that holds the program file: everything before the path's last separator.
std::string_view ProgramFolder(std::string_view programPath, std::string_view separators);

// The shortcut's name: the program file's name without its extension ("tessarin.bin" and
// "tessarin" both give "tessarin"), at most MaxShortcutNameBytes bytes and never split inside a
// character. A name that is all extension (".tessarin") stays whole. `fixedName` replaces it
// when a channel names its shortcut itself. Empty only when the path names no file.
std::string ShortcutName(std::string_view programPath, std::string_view separators,
                         std::optional<std::string_view> fixedName = std::nullopt);

// Whether the program file lies directly in the desktop directory. Paths compare byte for byte:
// a folder that differs only in letter case is another folder.
bool ProgramLiesOnDesktop(std::string_view programPath, std::string_view desktopDirectory,
                          std::string_view separators);

}  // namespace core
