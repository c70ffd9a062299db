#pragma once

#include <string>
#include <string_view>

namespace browser::win32 {

// The markup of a notice of the program's: `text` light on black and centred, as the program's
// notices look everywhere. The text is escaped, so whatever it holds (an address a page chose,
// say) never becomes markup; it has no script and no title.
std::string NoticeMarkup(std::string_view text);

}  // namespace browser::win32
