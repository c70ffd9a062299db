/*
 * Checks the script and page text that the program generates around values it does not control.
 * ScriptStringLiteral quotes a value, FillScript puts values in place of $name placeholders, and
 * NavigationScript and PostReplayPage are tried on the script files found in
 * TESSARIN_PAGE_SCRIPT_DIR. ReplayStandFor reads a post's request headers, and its result goes on
 * into PostReplayPage, which decides the page's referrer tag from it. The tests compare text only;
 * no script is run.
 */
#include <glib.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "browser/page_script.h"
#include "browser/webkit/navigation/navigation_script.h"
#include "browser/webkit/navigation/post_replay_page.h"
#include "browser/webkit/navigation/script_template.h"
#include "core/hand_off.h"
#include "glib/gobject_ptr.h"

namespace {

using browser::ScriptStringLiteral;
using browser::navigation::AddressSpelling;
using browser::navigation::FillScript;
using browser::navigation::PostField;
using browser::navigation::PostForm;
using browser::navigation::ScriptValue;

// A file that cannot be opened gives an empty string, not an error, so a test that asserts a
// non-empty source first tells a wrong path from a wrong script. Binary mode keeps the bytes as
// they are on disk.
std::string ShippedScript(const char* name) {
    std::ifstream file(std::string(TESSARIN_PAGE_SCRIPT_DIR) + "/" + name, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

TEST(ScriptLiteral, EveryTextStaysInertAndWellFormed) {
    // The double quote stays bare because the literal is single-quoted, and "<" becomes \x3c so
    // that neither a comment opener nor a closing script tag can appear in it. In the last row E9
    // would start a three-byte character, but the quote and line break after it must still be seen
    // and escaped; a decoder that skipped them with the bad byte would let the quote end the
    // literal.
    const std::pair<std::string, std::string> cases[] = {
        {"", "''"},
        {"x\"y", "'x\"y'"},
        {"\t\x1F", "'\\x09\\x1f'"},
        {"<!-- </script>", "'\\x3c!-- \\x3c/script>'"},
        {"日本\xF0\x9F\x8E\xAE", "'日本\xF0\x9F\x8E\xAE'"},
        // Bytes that start no character stand for U+FFFD, one each.
        {"a\xE9z", "'a\xEF\xBF\xBDz'"},
        {"\xFF\xFE", "'\xEF\xBF\xBD\xEF\xBF\xBD'"},
        {"cut \xE6\x97", "'cut \xEF\xBF\xBD\xEF\xBF\xBD'"},
        {"overlong \xC0\xAF", "'overlong \xEF\xBF\xBD\xEF\xBF\xBD'"},
        {"surrogate \xED\xA0\x80", "'surrogate \xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD'"},
        {"\xE9'\n", "'\xEF\xBF\xBD\\'\\n'"},
    };
    for (const auto& [text, literal] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(ScriptStringLiteral(text), literal);
    }
}

TEST(ScriptTemplate, PlaceholdersAreFilledOnceEachOrNotAtAll) {
    struct Case {
        const char* what;
        std::string script;
        std::vector<ScriptValue> values;
        // nullopt means the script is refused as a whole, with no partly filled text handed back.
        std::optional<std::string> filled;
    };
    // Letters and "$" on either side make a placeholder part of a longer word, so of x$a, $ab, $a$
    // and $a only the last is filled. The value '$b' must come through untouched: filling one name
    // after another over the same text would find a second $b inside it. A value whose placeholder
    // is absent refuses the script, just as a placeholder that occurs twice does.
    const Case cases[] = {
        {"each in its place", "f($a, $b);", {{"b", "2"}, {"a", "1"}}, "f(1, 2);"},
        {"only whole words are placeholders",
         "/8$/.test(s) || x$a || $ab || $a$ || $a;",
         {{"a", "1"}},
         "/8$/.test(s) || x$a || $ab || $a$ || 1;"},
        {"a value that spells a placeholder stays as it is",
         "f($a, $b);",
         {{"a", "'$b'"}, {"b", "2"}},
         "f('$b', 2);"},
        {"a missing placeholder", "f($a);", {{"a", "1"}, {"b", "2"}}, std::nullopt},
        {"a doubled placeholder", "f($a, $a);", {{"a", "1"}}, std::nullopt},
        {"nothing to fill", "f();", {}, "f();"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(FillScript(c.script, c.values), c.filled);
    }
}

TEST(NavigationScript, TheShippedScriptTakesItsSettings) {
    const std::string source = ShippedScript("navigation_script.js");
    ASSERT_FALSE(source.empty());
    const AddressSpelling spelling(
        {std::string(core::ProgramScheme), std::string(core::LoadGameAfterScheme), "lient"});
    // The quote in "channel'1" is there to show that settings go in as escaped literals: the
    // filled script must hold 'channel\'1'.
    const auto script = browser::navigation::NavigationScript(source, "channel'1", "k3y", spelling,
                                                              {"p-http", "p-https"});
    ASSERT_TRUE(script);
    for (const char* setting :
         {"channel: 'channel\\'1'", "key: 'k3y'", "pageSpelling: '//loadgame|'",
          "engineSpelling: '//loadgame?|'", "scheme: 'client'", "schemeEnd: 'lient'",
          "routeSchemes: ['p-http', 'p-https']"}) {
        EXPECT_NE(script->find(setting), std::string::npos) << setting;
    }
    // The backend's script knows no address of the program's: it is told them.
    EXPECT_EQ(source.find("loadgame"), std::string::npos);
    // The search is in the source as read. The filled script does hold this word, as scheme:
    // 'client' above shows.
    EXPECT_EQ(source.find("client"), std::string::npos);
}

// The returned string copies the encoded text before the pointer releases GLib's buffer at the end
// of the function.
std::string Base64(std::string_view bytes) {
    const glib::GUniquePtr<gchar> encoded(
        g_base64_encode(reinterpret_cast<const guchar*>(bytes.data()), bytes.size()));
    return encoded.get();
}

// Whatever charset the form was sent in, the replay sends the very same bytes: the fields go to
// the page as base64 of their bytes, never as text.
TEST(PostReplay, FieldsTravelAsTheirBytes) {
    // The names and values hold bytes that are not valid UTF-8, and the file's contents a NUL and
    // a line break, so any pass through text would change them. The explicit length 4 keeps the
    // leading NUL from ending the contents.
    const PostForm form{
        "multipart/form-data",
        {{"Zo\xEB", "caf\xE9 \x82\xA0", false, "", ""},
         {"f", std::string("\0\xFF\r\n", 4), true, "r\xE9sum\xE9.txt", "text/plain"},
         {"", "", false, "", ""}}};
    // A text field becomes a pair of name and value; a file becomes four strings, with its
    // filename and type after them. The empty text field still takes its place as a pair of empty
    // strings, and a form without fields is an empty list.
    const std::string expected =
        "[[\"" + Base64("Zo\xEB") + "\",\"" + Base64("caf\xE9 \x82\xA0") + "\"],[\"" + Base64("f") +
        "\",\"" + Base64(std::string("\0\xFF\r\n", 4)) + "\",\"" + Base64("r\xE9sum\xE9.txt") +
        "\",\"" + Base64("text/plain") + "\"],[\"\",\"\"]]";
    EXPECT_EQ(browser::navigation::ReplayFields(form), expected);
    EXPECT_EQ(browser::navigation::ReplayFields({"text/plain", {}}), "[]");
}

TEST(PostReplay, TheShippedPageTakesTheFormAndStaysOneScript) {
    const std::string source = ShippedScript("post_replay.js");
    ASSERT_FALSE(source.empty());
    // Both the field and the address below carry a closing script tag. They are kept harmless in
    // different ways: the field by base64, the address by the escapes of a script literal.
    const PostForm form{"application/x-www-form-urlencoded", {{"a", "</script>", false, "", ""}}};
    const auto page = browser::navigation::PostReplayPage(
        source, "http://g/play?x='1'</script><script>alert(1)//", form, {"http://p/", true});
    ASSERT_TRUE(page);
    EXPECT_NE(page->find("'http://g/play?x=\\'1\\'\\x3c/script>\\x3cscript>alert(1)//'"),
              std::string::npos);
    EXPECT_NE(page->find("'application/x-www-form-urlencoded'"), std::string::npos);
    EXPECT_NE(page->find(browser::navigation::ReplayFields(form)), std::string::npos);
    // One script element, whatever the address and the fields hold.
    const auto first = page->find("</script>");
    ASSERT_NE(first, std::string::npos);
    EXPECT_EQ(page->find("</script>", first + 1), std::string::npos);
    // The first and the last opening tag are at the same place, so there is just one.
    EXPECT_EQ(page->find("<script"), page->rfind("<script"));

    // This source has no placeholders, so the values have nowhere to go and no page is made.
    EXPECT_FALSE(browser::navigation::PostReplayPage("(function () {})();", "http://g/", form,
                                                     {"about:blank", false}));
}

TEST(PostReplay, ThePageStandsWhereThePageThatPostedStood) {
    using browser::navigation::ReplayStandFor;
    struct Case {
        const char* headers;
        const char* address;
        bool sendsReferer;
    };
    const Case cases[] = {
        {"Origin: http://p:8080\r\nReferer: http://p:8080/login.html?a=1\r\n",
         "http://p:8080/login.html?a=1", true},
        // A referrer policy that gave the origin alone.
        {"Referer: http://p:8080/\r\nOrigin: http://p:8080\r\n", "http://p:8080/", true},
        {"Referer: https://p/login#top\r\n", "https://p/login", true},
        // No Referer (no-referrer): the origin, sending none.
        {"Origin: https://p:8443\r\nContent-Type: text/plain\r\n", "https://p:8443/", false},
        // An origin that is no site's, and what does not agree with itself.
        {"Origin: null\r\nReferer: http://p/login\r\n", "about:blank", false},
        {"Origin: http://q\r\nReferer: http://p/login\r\n", "http://q/", false},
        {"Referer: file:///etc/passwd\r\n", "about:blank", false},
        {"Origin: http://p/path\r\n", "about:blank", false},
        {"", "about:blank", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.headers);
        const auto stand = ReplayStandFor(c.headers);
        EXPECT_EQ(stand.address, c.address);
        EXPECT_EQ(stand.sendsReferer, c.sendsReferer);
    }
    const std::string source = ShippedScript("post_replay.js");
    const PostForm form{"text/plain", {}};
    // The two pages differ in sendsReferer alone. Silence has to be asked for with a no-referrer
    // tag; a page that sends its Referer needs none when it has no rule of its own.
    const auto sending =
        browser::navigation::PostReplayPage(source, "http://g/", form, {"http://p/a", true});
    const auto silent =
        browser::navigation::PostReplayPage(source, "http://g/", form, {"http://p/", false});
    ASSERT_TRUE(sending && silent);
    EXPECT_EQ(sending->find("<meta name=\"referrer\""), std::string::npos);
    EXPECT_NE(silent->find("<meta name=\"referrer\" content=\"no-referrer\">"), std::string::npos);

    // The page's own rule goes with the post, and only a rule the engines know.
    const char* headers = "Referer: http://p/login\r\nOrigin: http://p\r\n";
    // An unknown name in the list is passed over and the known one kept. A value that would close
    // the attribute is no known rule, so it never reaches the tag.
    for (const auto& [line, rule] : std::vector<std::pair<std::string, std::string>>{
             {"Referrer-Policy: origin\r\n", "origin"},
             {"Referrer-Policy: unsafe-url, no-such-rule\r\n", "unsafe-url"},
             {"Referrer-Policy: \"><script>\r\n", ""},
             {"", ""}}) {
        SCOPED_TRACE(line);
        const auto stand = ReplayStandFor(headers + line);
        EXPECT_EQ(stand.referrerPolicy, rule);
        const auto page = browser::navigation::PostReplayPage(source, "http://g/", form, stand);
        ASSERT_TRUE(page);
        const std::string meta = "<meta name=\"referrer\" content=\"" + rule + "\">";
        // With an empty rule the page must hold no referrer tag at all, since these headers give a
        // Referer to send.
        EXPECT_EQ(page->find("<meta name=\"referrer\""),
                  rule.empty() ? std::string::npos : page->find(meta));
    }
}

}  // namespace
