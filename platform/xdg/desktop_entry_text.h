#pragma once

#include <optional>
#include <string>
#include <string_view>

// The program's desktop shortcut as a Desktop Entry, the form a Linux desktop reads: its file
// name and its text.
namespace platform::xdg {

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

}  // namespace platform::xdg
