#include "browser/navigation/address_scheme.h"

#include <glib.h>

#include "browser/navigation/ascii_text.h"

namespace browser::navigation {

std::optional<std::string> AddressScheme(std::string_view address) {
    const auto colon = address.find(':');
    if (colon == std::string_view::npos || colon == 0 || !g_ascii_isalpha(address[0])) {
        return std::nullopt;
    }
    for (const char c : address.substr(1, colon - 1)) {
        if (!g_ascii_isalnum(c) && c != '+' && c != '-' && c != '.') return std::nullopt;
    }
    return AsciiLower(address.substr(0, colon));
}

}  // namespace browser::navigation
