#pragma once

#include <string>
#include <string_view>

namespace text {

// ASCII classes of a byte, whatever the locale: addresses, header names and tokens are ASCII.
constexpr bool IsAsciiAlpha(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
constexpr bool IsAsciiDigit(char c) {
    return c >= '0' && c <= '9';
}
constexpr bool IsAsciiAlnum(char c) {
    return IsAsciiAlpha(c) || IsAsciiDigit(c);
}
constexpr bool IsAsciiHexDigit(char c) {
    return IsAsciiDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// `ascii` with A-Z in lower case and every other byte as it was: schemes, header names and
// parameters compare without regard to case, and only in ASCII.
std::string AsciiLower(std::string_view ascii);

}  // namespace text
