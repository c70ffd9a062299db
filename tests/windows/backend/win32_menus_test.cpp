#include "platform/win32/win32_menus.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "menu_driver.h"
#include "test_window.h"

namespace {

using platform::win32::Win32PopupMenu;

std::vector<std::wstring> Lines(HMENU menu) {
    std::vector<std::wstring> lines;
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        wchar_t text[128]{};
        GetMenuStringW(menu, static_cast<UINT>(i), text, 128, MF_BYPOSITION);
        lines.emplace_back(text);
    }
    return lines;
}

TEST(Win32PopupMenuTest, ShowsTheVisibleItemsInOrderWithTheirShortcutsAfterATab) {
    Win32PopupMenu menu;
    auto& refresh = menu.AddItem("刷新", "F5");
    menu.AddItem("隐藏/显示", "F9");
    auto& clear = menu.AddItem("清理缓存");
    auto& reset = menu.AddItem("重置窗口");
    reset.SetVisible(false);
    EXPECT_EQ(refresh.Caption(), "刷新");

    HMENU built = menu.BuildMenu();
    EXPECT_EQ(Lines(built),
              (std::vector<std::wstring>{L"刷新\tF5", L"隐藏/显示\tF9", L"清理缓存"}));
    DestroyMenu(built);

    // Hidden, shown again and renamed: the next menu shows it as it is then.
    clear.SetVisible(false);
    reset.SetVisible(true);
    refresh.SetCaption("Refresh");
    built = menu.BuildMenu();
    EXPECT_EQ(Lines(built),
              (std::vector<std::wstring>{L"Refresh\tF5", L"隐藏/显示\tF9", L"重置窗口"}));
    DestroyMenu(built);
}

// The user picks an item with the keyboard while the menu is open; a visible item's place in
// the open menu is not its place among all items when some are hidden.
struct ChoiceCase {
    const char* name;
    int downs;            // arrow presses before Enter; -1 dismisses the menu instead
    int expectedClicked;  // index of the item whose OnClick runs, -1 for none
};

class PopupChoiceTest : public testing::TestWithParam<ChoiceCase> {};

TEST_P(PopupChoiceTest, RunsTheChosenItemsOnClickAfterTheMenuCloses) {
    test_window::TestParent parent;
    Win32PopupMenu menu;
    std::vector<int> clicked;
    std::vector<platform::MenuItem*> items;
    for (int i = 0; i < 4; ++i) {
        auto& item = menu.AddItem("item " + std::to_string(i));
        item.OnClick = [&clicked, i] { clicked.push_back(i); };
        items.push_back(&item);
    }
    items[1]->SetVisible(false);

    menu_driver::MenuSeen seen;
    menu_driver::DriveNextMenu(GetParam().downs, &seen);
    menu.Popup({150, 150});
    EXPECT_TRUE(seen.opened);
    EXPECT_EQ(seen.lines, 3);
    if (GetParam().expectedClicked < 0) {
        EXPECT_TRUE(clicked.empty());
    } else {
        EXPECT_EQ(clicked, (std::vector<int>{GetParam().expectedClicked}));
    }
}

INSTANTIATE_TEST_SUITE_P(Choices, PopupChoiceTest,
                         testing::Values(ChoiceCase{"First", 1, 0}, ChoiceCase{"Second", 2, 2},
                                         ChoiceCase{"Third", 3, 3},
                                         ChoiceCase{"Dismissed", -1, -1}),
                         [](const testing::TestParamInfo<ChoiceCase>& test) {
                             return test.param.name;
                         });

}  // namespace
