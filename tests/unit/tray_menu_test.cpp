/*
 * Runs the game window against a headless platform and checks its two popup menus, its tray icon
 * and how it hides and returns. A scene builds the window, opens a game in it and then acts as the
 * user would, by clicking menu items or the icon or by sending F9 to the page. The results are
 * read from the headless objects, which record visibility, captions and questions asked. Hiding
 * the window and showing the icon go together, except where the icon cannot be shown.
 */
#include <gtest/gtest.h>

#include "game/game_form.h"
#include "headless_fixture.h"

namespace {

using platform::headless::HeadlessForm;
using platform::headless::HeadlessMenuItem;
using platform::headless::HeadlessPopupMenu;
using platform::headless::HeadlessTrayIcon;
namespace msg = platform::msg;
namespace vk = platform::vk;

// The game window as the hand-off leaves it, in a platform of its own.
struct GameScene {
    // Declared before the game window so that it is destroyed after it: the window is built on
    // this world's services.
    HeadlessWorld world;
    std::unique_ptr<TForm2> game;

    // The game window as the hand-off leaves it: shown, with the game opened.
    void Open(std::int32_t channel, bool byNavigation = true) {
        // The order is that of a real hand-off: create, run the create handler, show, then open
        // the game. The way of opening matters later, because on channel 67 it decides whether the
        // cache item is visible.
        game = std::make_unique<TForm2>(world.services(), core::ResolveBuildChannel(channel));
        game->FormCreate();
        game->Show();
        if (byNavigation)
            game->OpenGameNavigation("http://g/", {});
        else
            game->OpenGameUrl("http://g/");
    }
    // The fixed indexes here and below follow the order in which the window creates its parts.
    // Before Open there are none, and at() throws.
    HeadlessForm& Window() { return *world.toolkit.forms.at(0); }
    HeadlessPopupMenu& Menu(int which) { return *world.toolkit.menus.at(which); }
    HeadlessTrayIcon& Tray() { return *world.toolkit.trayIcons.at(0); }
    HeadlessMenuItem& Item(platform::MenuItem* item) {
        // The cast is unchecked, so the item must be one that the headless toolkit made.
        return static_cast<HeadlessMenuItem&>(*item);
    }
    // The key is addressed to the browser page, not to the form, and goes through the
    // application's dispatch, so the shortcut has to work from inside the page.
    void F9() {
        world.application.Dispatch(
            {world.browsers.browsers.at(0)->PageHandle(), msg::KeyDown, vk::F9, 0});
    }
};

struct TrayMenuTest : ::testing::Test, GameScene {};

// The part of a menu item that the tests compare. The defaulted equality lets whole menus be
// checked in one expectation.
struct Shown {
    std::string caption;
    std::string shortcut;
    bool visible;
    friend bool operator==(const Shown&, const Shown&) = default;
};

// Hidden items are listed too, in menu order, so a comparison also fails on a wrong order or on an
// item that is missing rather than hidden.
std::vector<Shown> ShownItems(const HeadlessPopupMenu& menu) {
    std::vector<Shown> shown;
    for (const auto& item : menu.items)
        shown.push_back({item->Caption(), item->shortcut, item->Visible()});
    return shown;
}

TEST_F(TrayMenuTest, MenusPerChannelAndWayOfOpening) {
    struct Case {
        std::int32_t channel;
        bool byNavigation;
        std::vector<Shown> menu;
        std::vector<Shown> trayMenu;
    };
    const std::vector<Shown> tray = {{"退出", "", true}, {"打开", "", true}};
    const std::vector<Shown> regionalTray = {{"退出", "", true}, {"打開", "", true}};
    // Only the cache item varies between cases; the last two items are present but hidden in all
    // of them.
    auto menu = [](bool cacheItem) {
        return std::vector<Shown>{{"刷新", "F5", true},
                                  {"隐藏/显示", "F9", true},
                                  {"清理缓存", "", cacheItem},
                                  {"重置窗口", "", false},
                                  {"退出", "", false}};
    };
    auto regional = [](bool cacheItem) {
        return std::vector<Shown>{{"刷新", "F5", true},
                                  {"隱藏/顯示", "F9", true},
                                  {"清理快取", "", cacheItem},
                                  {"重置窗口", "", false},
                                  {"退出", "", false}};
    };
    // Channel 67 shows the cache item only after a navigation, 887 in neither case and 974 in
    // both. 974 also has its own captions.
    const Case cases[] = {
        {67, true, menu(true), tray},
        {67, false, menu(false), tray},
        {887, true, menu(false), tray},
        {896, true, menu(false), tray},
        {887, false, menu(false), tray},
        {974, true, regional(true), regionalTray},
        {974, false, regional(true), regionalTray},
        {6, true, menu(true), tray},
    };
    for (const Case& c : cases) {
        // A new world for each case keeps index 0 for this form's window menu and index 1 for its
        // tray menu.
        HeadlessWorld fresh;
        TForm2 form(fresh.services(), core::ResolveBuildChannel(c.channel));
        form.FormCreate();
        if (c.byNavigation)
            form.OpenGameNavigation("http://g/", {});
        else
            form.OpenGameUrl("http://g/");
        EXPECT_EQ(ShownItems(*fresh.toolkit.menus.at(0)), c.menu)
            << c.channel << (c.byNavigation ? " navigation" : " address");
        EXPECT_EQ(ShownItems(*fresh.toolkit.menus.at(1)), c.trayMenu) << c.channel;
        // Compares pointers: the icon must open this very menu, not one with equal items.
        EXPECT_EQ(fresh.toolkit.trayIcons.at(0)->menu, fresh.toolkit.menus.at(1));
    }
}

TEST_F(TrayMenuTest, TheIconIsVisibleExactlyWhileTheWindowIsHiddenToIt) {
    // N2 only hides, so repeating it changes nothing, while F9 toggles. N2 followed by F9
    // therefore ends visible, and F9 twice does as well.
    enum class Step { N2, F9, LeftClick, N7 };
    struct Case {
        const char* what;
        std::vector<Step> steps;
        bool windowVisible;
    };
    const Case cases[] = {
        {"N2 hides", {Step::N2}, false},
        {"N2 only hides", {Step::N2, Step::N2}, false},
        {"F9 hides", {Step::F9}, false},
        {"F9 toggles", {Step::F9, Step::F9}, true},
        {"the left click brings it back", {Step::N2, Step::LeftClick}, true},
        {"N7 brings it back", {Step::F9, Step::N7}, true},
        {"F9 after N2 brings it back", {Step::N2, Step::F9}, true},
        {"hidden again after coming back", {Step::N2, Step::N7, Step::F9}, false},
    };
    for (const Case& c : cases) {
        // Each case starts from a newly opened, visible window, since the steps before it may have
        // left theirs hidden.
        GameScene scene;
        scene.Open(67);
        for (Step step : c.steps) {
            switch (step) {
                case Step::N2:
                    scene.Item(scene.game->N2).Click();
                    break;
                case Step::F9:
                    scene.F9();
                    break;
                case Step::LeftClick:
                    scene.Tray().Click();
                    break;
                case Step::N7:
                    scene.Item(scene.game->N7).Click();
                    break;
            }
        }
        EXPECT_EQ(scene.Window().Visible(), c.windowVisible) << c.what;
        EXPECT_EQ(scene.Tray().Visible(), !c.windowVisible) << c.what;
        // Minimising is kept for the case where no icon can be shown, so it must not happen here.
        EXPECT_FALSE(scene.Window().minimized) << c.what;
    }
}

TEST_F(TrayMenuTest, WithNowhereToShowTheIconTheWindowIsMinimisedInstead) {
    Open(67);
    // Without an icon a hidden window would leave the user nothing to click, so hiding turns into
    // minimising. A minimised window still counts as visible.
    Tray().canShow = false;
    Item(game->N2).Click();
    EXPECT_TRUE(Window().Visible());
    EXPECT_TRUE(Window().minimized);
    EXPECT_FALSE(Tray().Visible());

    Window().BringToFront();
    // F9 must take the same way out as N2 and end with the window minimised and no icon.
    F9();
    EXPECT_TRUE(Window().Visible());
    EXPECT_TRUE(Window().minimized);
    EXPECT_FALSE(Tray().Visible());
}

TEST_F(TrayMenuTest, TheWindowComesBackWhenTheDesktopStopsShowingTheIcon) {
    Open(67);
    F9();
    ASSERT_FALSE(Window().Visible());
    // The icon was the visible way back to the window, so losing it has to bring the window back.
    Tray().LoseHost();
    EXPECT_TRUE(Window().Visible());
    EXPECT_FALSE(Tray().Visible());
}

TEST_F(TrayMenuTest, TheIconHasItsPictureInEverySize) {
    Open(67);
    using platform::headless::BitmapName;
    // The pictures are set on opening, before the icon is first shown; the larger ones follow in
    // rising size.
    EXPECT_EQ(BitmapName(Tray().icon), "game/tray.png");
    ASSERT_EQ(Tray().largerIcons.size(), 2u);
    EXPECT_EQ(BitmapName(Tray().largerIcons[0]), "game/tray-32.png");
    EXPECT_EQ(BitmapName(Tray().largerIcons[1]), "game/tray-48.png");
    EXPECT_FALSE(Tray().Visible());
}

TEST_F(TrayMenuTest, TheCacheItemPurgesAtOnceWithoutAsking) {
    using browser::DataKind;
    Open(67);
    auto& store = world.browsers.siteData;
    store.records = {{"a.example", DataKind::DiskCache | DataKind::Cookies},
                     {"b.example", static_cast<browser::DataKinds>(DataKind::Cookies)}};
    Item(game->N3).Click();
    EXPECT_EQ(store.walks, 1);
    // a.example loses its disk cache but stays listed for its cookies, and b.example, which had
    // only cookies, is unchanged.
    const std::vector<browser::WebsiteRecord> left = {
        {"a.example", static_cast<browser::DataKinds>(DataKind::Cookies)},
        {"b.example", static_cast<browser::DataKinds>(DataKind::Cookies)}};
    EXPECT_EQ(store.records, left);
    EXPECT_TRUE(world.application.questions.empty());
    EXPECT_EQ(game->DeleteIECache(), 2);
}

TEST_F(TrayMenuTest, TheTrayExitEndsWithoutAsking) {
    Open(67);
    // Hides the window first, so the exit is chosen in the state in which the icon is on show.
    F9();
    Item(game->N6).Click();
    EXPECT_EQ(world.browsers.browsers.at(0)->stops, 2);
    EXPECT_TRUE(world.application.Terminated());
    EXPECT_TRUE(world.application.questions.empty());
}

}  // namespace
