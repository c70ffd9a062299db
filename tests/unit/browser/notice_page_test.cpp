#include "browser/pages/notice_page.h"

#include <gtest/gtest.h>

namespace {

TEST(NoticePage, TheTextIsShownAsTextNeverAsMarkup) {
    const struct {
        std::string text;
        std::string shown;
    } cases[] = {
        {"游戏页面接连意外退出。", "<p>游戏页面接连意外退出。</p>"},
        {"https://a.example/?q=<script>alert(1)</script>&x=\"y\"",
         "<p>https://a.example/?q=&lt;script&gt;alert(1)&lt;/script&gt;&amp;x=&quot;y&quot;</p>"},
        {"</p><img src=x onerror=alert(1)>", "<p>&lt;/p&gt;&lt;img src=x onerror=alert(1)&gt;</p>"},
    };
    for (const auto& c : cases) {
        const std::string page = browser::pages::NoticePage(c.text);
        EXPECT_NE(page.find(c.shown), std::string::npos) << page;
        // Nothing of the program's runs in it, and nothing of the text does either.
        EXPECT_EQ(page.find("<script"), std::string::npos) << page;
    }
}

}  // namespace
