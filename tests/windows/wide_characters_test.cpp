// A wide character is 16 bits on Windows: the rules that work on code points must not let a
// character beyond the first 65536 pass for the one its low 16 bits name.

#include <gtest/gtest.h>

#include "core/confirmation_word.h"

namespace {

TEST(WideCharacters, OnlyTheWordItselfConfirmsTheClearing) {
    struct Case {
        const char* text;
        bool confirms;
    };
    const Case cases[] = {
        {"yes", true},
        {"YeS", true},
        // U+10079, U+10065, U+10073 and U+10059: 'y', 'e', 's' and 'Y' in their low 16 bits.
        {"\U00010079es", false},
        {"y\U00010065s", false},
        {"ye\U00010073", false},
        {"\U00010059ES", false},
        {"\U00010079\U00010065\U00010073", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(core::ConfirmsClearing(c.text), c.confirms) << '"' << c.text << '"';
    }
}

}  // namespace
