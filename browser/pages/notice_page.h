#pragma once

#include <string>
#include <string_view>

namespace browser::pages {

// A page that shows `text`, a short notice of the program's, light on black and centred, so it
// reads on the launcher's dark frame and on the game's black page alike. The text is shown as
// it is: whatever it holds (an address a page chose, say) never becomes markup.
std::string NoticePage(std::string_view text);

}  // namespace browser::pages
