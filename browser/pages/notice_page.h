#pragma once

#include <string>
#include <string_view>

namespace browser::pages {

// A page that shows `text`, a short notice of the program's, light on black and centred, so it
// reads on the launcher's dark frame and on the game's black page alike, in every engine and
// document mode. The text is shown as it is: whatever it holds (an address a page chose, say)
// never becomes markup. The page has no script and no title: it is inert, and the window's own
// title stays.
std::string NoticePage(std::string_view text);

// `text` as the text of an element or of a quoted attribute: "&", "<", ">", quotes and the
// control characters that markup cannot carry (a NUL among them, which would end the page for
// an engine that reads it as a C string) never stand as themselves.
std::string EscapedMarkupText(std::string_view text);

}  // namespace browser::pages
