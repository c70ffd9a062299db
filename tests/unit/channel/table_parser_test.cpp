#include "channel/table_parser.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace channel {
namespace {

constexpr std::string_view Header =
    "key\tlogin_page\taddress_bar\tcaption\twebsite\trecharge\tservice\tforum\n";

// A row on line 2, right after the header. With the login page "a:b" and an empty caption the
// cells start at columns 1, 3, 7, 9 and the website cell at 10.
std::string TableWithRow(std::string_view row) {
    // Adds no newline, so a row without one is also the unterminated last line of the text. A row
    // may contain newlines of its own to build several lines.
    return std::string(Header) + std::string(row);
}

// One broken table and where its fault must be reported. Line and column count from 1, and
// messagePart needs to occur only somewhere in the message.
struct MalformedCase {
    std::string name;
    std::string text;
    std::size_t line;
    std::size_t column;
    std::string messagePart;

    friend std::ostream& operator<<(std::ostream& out, const MalformedCase& c) {
        // Prints the name alone, because the text can hold tabs, control characters and bytes that
        // are not valid UTF-8.
        return out << c.name;
    }
};

// A tab takes one column like any other character, and an empty cell sits at the column of the tab
// that ends it. In LinkWithoutAddress the website cell starts at 10 and "popup:" fills 10 to 15,
// so the missing address is reported at 16. A row with too few cells is reported just past its
// end, and one with too many at the start of the first extra cell.
std::vector<MalformedCase> MalformedCases() {
    std::vector<MalformedCase> cases = {
        {"HeaderCellMisspelt",
         "key\tlogin\taddress_bar\tcaption\twebsite\trecharge\tservice\tforum\n", 1, 5,
         "bad header: expected 'key<TAB>login_page<TAB>"},
        {"HeaderMissingACell",
         "key\tlogin_page\taddress_bar\tcaption\twebsite\trecharge\tservice\n", 1, 60,
         "found 7 cells"},
        {"NoHeaderAtAll", "# only a comment\n\n", 2, 1, "no header line"},
        {"HeaderAfterCommentsThenBadRow", "# about\n\n" + TableWithRow("x\ta:b\t0\t\t\t\t\t"), 4, 1,
         "key 'x' is not a 32-bit integer"},
        {"KeyWithTrailingLetters", TableWithRow("12x\ta:b\t0\t\t\t\t\t"), 2, 1,
         "key '12x' is not a 32-bit integer"},
        {"KeyWithPlusSign", TableWithRow("+5\ta:b\t0\t\t\t\t\t"), 2, 1,
         "key '+5' is not a 32-bit integer"},
        {"KeyEmpty", TableWithRow("\ta:b\t0\t\t\t\t\t"), 2, 1, "key '' is not a 32-bit integer"},
        {"KeyAboveInt32", TableWithRow("2147483648\ta:b\t0\t\t\t\t\t"), 2, 1,
         "key '2147483648' is out of the 32-bit range"},
        {"KeyBelowInt32", TableWithRow("-2147483649\ta:b\t0\t\t\t\t\t"), 2, 1,
         "key '-2147483649' is out of the 32-bit range"},
        {"DuplicateKey",
         TableWithRow("5\ta:b\t0\t\t\t\t\t\n6\ta:b\t0\t\t\t\t\t\n# note\n5\ta:b\t0\t\t\t\t\t\n"), 5,
         1, "key 5 occurs twice (first on line 2)"},
        {"LoginPageEmpty", TableWithRow("5\t\t0\t\t\t\t\t"), 2, 3, "login_page is empty"},
        {"AddressBarNotABit", TableWithRow("5\ta:b\tyes\t\t\t\t\t"), 2, 7,
         "address_bar must be 0 or 1, found 'yes'"},
        {"AddressBarEmpty", TableWithRow("5\ta:b\t\t\t\t\t\t"), 2, 7,
         "address_bar must be 0 or 1, found ''"},
        {"UnknownLinkKind", TableWithRow("5\ta:b\t0\t\tpop:a:b\t\t\t"), 2, 10,
         "website link: unknown link kind 'pop' (expected popup:, shell: or navigate:)"},
        {"LinkKindInCapitals", TableWithRow("5\ta:b\t0\t\t\t\t\tShell:a:b"), 2, 13,
         "forum link: unknown link kind 'Shell'"},
        {"LinkWithoutKind", TableWithRow("5\ta:b\t0\t\twebsite.html\t\t\t"), 2, 10,
         "website link 'website.html' does not start with a link kind"},
        {"LinkWithoutAddress", TableWithRow("5\ta:b\t0\t\tpopup:\t\t\t"), 2, 16,
         "website link has no address after 'popup:'"},
        {"SpaceInLoginPage", TableWithRow("5\ta:b c\t0\t\t\t\t\t"), 2, 6,
         "login_page address holds a space"},
        {"ControlCharacterInAddress", TableWithRow("5\ta:\vb\t0\t\t\t\t\t"), 2, 5,
         "login_page address holds a control character 0x0B"},
        // The caption's 'é' is one column, not two: columns count characters.
        {"NonAsciiAddress", TableWithRow("5\ta:b\t0\tCaf\u00e9\tpopup:x/\u00e9\t\t\t"), 2, 22,
         "website address holds a non-ASCII character '\u00e9' (U+00E9)"},
        {"TooFewCells", TableWithRow("5\ta:b\t0\t\t\t\t"), 2, 12, "expected 8 cells, found 7"},
        {"TooManyCells", TableWithRow("5\ta:b\t0\t\t\t\t\t\textra"), 2, 14,
         "expected 8 cells, found 9"},
        {"WindowsLineEnding", TableWithRow("5\ta:b\t0\t\t\t\t\t\r\n"), 2, 13, "carriage return"},
        {"InvalidUtf8InCaption", TableWithRow("5\ta:b\t0\tab\xff\t\t\t\t"), 2, 11,
         "invalid UTF-8 byte 0xFF"},
        {"OverlongUtf8", TableWithRow("5\ta:b\t0\t\xc0\xaf\t\t\t\t"), 2, 9,
         "invalid UTF-8 byte 0xC0"},
    };
    // Forum cell at column 13; after "shell:x" the character sits at column 20.
    const std::string forbidden = "'\"\\<>`";
    for (std::size_t i = 0; i < forbidden.size(); ++i) {
        const char c = forbidden[i];
        // The index goes into the name because the characters themselves are not allowed in a test
        // name.
        cases.push_back({"ForbiddenCharacter" + std::to_string(i),
                         TableWithRow(std::string("5\ta:b\t0\t\t\t\t\tshell:x") + c + "y"), 2, 20,
                         std::string("forum address holds a forbidden character '") + c + "'"});
    }
    // Login pages are checked by the same rules as links.
    cases.push_back({"ForbiddenCharacterInLoginPage", TableWithRow("5\tabout:<b>\t0\t\t\t\t\t"), 2,
                     9, "login_page address holds a forbidden character '<'"});
    return cases;
}

class MalformedTableTest : public testing::TestWithParam<MalformedCase> {};

TEST_P(MalformedTableTest, PointsAtTheFaultWithAMessage) {
    const MalformedCase& c = GetParam();
    const TableParseResult result = ParseChannelTable(c.text, "t.tsv");
    // Ends the test when the text was accepted, as there would be no error to dereference below.
    ASSERT_FALSE(result.ok());
    EXPECT_TRUE(result.rows.empty());
    const TableError& error = *result.error;
    EXPECT_EQ(error.line, c.line);
    EXPECT_EQ(error.column, c.column);
    EXPECT_NE(error.message.find(c.messagePart), std::string::npos) << error.message;
    // The expected text starts with the name handed to ParseChannelTable. FormatTableError
    // receives only the error, so the error has to carry that name with it.
    const std::string position = "t.tsv:" + std::to_string(c.line) + ":" +
                                 std::to_string(c.column) + ": error: " + error.message;
    EXPECT_EQ(FormatTableError(error), position);
}

INSTANTIATE_TEST_SUITE_P(Cases, MalformedTableTest, testing::ValuesIn(MalformedCases()),
                         [](const testing::TestParamInfo<MalformedCase>& tested) {
                             // GoogleTest accepts only letters, digits and underscores here, and a
                             // name may not occur twice in the suite.
                             return tested.param.name;
                         });

TEST(ChannelTableParser, ReadsCommentsNegativeKeysAndEmptyCells) {
    // The first line starts with a UTF-8 byte order mark, which must be skipped for the '#' to be
    // seen as the start of a comment. The caption holds quotes and an 'é', which are refused in
    // addresses but allowed there. The smallest and largest 32-bit keys are both accepted, and the
    // rows need not be sorted by key.
    const std::string text =
        "\xEF\xBB\xBF# partner channels\n"
        "\n" +
        std::string(Header) +
        "-7\thttp://h/a?x=\t1\t\tpopup:http://h/w\t\tnavigate:about:blank\t\n"
        "# retired partners below\n"
        "   \n"
        "2147483647\tabout:blank\t0\tCaf\u00e9 \"Q\"\t\tshell:http://h/r?u={user}\t\t"
        "popup:x\n"
        "-2147483648\thttp://h/l?s=[server]\t0\t\t\t\t\tshell:about:Tabs";  // no final newline

    const TableParseResult result = ParseChannelTable(text, "t.tsv");
    ASSERT_TRUE(result.ok()) << FormatTableError(*result.error);

    const std::vector<ParsedRow> expected = {
        {.key = -7,
         .loginPage = "http://h/a?x=",
         .showAddressBar = true,
         .caption = std::nullopt,
         .website = ParsedLink{LinkKind::PopupScript, "http://h/w"},
         .recharge = std::nullopt,
         .service = ParsedLink{LinkKind::LauncherNavigate, "about:blank"},
         .forum = std::nullopt,
         .line = 4},
        {.key = 2147483647,
         .loginPage = "about:blank",
         .showAddressBar = false,
         .caption = "Caf\u00e9 \"Q\"",
         .website = std::nullopt,
         .recharge = ParsedLink{LinkKind::ShellOpen, "http://h/r?u={user}"},
         .service = std::nullopt,
         .forum = ParsedLink{LinkKind::PopupScript, "x"},
         .line = 7},
        {.key = -2147483648,
         .loginPage = "http://h/l?s=[server]",
         .showAddressBar = false,
         .caption = std::nullopt,
         .website = std::nullopt,
         .recharge = std::nullopt,
         .service = std::nullopt,
         .forum = ParsedLink{LinkKind::ShellOpen, "about:Tabs"},
         .line = 8},
    };
    EXPECT_EQ(result.rows, expected);
}

// A table without rows is valid as long as the header is there; a text without a header is an
// error, as in NoHeaderAtAll.
TEST(ChannelTableParser, HeaderAloneIsAnEmptyTable) {
    const TableParseResult result = ParseChannelTable(Header, "t.tsv");
    ASSERT_TRUE(result.ok()) << FormatTableError(*result.error);
    EXPECT_TRUE(result.rows.empty());
}

}  // namespace
}  // namespace channel
