#include "core/launcher_links.h"

namespace core {

std::string PopupScript(std::string_view address) {
    // The channel table admits no quote or backslash in an address, so it stands in the
    // string literal as it is.
    return "window.open('" + std::string(address) +
           "','_blank','channelmode=1,resizable=yes,toolbar=no,menubar=no,titlebar=no,"
           "scrollbars=yes');";
}

}  // namespace core
