/*
 * Lowers ASCII letters in a copy, whatever the locale; other bytes stay.
 */
#include "browser/navigation/ascii_text.h"

#include <glib.h>

namespace browser::navigation {

std::string AsciiLower(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = g_ascii_tolower(c);
    return out;
}

}  // namespace browser::navigation
