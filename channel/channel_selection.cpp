#include "channel/channel_selection.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <iterator>
#include <optional>
#include <set>

namespace channel {
namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// The key a channel number names, or nothing when it is out of the 32-bit range.
std::optional<std::int32_t> KeyNamed(std::string_view number) {
    std::int32_t key = 0;
    const char* end = number.data() + number.size();
    if (std::from_chars(number.data(), end, key).ec != std::errc{}) return std::nullopt;
    return key;
}

}  // namespace

bool IsChannelNumber(std::string_view text) {
    if (text == "0") return true;
    if (text.starts_with('-')) text.remove_prefix(1);
    return !text.empty() && text.front() != '0' && std::ranges::all_of(text, IsDigit);
}

ChannelSelection SelectChannels(const std::vector<ParsedRow>& rows,
                                const std::vector<std::string>& names, std::string_view tableName) {
    ChannelSelection selection;
    if (names.empty()) {
        selection.rows = rows;
        return selection;
    }
    std::set<std::int32_t> asked;
    for (const std::string& name : names) {
        if (!IsChannelNumber(name)) {
            selection.refusals.push_back("'" + name +
                                         "' is not a channel number (a whole number without "
                                         "leading zeros)");
            continue;
        }
        const auto key = KeyNamed(name);
        const bool inTable =
            key && std::ranges::any_of(rows, [&](const ParsedRow& row) { return row.key == *key; });
        if (!inTable) {
            selection.refusals.push_back("channel " + name + " is not in the channel table (" +
                                         std::string(tableName) + ")");
        } else if (!asked.insert(*key).second) {
            selection.refusals.push_back("channel " + name + " is named twice");
        }
    }
    if (!selection.ok()) return selection;
    std::ranges::copy_if(rows, std::back_inserter(selection.rows),
                         [&](const ParsedRow& row) { return asked.contains(row.key); });
    return selection;
}

}  // namespace channel
