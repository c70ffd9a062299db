/*
 * Turns a message's header fields into header text and back; both directions take null headers as
 * nothing to do.
 */
#include "browser/webkit/request_headers.h"

#include "browser/navigation/header_lines.h"

namespace browser::webkit {

std::string HeaderLines(SoupMessageHeaders* headers) {
    std::string lines;
    if (!headers) return lines;
    soup_message_headers_foreach(
        headers,
        [](const char* name, const char* value, gpointer out) {
            *static_cast<std::string*>(out) += navigation::HeaderLine(name, value);
        },
        &lines);
    return lines;
}

void AddHeaderLines(SoupMessageHeaders* headers, std::string_view lines) {
    if (!headers) return;
    // Appends rather than replaces: a name already in the headers keeps its old value beside the
    // new.
    for (const auto& [name, value] : navigation::ParseHeaderLines(lines))
        soup_message_headers_append(headers, name.c_str(), value.c_str());
}

}  // namespace browser::webkit
