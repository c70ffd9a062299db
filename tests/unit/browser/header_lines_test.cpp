/*
 * Checks the way from header text to fields and back. ParseHeaderLines splits text into fields and
 * drops bad lines, HeaderLine writes one field as a line, and CheckedHeaderLines gives text back
 * with only the good lines in it.
 */
#include "browser/navigation/header_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using browser::navigation::CheckedHeaderLines;
using browser::navigation::HeaderField;
using browser::navigation::HeaderLine;
using browser::navigation::ParseHeaderLines;

TEST(HeaderLines, LinesBecomeFieldsAndBadOnesAreLeftOut) {
    struct Case {
        const char* what;
        std::string lines;
        std::vector<HeaderField> fields;
    };
    // A bad line is dropped whole and never repaired, while the good lines around it stay. The NUL
    // case passes its length, 8, because a string made from the bare literal would end at the NUL.
    const Case cases[] = {
        {"CRLF lines",
         "Referer: http://p/\r\nX-Token: 1\r\n",
         {{"Referer", "http://p/"}, {"X-Token", "1"}}},
        {"LF lines and a last line without a break", "A: 1\nB: 2", {{"A", "1"}, {"B", "2"}}},
        {"blanks around the value and before the colon", "A \t:  x y \t\r\n", {{"A", "x y"}}},
        {"an empty value", "A:\r\n", {{"A", ""}}},
        {"a colon in the value", "Referer: http://p:8/\r\n", {{"Referer", "http://p:8/"}}},
        {"no colon", "just text\r\nA: 1\r\n", {{"A", "1"}}},
        {"no name", ": 1\r\n", {}},
        {"a space in the name", "X Token: 1\r\n", {}},
        {"a name that is no token", "X(T): 1\r\nX@: 2\r\n", {}},
        {"a CR inside the value", "A: 1\r2\r\n", {}},
        {"a NUL inside the value", std::string("A: 1\0002\r\n", 8), {}},
        {"empty lines", "\r\n\nA: 1\r\n\r\n", {{"A", "1"}}},
        {"nothing", "", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ParseHeaderLines(c.lines), c.fields);
    }
}

TEST(HeaderLines, FieldsBecomeLinesThatReadBack) {
    const std::string lines = HeaderLine("Referer", "http://p/") + HeaderLine("X-A", "");
    EXPECT_EQ(lines, "Referer: http://p/\r\nX-A: \r\n");
    EXPECT_EQ(ParseHeaderLines(lines),
              (std::vector<HeaderField>{{"Referer", "http://p/"}, {"X-A", ""}}));
}

// What an engine is given to send: a page's or a caller's text can neither end the header early
// nor slip a field in by a bare line break.
TEST(HeaderLines, OnlyCheckedLinesAreSent) {
    // The bare CR costs X-A its whole line, the space costs "Bad Name" its line, and the empty
    // line does not end the reading: "B:2" after it still comes out, rewritten as "B: 2" with a
    // CRLF.
    EXPECT_EQ(CheckedHeaderLines("Referer: http://p/\nX-A: 1\r2\r\nBad Name: x\r\n\r\nB:2"),
              "Referer: http://p/\r\nB: 2\r\n");
    EXPECT_EQ(CheckedHeaderLines(""), "");
}

}  // namespace
