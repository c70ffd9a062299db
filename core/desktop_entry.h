#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// The program's desktop shortcut as a Desktop Entry: its name, where it goes and its text.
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

// The shortcut's file name in the desktop directory.
std::string DesktopEntryFileName(std::string_view name);

// One program path as an Exec argument: always quoted, with '"', '`', '$' and '\' escaped
// inside the quotes and '%' doubled so that no field code is read into it. This is the text
// before the key file's own escaping of backslashes.
std::string QuoteExecArgument(std::string_view argument);

struct DesktopEntryFields {
    std::string_view name;     // shown under the icon
    std::string_view comment;  // the shortcut's description
    std::string_view program;  // the program file's full path, started without arguments
    std::string_view icon;     // an icon name of the theme or an absolute picture path
};

// The Desktop Entry file's text, or nothing when a field cannot be written faithfully: text
// that is not UTF-8, or a control character (a Desktop Entry has no way to carry one in Exec).
std::optional<std::string> DesktopEntryText(const DesktopEntryFields& fields);

}  // namespace core
