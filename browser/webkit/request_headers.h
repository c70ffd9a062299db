#pragma once

#include <libsoup/soup.h>

#include <string>
#include <string_view>

// A request's header fields as the program passes them around: each "Name: value\r\n".
namespace browser::webkit {

inline std::string HeaderLines(SoupMessageHeaders* headers) {
    std::string lines;
    if (!headers) return lines;
    soup_message_headers_foreach(
        headers,
        [](const char* name, const char* value, gpointer out) {
            *static_cast<std::string*>(out) += std::string(name) + ": " + value + "\r\n";
        },
        &lines);
    return lines;
}

// Adds each "Name: value" line of `lines` (ended by CRLF or LF) to `headers`; lines of another
// shape are left out.
inline void AddHeaderLines(SoupMessageHeaders* headers, std::string_view lines) {
    if (!headers) return;
    constexpr std::string_view Blank = " \t";
    for (std::size_t at = 0; at < lines.size();) {
        std::size_t end = lines.find('\n', at);
        if (end == std::string_view::npos) end = lines.size();
        std::string_view line = lines.substr(at, end - at);
        at = end + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos || colon == 0) continue;
        std::string_view name = line.substr(0, colon);
        std::string_view value = line.substr(colon + 1);
        name = name.substr(0, name.find_last_not_of(Blank) + 1);
        const std::size_t start = value.find_first_not_of(Blank);
        value = start == std::string_view::npos ? std::string_view() : value.substr(start);
        if (name.empty() || name.find_first_of(Blank) != std::string_view::npos) continue;
        soup_message_headers_append(headers, std::string(name).c_str(), std::string(value).c_str());
    }
}

}  // namespace browser::webkit
