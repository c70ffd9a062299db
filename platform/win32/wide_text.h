#pragma once

#include <string>
#include <string_view>

namespace platform::win32 {

// Windows' W functions take UTF-16; 8-bit text is in a code page (CP_UTF8, CP_ACP, ...). What
// cannot be converted becomes U+FFFD on the way to UTF-16, and the code page's replacement
// character on the way back (`flags` as WideCharToMultiByte takes them).
std::wstring ToWide(std::string_view text, unsigned int codePage);
std::string FromWide(std::wstring_view wide, unsigned int codePage, unsigned long flags = 0);

// UTF-8 is the program's text everywhere inside.
inline constexpr unsigned int Utf8CodePage = 65001;  // CP_UTF8
inline std::wstring ToWide(std::string_view utf8) {
    return ToWide(utf8, Utf8CodePage);
}
inline std::string ToUtf8(std::wstring_view wide) {
    return FromWide(wide, Utf8CodePage);
}

}  // namespace platform::win32
