/*
 * Finds the referrer rule that a header or a meta tag states. Both go through Known, which trims
 * and lowers one word and looks it up; a header is first cut at its commas, while a tag's text is
 * looked up whole.
 */
#include "browser/navigation/referrer_policy.h"

#include <array>
#include <utility>

#include "text/ascii_text.h"

namespace browser::navigation {

namespace {

constexpr std::array<std::string_view, 8> Rules = {
    "no-referrer",
    "no-referrer-when-downgrade",
    "same-origin",
    "origin",
    "strict-origin",
    "origin-when-cross-origin",
    "strict-origin-when-cross-origin",
    "unsafe-url",
};

// The words a meta tag took before the rules had their names.
constexpr std::array<std::pair<std::string_view, std::string_view>, 4> OldWords = {{
    {"never", "no-referrer"},
    {"default", "strict-origin-when-cross-origin"},
    {"always", "unsafe-url"},
    {"origin-when-crossorigin", "origin-when-cross-origin"},
}};

std::string_view Trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n\f");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t\r\n\f");
    return text.substr(first, last - first + 1);
}

// An empty result means the word is not known. The old words count in a tag alone: "Always" gives
// "unsafe-url" there and nothing in a header.
std::string Known(std::string_view word, PolicySource source) {
    const std::string lower = text::AsciiLower(Trimmed(word));
    for (std::string_view rule : Rules) {
        if (lower == rule) return lower;
    }
    if (source == PolicySource::MetaTag) {
        for (const auto& [old, rule] : OldWords) {
            if (lower == old) return std::string(rule);
        }
    }
    return {};
}

}  // namespace

std::string ReadReferrerPolicy(std::string_view text, PolicySource source) {
    if (source == PolicySource::MetaTag) return Known(text, source);
    std::string rule;
    while (true) {
        const auto comma = text.find(',');
        // Without a comma, substr takes all that is left, so the last entry is read before the
        // loop returns. An unknown word leaves the earlier rule standing: "origin, new-rule" gives
        // "origin".
        if (std::string known = Known(text.substr(0, comma), source); !known.empty()) {
            rule = std::move(known);
        }
        if (comma == std::string_view::npos) return rule;
        text = text.substr(comma + 1);
    }
}

}  // namespace browser::navigation
