/*
 * Fills a page script in two passes: the first finds where each placeholder stands in the unfilled
 * text, the second copies the text out with the values in place. The slots between them hold
 * offsets into the caller's script and pointers to the caller's values, so neither may change
 * before the result is built.
 */
#include "browser/webkit/navigation/script_template.h"

#include <glib.h>

#include <algorithm>

namespace browser::navigation {

namespace {

bool IsIdentifierCharacter(char c) {
    return g_ascii_isalnum(c) || c == '_' || c == '$';
}

// Where "$name" stands as a whole identifier, from `from` on.
std::size_t FindPlaceholder(std::string_view script, std::string_view placeholder,
                            std::size_t from) {
    // A hit inside a longer identifier is passed over: in "$keyName + $key", a search for "$key"
    // rejects offset 0, where "N" follows, and returns 11.
    for (auto at = script.find(placeholder, from); at != std::string_view::npos;
         at = script.find(placeholder, at + 1)) {
        const std::size_t end = at + placeholder.size();
        const bool startsWord = at == 0 || !IsIdentifierCharacter(script[at - 1]);
        const bool endsWord = end == script.size() || !IsIdentifierCharacter(script[end]);
        if (startsWord && endsWord) return at;
    }
    return std::string_view::npos;
}

}  // namespace

std::optional<std::string> FillScript(std::string_view script,
                                      const std::vector<ScriptValue>& values) {
    // Found in the script as written, so that a value that happens to spell a placeholder
    // stays as it is.
    struct Slot {
        std::size_t at;
        std::size_t length;
        const std::string* value;
    };
    std::vector<Slot> slots;
    for (const auto& [name, value] : values) {
        const std::string placeholder = "$" + std::string(name);
        const auto at = FindPlaceholder(script, placeholder, 0);
        if (at == std::string_view::npos) return std::nullopt;
        if (FindPlaceholder(script, placeholder, at + 1) != std::string_view::npos)
            return std::nullopt;
        slots.push_back({at, placeholder.size(), &value});
    }
    // The values may come in any order, but the copy below only moves forward: unsorted, `slot.at
    // - done` could wrap round.
    std::sort(slots.begin(), slots.end(), [](const Slot& a, const Slot& b) { return a.at < b.at; });
    std::string out;
    std::size_t done = 0;
    for (const auto& slot : slots) {
        out += script.substr(done, slot.at - done);
        out += *slot.value;
        // Steps over the placeholder: for "a=$x;" with "1", `done` becomes 4 and the tail adds
        // ";".
        done = slot.at + slot.length;
    }
    out += script.substr(done);
    return out;
}

}  // namespace browser::navigation
