#pragma once

#include <string>
#include <string_view>

namespace platform::win32 {

// The system's 8-bit text, in the code page CP_ACP names (1252 on a Western Windows, 936 on a
// Chinese one), to and from the program's UTF-8: the Windows side of the application's
// ToAnsiText and FromAnsiText. What the code page lacks becomes its replacement character, one
// for each character, and never a look-alike: U+FF5C (a full-width vertical line) becomes '?'
// at code page 1252, not the '|' of the hand-off marker.
std::string ToAnsiText(std::string_view utf8);
std::string FromAnsiText(std::string_view ansi);

}  // namespace platform::win32
