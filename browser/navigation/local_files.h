#pragma once

#include <string_view>

namespace browser::navigation {

// Whether an address names a file of this machine ("file:" in any letter case). No page may
// take a view or a frame there: the launcher and the game show partners' pages, never the
// player's files.
bool IsLocalFileAddress(std::string_view url);

}  // namespace browser::navigation
