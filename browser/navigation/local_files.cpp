#include "browser/navigation/local_files.h"

#include <glib.h>

namespace browser::navigation {

bool IsLocalFileAddress(std::string_view url) {
    // Leading blanks and control characters are dropped by address parsers before the scheme.
    while (!url.empty() && static_cast<unsigned char>(url.front()) <= ' ') url.remove_prefix(1);
    constexpr std::string_view Scheme = "file:";
    return url.size() >= Scheme.size() &&
           g_ascii_strncasecmp(url.data(), Scheme.data(), Scheme.size()) == 0;
}

}  // namespace browser::navigation
