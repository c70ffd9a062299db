#include "browser/pages/notice_page.h"

#include <gtest/gtest.h>

#include "browser/pages/notice_state.h"

namespace {

using browser::pages::NoticePage;
using browser::pages::NoticeState;

TEST(NoticePage, TheTextIsShownAsTextNeverAsMarkup) {
    const struct {
        std::string text;
        std::string shown;
    } cases[] = {
        {"游戏页面接连意外退出。", "<td>游戏页面接连意外退出。</td>"},
        {"https://a.example/?q=<script>alert(1)</script>&x=\"y\"",
         "<td>https://a.example/?q=&lt;script&gt;alert(1)&lt;/script&gt;&amp;x=&quot;y&quot;</td>"},
        {"</td><img src=x onerror=alert(1)>",
         "<td>&lt;/td&gt;&lt;img src=x onerror=alert(1)&gt;</td>"},
        // A NUL would end the page for an engine that reads it as a C string, and control
        // characters have no place in markup: each shows as the replacement character.
        {std::string("a\0b\x01\x7f"
                     "c\td",
                     8),
         "<td>a\xEF\xBF\xBD"
         "b\xEF\xBF\xBD\xEF\xBF\xBD"
         "c\td</td>"},
    };
    for (const auto& c : cases) {
        const std::string page = NoticePage(c.text);
        EXPECT_NE(page.find(c.shown), std::string::npos) << page;
        // Nothing of the program's runs in it, and nothing of the text does either; it has no
        // title of its own.
        EXPECT_EQ(page.find("<script"), std::string::npos) << page;
        EXPECT_EQ(page.find("<title"), std::string::npos) << page;
        EXPECT_EQ(page.find('\0'), std::string::npos);
    }
}

// While a notice is asked for or shown, the view's loads are the notice's; the first other load,
// or the program's own navigation, ends it, and a load without a notice asked never makes one.
TEST(NoticeState, FromAskedToShownToOver) {
    NoticeState notice;
    notice.Show();
    EXPECT_FALSE(notice.Active()) << "a load with no notice asked is a page's";

    notice.Ask("http://p/login");
    EXPECT_TRUE(notice.Asked());
    EXPECT_TRUE(notice.Active());
    EXPECT_EQ(notice.Address(), "http://p/login");
    notice.Show();
    EXPECT_FALSE(notice.Asked());
    EXPECT_TRUE(notice.Active());
    notice.End();
    EXPECT_FALSE(notice.Active());

    notice.Ask("http://p/login");
    notice.End();
    EXPECT_FALSE(notice.Active()) << "the program's navigation takes the place of an asked notice";
}

}  // namespace
