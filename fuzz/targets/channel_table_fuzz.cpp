// The channel table parser over any file, and the C++ the build makes of a table it accepts.
// A table it accepts, written out again, reads back as the same rows; every string literal the
// generator writes holds exactly the cell's bytes.

#include <set>

#include "channel/address_rules.h"
#include "channel/table_parser.h"
#include "channel/table_source_writer.h"
#include "fuzz/fuzz_check.h"
#include "text/utf8_text.h"

namespace {

// Reads back a literal as CppStringLiteral writes it: printable ASCII, "\\", "\"", "\?" and
// three-digit octal escapes. Nothing for anything else.
std::optional<std::string> ReadLiteral(std::string_view literal) {
    // The size test comes first: a lone quote would otherwise pass as both the opening and the
    // closing one.
    if (literal.size() < 2 || literal.front() != '"' || literal.back() != '"') return std::nullopt;
    literal = literal.substr(1, literal.size() - 2);
    std::string bytes;
    for (std::size_t i = 0; i < literal.size(); ++i) {
        const char c = literal[i];
        // A bare quote here would end the literal early. The cast catches bytes from 0x80 up where
        // char is unsigned; where it is signed they are negative and already below 0x20.
        if (c == '"' || c < 0x20 || c == 0x7F || static_cast<unsigned char>(c) >= 0x80) {
            return std::nullopt;
        }
        if (c != '\\') {
            bytes += c;
            continue;
        }
        if (i + 1 >= literal.size()) return std::nullopt;
        const char next = literal[i + 1];
        if (next == '\\' || next == '"' || next == '?') {
            bytes += next;
            ++i;
            continue;
        }
        // Exactly three digits are taken, so \0011 is byte 1 followed by the character 1. For \303
        // the value runs 3, 24, 195, which is 0xC3.
        int value = 0;
        for (std::size_t k = 1; k <= 3; ++k) {
            if (i + k >= literal.size()) return std::nullopt;
            const char digit = literal[i + k];
            if (digit < '0' || digit > '7') return std::nullopt;
            value = value * 8 + (digit - '0');
        }
        // Three octal digits reach 511, more than a byte holds.
        if (value > 0xFF) return std::nullopt;
        bytes += static_cast<char>(value);
        i += 3;
    }
    return bytes;
}

// An unreadable literal gives nullopt, which equals no string, so it fails the check just as a
// wrong byte does.
void CheckLiteral(std::string_view text) {
    FUZZ_CHECK(ReadLiteral(channel::CppStringLiteral(text)) == std::string(text));
}

std::string LinkCell(const std::optional<channel::ParsedLink>& link) {
    if (!link) return "";
    switch (link->kind) {
        case channel::LinkKind::PopupScript:
            return "popup:" + link->address;
        case channel::LinkKind::ShellOpen:
            return "shell:" + link->address;
        case channel::LinkKind::LauncherNavigate:
            return "navigate:" + link->address;
    }
    return "";
}

// Absent captions and links go out as empty cells, and cells are not escaped; the header's columns
// stand in the order the rows are written.
std::string Written(const std::vector<channel::ParsedRow>& rows) {
    std::string text = "key\tlogin_page\taddress_bar\tcaption\twebsite\trecharge\tservice\tforum\n";
    for (const auto& row : rows) {
        text += std::to_string(row.key) + "\t" + row.loginPage + "\t" +
                (row.showAddressBar ? "1" : "0") + "\t" + row.caption.value_or("") + "\t" +
                LinkCell(row.website) + "\t" + LinkCell(row.recharge) + "\t" +
                LinkCell(row.service) + "\t" + LinkCell(row.forum) + "\n";
    }
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::Text(data, size);
    const channel::TableParseResult result = channel::ParseChannelTable(text, "fuzz.tsv");
    if (!result.ok()) {
        // A refused table hands out no rows at all, not even those before the error; lines and
        // columns count from 1.
        FUZZ_CHECK(result.rows.empty());
        FUZZ_CHECK(result.error->line >= 1 && result.error->column >= 1);
        FUZZ_CHECK(!result.error->message.empty());
        const std::string message = channel::FormatTableError(*result.error);
        FUZZ_CHECK(message.starts_with("fuzz.tsv:"));
        return 0;
    }

    std::set<std::int32_t> keys;
    std::size_t previousLine = 0;
    for (const auto& row : result.rows) {
        FUZZ_CHECK(keys.insert(row.key).second);
        // Starting from 0, this asks for line numbers of at least 1 that rise strictly, so no two
        // rows share a line.
        FUZZ_CHECK(row.line > previousLine);
        previousLine = row.line;
        FUZZ_CHECK(!row.loginPage.empty() && !channel::FindAddressFault(row.loginPage));
        // A caption is either absent or has text; one that was present but empty would be written
        // as the same empty cell as an absent one.
        FUZZ_CHECK(!row.caption || !row.caption->empty());
        FUZZ_CHECK(!text::FindInvalidUtf8(row.caption.value_or("")));
        CheckLiteral(row.loginPage);
        CheckLiteral(row.caption.value_or(""));
        for (const auto* link : {&row.website, &row.recharge, &row.service, &row.forum}) {
            if (!*link) continue;
            FUZZ_CHECK(!(*link)->address.empty() && !channel::FindAddressFault((*link)->address));
            CheckLiteral((*link)->address);
        }
    }

    // Written out again (line numbers aside) the table reads back the same.
    channel::TableParseResult again = channel::ParseChannelTable(Written(result.rows), "again");
    // The sizes are compared first because the loop below indexes both lists by one count.
    FUZZ_CHECK(again.ok() && again.rows.size() == result.rows.size());
    for (std::size_t i = 0; i < again.rows.size(); ++i) {
        // Rows may stand on other lines in the rewritten table, so the line is copied over before
        // whole rows are compared.
        again.rows[i].line = result.rows[i].line;
        FUZZ_CHECK(again.rows[i] == result.rows[i]);
    }
    FUZZ_CHECK(!channel::ChannelTableSource(result.rows, "fuzz.tsv").empty());
    return 0;
}
