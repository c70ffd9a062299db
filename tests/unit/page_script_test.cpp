/*
 * Checks how text is turned into JavaScript source, so that it stays a string whatever characters
 * it holds.
 */
#include "browser/page_script.h"

#include <gtest/gtest.h>

namespace {

TEST(PageScript, StringLiteralsStayInert) {
    // The length 5 is needed to keep the zero byte, at which a plain literal would end. Non-ASCII
    // text passes unchanged.
    const std::pair<std::string, std::string> cases[] = {
        {"hidden", "'hidden'"},
        {"it's", "'it\\'s'"},
        {"back\\slash", "'back\\\\slash'"},
        {"two\nlines\r", "'two\\nlines\\r'"},
        {"</script>", "'\\x3c/script>'"},
        {std::string("nul\0x", 5), "'nul\\x00x'"},
        {"ünï", "'ünï'"},
    };
    for (const auto& [text, literal] : cases) {
        EXPECT_EQ(browser::ScriptStringLiteral(text), literal);
    }
}

// Only the name and the text are quoted; the first argument goes in as an expression.
TEST(PageScript, SetPagePropertyQuotesNameAndText) {
    EXPECT_EQ(browser::SetPageProperty("root.style", "overflow", "hidden"),
              "(root.style)['overflow'] = 'hidden';");
    EXPECT_EQ(browser::SetPageProperty("o", "a'b", "x';alert(1);'"),
              "(o)['a\\'b'] = 'x\\';alert(1);\\'';");
}

}  // namespace
