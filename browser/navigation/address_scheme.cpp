/*
 * Reads the scheme off an address and strips what browsers ignore around and inside one.
 * AddressScheme does no trimming itself, so a leading blank makes it answer nothing.
 */
#include "browser/navigation/address_scheme.h"

#include "text/ascii_text.h"

namespace browser::navigation {

std::optional<std::string> AddressScheme(std::string_view address) {
    const auto colon = address.find(':');
    if (colon == std::string_view::npos || colon == 0 || !text::IsAsciiAlpha(address[0])) {
        return std::nullopt;
    }
    // The slash in "a/b:c" ends the search here: that colon belongs to a path, not to a scheme.
    for (const char c : address.substr(1, colon - 1)) {
        if (!text::IsAsciiAlnum(c) && c != '+' && c != '-' && c != '.') return std::nullopt;
    }
    return text::AsciiLower(address.substr(0, colon));
}

std::string WrittenAddress(std::string_view address) {
    // Without the cast, UTF-8 bytes would count as blanks where char is signed.
    const auto isBlank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
    while (!address.empty() && isBlank(address.front())) address.remove_prefix(1);
    while (!address.empty() && isBlank(address.back())) address.remove_suffix(1);
    std::string written;
    written.reserve(address.size());
    for (const char c : address) {
        if (c != '\t' && c != '\n' && c != '\r') written += c;
    }
    return written;
}

}  // namespace browser::navigation
