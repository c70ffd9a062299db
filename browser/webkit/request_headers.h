#pragma once

#include <libsoup/soup.h>

#include <string>
#include <string_view>

// A request's header fields and the program's header text ("Name: value\r\n" a field).
namespace browser::webkit {

std::string HeaderLines(SoupMessageHeaders* headers);

// Adds the fields of `lines` to `headers`; lines that are no header field are left out.
void AddHeaderLines(SoupMessageHeaders* headers, std::string_view lines);

}  // namespace browser::webkit
