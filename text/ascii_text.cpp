/*
 * Lowers A-Z by arithmetic on a copy, so the locale plays no part.
 */
#include "text/ascii_text.h"

namespace text {

std::string AsciiLower(std::string_view ascii) {
    std::string lower(ascii);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return lower;
}

}  // namespace text
