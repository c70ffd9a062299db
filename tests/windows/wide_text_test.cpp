// UTF-8 inside, UTF-16 at every W call: the conversions between them.

#include "platform/win32/wide_text.h"

#include <gtest/gtest.h>

#include <string>

namespace platform::win32 {
namespace {

TEST(WideText, RoundTripsUtf8) {
    const std::string texts[] = {
        "",
        "client://loadgame|http://127.0.0.1/game?a=1&b=2",
        "中文 Tessarin",
        "\U0001F600 beyond 16 bits",
        std::string("nul\0inside", 10),
    };
    for (const std::string& text : texts) {
        EXPECT_EQ(ToUtf8(ToWide(text)), text) << text;
    }
    EXPECT_EQ(ToWide("中文"), L"\u4E2D\u6587");
    EXPECT_EQ(ToWide("\U0001F600"), L"\xD83D\xDE00");
}

TEST(WideText, BrokenTextBecomesReplacementCharacters) {
    struct Case {
        std::wstring wide;
        std::string utf8;
    };
    const Case toUtf8[] = {
        {std::wstring(L"x") + wchar_t(0xDC00) + L"y", "x\uFFFDy"},
        {std::wstring(L"x") + wchar_t(0xD83D), "x\uFFFD"},
    };
    for (const Case& c : toUtf8) EXPECT_EQ(ToUtf8(c.wide), c.utf8);
    // A stray continuation byte and a truncated sequence.
    EXPECT_EQ(ToWide("a\x80z"), L"a\uFFFDz");
    EXPECT_EQ(ToWide("a\xE4\xB8"), L"a\uFFFD");
}

}  // namespace
}  // namespace platform::win32
