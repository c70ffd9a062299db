#include "channel/table_parser.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <utility>

#include "channel/address_rules.h"
#include "text/utf8_text.h"

namespace channel {
namespace {

constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

struct Cell {
    std::string_view text;
    std::size_t column;  // of the cell's first character
};

// Thrown inside this file only: each check reads as a straight line instead of threading an
// error through every return.
struct ParseFailure {
    std::size_t column;
    std::string message;
};

[[noreturn]] void Fail(std::size_t column, std::string message) {
    throw ParseFailure{column, std::move(message)};
}

// Built by appending: GCC 12 at -O3 reports a bogus overlap (-Wrestrict) in "'" + std::string.
std::string Quoted(std::string_view text) {
    std::string quoted;
    quoted.reserve(text.size() + 2);
    quoted += '\'';
    quoted += text;
    quoted += '\'';
    return quoted;
}

std::size_t ColumnWithin(const Cell& cell, std::size_t byteOffset) {
    return cell.column + text::CountCharacters(cell.text.substr(0, byteOffset));
}

std::size_t ColumnAfterEnd(std::string_view line) {
    return text::CountCharacters(line) + 1;
}

std::vector<Cell> SplitCells(std::string_view line) {
    std::vector<Cell> cells;
    std::size_t start = 0;
    std::size_t column = 1;
    while (true) {
        const std::size_t tab = line.find('\t', start);
        const std::string_view text = line.substr(
            start, tab == std::string_view::npos ? std::string_view::npos : tab - start);
        cells.push_back({text, column});
        if (tab == std::string_view::npos) return cells;
        column += text::CountCharacters(text) + 1;
        start = tab + 1;
    }
}

bool IsIgnorable(std::string_view line) {
    return line.starts_with('#') || line.find_first_not_of(' ') == std::string_view::npos;
}

void CheckLineEncoding(std::string_view line) {
    if (const auto bad = text::FindInvalidUtf8(line)) {
        Fail(ColumnAfterEnd(line.substr(0, *bad)),
             "invalid UTF-8 byte " + text::ByteInHex(static_cast<unsigned char>(line[*bad])) +
                 " (the table must be saved as UTF-8)");
    }
    if (const std::size_t cr = line.find('\r'); cr != std::string_view::npos) {
        Fail(ColumnAfterEnd(line.substr(0, cr)),
             "carriage return found: the table has Windows (CRLF) line endings; save it with "
             "Unix (LF) line endings");
    }
}

std::string ExpectedHeader() {
    std::string header;
    for (const std::string_view name : TableColumns) {
        if (!header.empty()) header += "<TAB>";
        header += name;
    }
    return "bad header: expected '" + header + "'";
}

void CheckHeader(const std::vector<Cell>& cells, std::string_view line) {
    const std::size_t compared = std::min(cells.size(), TableColumns.size());
    for (std::size_t i = 0; i < compared; ++i) {
        if (cells[i].text != TableColumns[i]) {
            Fail(cells[i].column, ExpectedHeader() + ", but cell " + std::to_string(i + 1) +
                                      " is " + Quoted(cells[i].text));
        }
    }
    if (cells.size() != TableColumns.size()) {
        const std::size_t column = cells.size() < TableColumns.size()
                                       ? ColumnAfterEnd(line)
                                       : cells[TableColumns.size()].column;
        Fail(column, ExpectedHeader() + ", found " + std::to_string(cells.size()) + " cells");
    }
}

bool IsDecimalInteger(std::string_view text) {
    if (text.starts_with('-')) text.remove_prefix(1);
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::int32_t ParseKey(const Cell& cell) {
    if (!IsDecimalInteger(cell.text)) {
        Fail(cell.column, "key " + Quoted(cell.text) + " is not a 32-bit integer");
    }
    std::int32_t key = 0;
    const char* end = cell.text.data() + cell.text.size();
    if (std::from_chars(cell.text.data(), end, key).ec != std::errc{}) {
        Fail(cell.column, "key " + Quoted(cell.text) +
                              " is out of the 32-bit range (-2147483648 to 2147483647)");
    }
    return key;
}

void CheckAddress(const Cell& cell, std::size_t addressOffset, std::string_view columnName) {
    if (const auto fault = FindAddressFault(cell.text.substr(addressOffset))) {
        Fail(ColumnWithin(cell, addressOffset + fault->offset),
             std::string(columnName) + " " + fault->message);
    }
}

std::string ParseLoginPage(const Cell& cell) {
    if (cell.text.empty()) Fail(cell.column, "login_page is empty: every channel needs one");
    CheckAddress(cell, 0, "login_page");
    return std::string(cell.text);
}

bool ParseAddressBar(const Cell& cell) {
    if (cell.text == "1") return true;
    if (cell.text == "0") return false;
    Fail(cell.column, "address_bar must be 0 or 1, found " + Quoted(cell.text));
}

constexpr std::string_view LinkKindsHint = "(expected popup:, shell: or navigate:)";

std::optional<LinkKind> LinkKindNamed(std::string_view name) {
    if (name == "popup") return LinkKind::PopupScript;
    if (name == "shell") return LinkKind::ShellOpen;
    if (name == "navigate") return LinkKind::LauncherNavigate;
    return std::nullopt;
}

std::optional<ParsedLink> ParseLink(const Cell& cell, std::string_view columnName) {
    if (cell.text.empty()) return std::nullopt;
    const std::string where = std::string(columnName) + " link";
    const std::size_t colon = cell.text.find(':');
    if (colon == std::string_view::npos) {
        Fail(cell.column, where + " " + Quoted(cell.text) + " does not start with a link kind " +
                              std::string(LinkKindsHint));
    }
    const std::string_view kindName = cell.text.substr(0, colon);
    const auto kind = LinkKindNamed(kindName);
    if (!kind) {
        Fail(cell.column,
             where + ": unknown link kind " + Quoted(kindName) + " " + std::string(LinkKindsHint));
    }
    const std::size_t addressOffset = colon + 1;
    if (addressOffset == cell.text.size()) {
        Fail(ColumnWithin(cell, addressOffset),
             where + " has no address after " + Quoted(cell.text));
    }
    CheckAddress(cell, addressOffset, columnName);
    return ParsedLink{*kind, std::string(cell.text.substr(addressOffset))};
}

class TableParser {
  public:
    explicit TableParser(std::string_view fileName) : fileName_(fileName) {}

    TableParseResult Parse(std::string_view text) {
        TableParseResult result;
        try {
            result.rows = ParseLines(text);
        } catch (const ParseFailure& failure) {
            result.error = TableError{std::string(fileName_), std::max<std::size_t>(lineNumber_, 1),
                                      failure.column, failure.message};
        }
        return result;
    }

  private:
    std::vector<ParsedRow> ParseLines(std::string_view text) {
        if (text.starts_with(ByteOrderMark)) text.remove_prefix(ByteOrderMark.size());
        std::vector<ParsedRow> rows;
        bool headerSeen = false;
        while (!text.empty()) {
            const std::size_t newline = text.find('\n');
            const std::string_view line = text.substr(0, newline);
            text.remove_prefix(newline == std::string_view::npos ? text.size() : newline + 1);
            ++lineNumber_;

            CheckLineEncoding(line);
            if (IsIgnorable(line)) continue;
            const std::vector<Cell> cells = SplitCells(line);
            if (!headerSeen) {
                CheckHeader(cells, line);
                headerSeen = true;
                continue;
            }
            rows.push_back(ParseRow(cells, line));
        }
        if (!headerSeen) Fail(1, ExpectedHeader() + ", but the table has no header line");
        return rows;
    }

    ParsedRow ParseRow(const std::vector<Cell>& cells, std::string_view line) {
        if (cells.size() != TableColumns.size()) {
            const std::size_t column = cells.size() < TableColumns.size()
                                           ? ColumnAfterEnd(line)
                                           : cells[TableColumns.size()].column;
            Fail(column, "expected " + std::to_string(TableColumns.size()) + " cells, found " +
                             std::to_string(cells.size()));
        }
        ParsedRow row;
        row.line = lineNumber_;
        row.key = ParseKey(cells[0]);
        if (const auto [first, isNew] = firstLineOfKey_.emplace(row.key, lineNumber_); !isNew) {
            Fail(cells[0].column, "key " + std::to_string(row.key) +
                                      " occurs twice (first on line " +
                                      std::to_string(first->second) + ")");
        }
        row.loginPage = ParseLoginPage(cells[1]);
        row.showAddressBar = ParseAddressBar(cells[2]);
        if (!cells[3].text.empty()) row.caption = std::string(cells[3].text);
        row.website = ParseLink(cells[4], TableColumns[4]);
        row.recharge = ParseLink(cells[5], TableColumns[5]);
        row.service = ParseLink(cells[6], TableColumns[6]);
        row.forum = ParseLink(cells[7], TableColumns[7]);
        return row;
    }

    std::string_view fileName_;
    std::size_t lineNumber_ = 0;
    std::map<std::int32_t, std::size_t> firstLineOfKey_;
};

}  // namespace

TableParseResult ParseChannelTable(std::string_view text, std::string_view fileName) {
    return TableParser(fileName).Parse(text);
}

std::string FormatTableError(const TableError& error) {
    return error.fileName + ":" + std::to_string(error.line) + ":" + std::to_string(error.column) +
           ": error: " + error.message;
}

}  // namespace channel
