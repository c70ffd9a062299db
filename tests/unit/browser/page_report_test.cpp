/*
 * Checks how ParsePageReport turns a message from a page's script into a PageReport, with a plain
 * string map in place of the message. Form builds a well-formed form report with a test's changes
 * laid over it, and Parse gives the parser a lookup into that map together with the key to expect.
 * One table pairs accepted messages with the form they must give. The other lists messages that
 * must give nothing, and a closing loop drops the required fields one at a time.
 */
#include "browser/webkit/navigation/page_report.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

using browser::navigation::FormReport;
using browser::navigation::PageReport;
using browser::navigation::ParsePageReport;

constexpr const char* Key = "0f3a9c";

using Message = std::map<std::string, std::string>;

// A field the map lacks reaches the parser as nullopt and one that is there but empty as "". The
// tests need the two kept apart: an empty type or body is accepted, a missing one is refused.
std::optional<PageReport> Parse(const Message& message, std::string_view key = Key) {
    return ParsePageReport(
        [&message](const char* name) -> std::optional<std::string> {
            const auto found = message.find(name);
            if (found == message.end()) return std::nullopt;
            return found->second;
        },
        key);
}

// The changes can replace or add fields but not take one away, so the test for missing fields
// erases from the result instead.
Message Form(Message changes = {}) {
    // "user=ann" in base64.
    Message form{{"key", Key},
                 {"kind", "form"},
                 {"action", "http://g/"},
                 {"method", "post"},
                 {"type", "application/x-www-form-urlencoded"},
                 {"body", "dXNlcj1hbm4="}};
    for (auto& [name, value] : changes) form[name] = value;
    return form;
}

TEST(PageReport, WellFormedReportsAreRead) {
    struct Case {
        const char* what;
        Message message;
        FormReport form;
    };
    // "/wDp" holds the six-bit values 63, 48, 3 and 41, which join into the bytes FF 00 E9. The
    // expected string gives its length, 3, because a plain literal would end at the NUL.
    const Case cases[] = {
        {"a post", Form(), {"http://g/", "post", "application/x-www-form-urlencoded", "user=ann"}},
        {"a get", Form({{"method", "get"}, {"type", ""}}), {"http://g/", "get", "", "user=ann"}},
        {"an empty body",
         Form({{"body", ""}}),
         {"http://g/", "post", "application/x-www-form-urlencoded", ""}},
        {"binary body with one pad",
         Form({{"body", "/wDp"}}),
         {"http://g/", "post", "application/x-www-form-urlencoded", std::string("\xFF\0\xE9", 3)}},
        {"two pads",
         Form({{"body", "QQ=="}}),
         {"http://g/", "post", "application/x-www-form-urlencoded", "A"}},
        {"with the page it came from",
         Form({{"page", "http://p/login.html#x"}, {"origin", "http://p"}}),
         {"http://g/", "post", "application/x-www-form-urlencoded", "user=ann",
          "http://p/login.html#x", "http://p"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto report = Parse(c.message);
        ASSERT_TRUE(report);
        EXPECT_EQ(report->kind, PageReport::Kind::Form);
        // Rows that name four values leave the last two at their defaults, so a message without
        // page and origin is still a full report.
        EXPECT_EQ(report->form, c.form);
    }
}

// The page's own code can post to the same channel; only the script's key makes a report, and a
// report that is damaged is no report at all rather than a form with an empty body.
TEST(PageReport, ForgedAndMalformedReportsAreRefused) {
    struct Case {
        const char* what;
        Message message;
        // One row sets this to "" while its message's key is empty too: plain equality would
        // accept that pair.
        std::string key = Key;
    };
    // Several bodies have a length divisible by four, so length alone does not rule them out:
    // "dX=lcj1hbm4=" has twelve characters but a pad in the middle, and "Q===" carries six bits,
    // less than one byte. "dXNlcj1hbm" has ten characters and ends mid-group.
    const Case cases[] = {
        {"no key", Form({{"key", ""}})},
        {"another key", Form({{"key", "0f3a9d"}})},
        {"the key's beginning", Form({{"key", "0f3a"}})},
        {"the key and more", Form({{"key", std::string(Key) + "0"}})},
        {"the key in capitals", Form({{"key", "0F3A9C"}})},
        {"an empty key matches nothing", Form({{"key", ""}}), ""},
        {"no kind", Message{{"key", Key}, {"url", "client://x"}}},
        {"an unknown kind", Form({{"kind", "navigate"}})},
        // A page's window.open reaches the program through the window it opens, which tells
        // the page that opened it apart from its pop-ups; no report stands in for it.
        {"window.open", Message{{"key", Key}, {"kind", "open"}, {"url", "client://x"}}},
        {"a method of another kind", Form({{"method", "dialog"}})},
        {"a method in capitals", Form({{"method", "POST"}})},
        {"a body that is not base64", Form({{"body", "user=ann"}})},
        {"a body cut short", Form({{"body", "dXNlcj1hbm"}})},
        {"a pad inside the body", Form({{"body", "dX=lcj1hbm4="}})},
        {"three pads", Form({{"body", "Q==="}})},
        {"only pads", Form({{"body", "===="}})},
        {"a line break in the body", Form({{"body", "dXNl\ncj1hbm4="}})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(Parse(c.message, c.key));
    }
    for (const char* missing : {"action", "method", "type", "body"}) {
        SCOPED_TRACE(missing);
        auto message = Form();
        message.erase(missing);
        EXPECT_FALSE(Parse(message));
    }
}

}  // namespace
