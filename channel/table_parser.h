#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "channel/channel_table.h"

namespace channel {

// A channel table file is UTF-8 text, one record a line, cells separated by tabs:
//   - a leading byte order mark is skipped; empty lines, lines of spaces only and lines starting
//     with '#' are ignored;
//   - carriage returns are rejected rather than stripped, so a file saved with Windows line
//     endings fails with a message naming the cause instead of carrying stray bytes into
//     addresses;
//   - the first other line is the header (TableColumns joined by tabs), then one row a line.
// Columns in error positions count characters, not bytes, with a tab counting as one.
inline constexpr std::array<std::string_view, 8> TableColumns = {
    "key", "login_page", "address_bar", "caption", "website", "recharge", "service", "forum"};

struct ParsedLink {
    LinkKind kind = LinkKind::PopupScript;
    std::string address;

    bool operator==(const ParsedLink&) const = default;
};

struct ParsedRow {
    std::int32_t key = 0;
    std::string loginPage;
    bool showAddressBar = false;
    std::optional<std::string> caption;
    std::optional<ParsedLink> website;
    std::optional<ParsedLink> recharge;
    std::optional<ParsedLink> service;
    std::optional<ParsedLink> forum;
    std::size_t line = 0;  // where the row sits in its file, for later messages about it

    bool operator==(const ParsedRow&) const = default;
};

struct TableError {
    std::string fileName;
    std::size_t line = 0;    // 1-based
    std::size_t column = 0;  // 1-based, in characters
    std::string message;
};

struct TableParseResult {
    std::vector<ParsedRow> rows;  // in file order; empty when `error` is set
    std::optional<TableError> error;

    bool ok() const { return !error.has_value(); }
};

// `fileName` only labels errors; the text is never read from disk here.
TableParseResult ParseChannelTable(std::string_view text, std::string_view fileName);

// "FILE:LINE:COLUMN: error: MESSAGE", the form compilers use, so build logs and editors can jump
// straight to the offending cell.
std::string FormatTableError(const TableError& error);

}  // namespace channel
