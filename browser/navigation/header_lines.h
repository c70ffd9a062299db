#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

// A request's further header fields as the program passes them around: each "Name: value\r\n".
namespace browser::navigation {

using HeaderField = std::pair<std::string, std::string>;

// The fields of `lines`, each line ended by CRLF or LF. A line that is no "Name: value" with a
// name fit for a header, or whose value holds a line break or a NUL, is left out.
std::vector<HeaderField> ParseHeaderLines(std::string_view lines);

// One field as a line of the program's header text.
std::string HeaderLine(std::string_view name, std::string_view value);

// The lines of `lines` that ParseHeaderLines keeps, as the program's header text: what an engine
// is given to send. A line that would end a header early or smuggle in another is never sent.
std::string CheckedHeaderLines(std::string_view lines);

}  // namespace browser::navigation
