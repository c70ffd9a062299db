/*
 * Checks how a program path becomes the Exec line of a desktop entry, and how the other text
 * fields are escaped. Exec passes through two layers: QuoteExecArgument quotes the argument, then
 * DesktopEntryText escapes the backslashes again for the key file.
 */
#include "platform/xdg/desktop_entry_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

namespace xdg = platform::xdg;

TEST(DesktopEntry, ExecIsQuotedAndEscapedByTheRules) {
    struct Case {
        const char* path;
        const char* argument;  // quoted, before the key file's escaping
        const char* line;      // as it stands in the file
    };
    // One backslash in the path ends as four: quoting makes two, the key file doubles those. A
    // percent sign is doubled once, in quoting, so that %u is not read as a field code.
    const Case cases[] = {
        {"/opt/tessarin", R"("/opt/tessarin")", R"(Exec="/opt/tessarin")"},
        {"/my games/tessarin", R"("/my games/tessarin")", R"(Exec="/my games/tessarin")"},
        {"/opt/$HOME/x", R"("/opt/\$HOME/x")", R"(Exec="/opt/\\$HOME/x")"},
        {"/opt/a\\b", R"("/opt/a\\b")", R"(Exec="/opt/a\\\\b")"},
        {"/opt/\"q\"", R"("/opt/\"q\"")", R"(Exec="/opt/\\"q\\"")"},
        {"/opt/`id`", R"("/opt/\`id\`")", R"(Exec="/opt/\\`id\\`")"},
        {"/opt/100%u", R"("/opt/100%%u")", R"(Exec="/opt/100%%u")"},
        {"/opt/it's;&|<>*?#()~", R"("/opt/it's;&|<>*?#()~")", R"(Exec="/opt/it's;&|<>*?#()~")"},
        {"/opt/游戏/客户端", R"("/opt/游戏/客户端")", R"(Exec="/opt/游戏/客户端")"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(xdg::QuoteExecArgument(c.path), c.argument);
        const auto text = xdg::DesktopEntryText({"n", "", c.path, ""});
        ASSERT_TRUE(text);
        // The newlines on both sides make this match a whole line.
        EXPECT_NE(text->find(std::string("\n") + c.line + "\n"), std::string::npos) << *text;
    }
}

TEST(DesktopEntry, TextThatCannotBeCarriedWritesNothing) {
    // Control characters, bytes that are not UTF-8, and a two-byte sequence cut short.
    const char* bad[] = {"/opt/a\nb",  "/opt/a\tb",     "/opt/a\rb", "/opt/\x1b[0m",
                         "/opt/a\x7f", "/opt/\xff\xfe", "/opt/\xc3"};
    for (const char* path : bad) {
        EXPECT_FALSE(xdg::DesktopEntryText({"n", "", path, ""})) << path;
        EXPECT_FALSE(xdg::DesktopEntryText({"n", path, "/opt/x", ""})) << path;
    }
}

TEST(DesktopEntry, NameAndCommentKeepBackslashesAndOuterSpaces) {
    const auto text = xdg::DesktopEntryText({" a\\b ", "C:\\x", "/opt/x", "/icons/my icon.png"});
    ASSERT_TRUE(text);
    // Outer spaces become \s because a reader may drop plain ones; the inner space of the icon
    // path stays.
    EXPECT_NE(text->find("\nName=\\sa\\\\b\\s\n"), std::string::npos) << *text;
    EXPECT_NE(text->find("\nComment=C:\\\\x\n"), std::string::npos) << *text;
    EXPECT_NE(text->find("\nIcon=/icons/my icon.png\n"), std::string::npos) << *text;
}

}  // namespace
