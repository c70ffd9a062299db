/*
 * Splits header text into name and value pairs and writes such pairs back as lines.
 * CheckedHeaderLines chains the two, so its result is rebuilt from parsed pieces and not copied
 * from the input. A line that fails is dropped alone, and the others keep their order.
 */
#include "browser/navigation/header_lines.h"

#include "text/ascii_text.h"

namespace browser::navigation {

namespace {

// A name is a token: letters, digits and these.
bool IsTokenCharacter(char c) {
    return text::IsAsciiAlnum(c) ||
           std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

}  // namespace

std::vector<HeaderField> ParseHeaderLines(std::string_view lines) {
    constexpr std::string_view Blank = " \t";
    std::vector<HeaderField> fields;
    for (std::size_t at = 0; at < lines.size();) {
        std::size_t end = lines.find('\n', at);
        if (end == std::string_view::npos) end = lines.size();
        std::string_view line = lines.substr(at, end - at);
        at = end + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos) continue;
        std::string_view name = line.substr(0, colon);
        std::string_view value = line.substr(colon + 1);
        // For an all-blank name npos + 1 wraps to 0, which leaves it empty. Blanks in front stay,
        // so a line that starts with one fails the token check.
        name = name.substr(0, name.find_last_not_of(Blank) + 1);
        const std::size_t start = value.find_first_not_of(Blank);
        value = start == std::string_view::npos ? std::string_view() : value.substr(start);
        value = value.substr(0, value.find_last_not_of(Blank) + 1);
        bool token = !name.empty();
        for (const char c : name) token = token && IsTokenCharacter(c);
        // The length 2 is needed: without it the view would end before the NUL and look for the CR
        // alone.
        if (!token || value.find_first_of(std::string_view("\r\0", 2)) != std::string_view::npos)
            continue;
        fields.emplace_back(name, value);
    }
    return fields;
}

// Checks nothing itself: name and value go out as given.
std::string HeaderLine(std::string_view name, std::string_view value) {
    std::string line(name);
    line += ": ";
    line += value;
    line += "\r\n";
    return line;
}

std::string CheckedHeaderLines(std::string_view lines) {
    std::string checked;
    for (const auto& [name, value] : ParseHeaderLines(lines)) checked += HeaderLine(name, value);
    return checked;
}

}  // namespace browser::navigation
