/*
 * Runs the game window against a headless toolkit and a fake browser, from its hidden creation to
 * the ways of ending the program. FormCreate comes first: it sizes the window and loads a blank
 * page. OpenGameUrl or OpenGameNavigation then applies the channel's rules and the address options
 * and leaves a message filter in place, and the browser's completion events bring the page into
 * view. Tests act through handlers, browser events or dispatched messages, and read the results
 * from what the fakes recorded.
 */
#include "game/game_form.h"

#include <gtest/gtest.h>

#include "headless_fixture.h"

using browser::NavigationData;
using browser::fake::FakeWebBrowser;
using platform::Msg;
using platform::Rect;
using platform::headless::HeadlessForm;
using platform::headless::HeadlessPopupMenu;
using platform::headless::HeadlessTrayIcon;
namespace msg = platform::msg;
namespace vk = platform::vk;

namespace {

struct GameFormTest : testing::Test {
    HeadlessWorld world;
    std::unique_ptr<TForm2> game;
    // Null until Create has run; a test that builds its own TForm2 in a fresh world must not use
    // it.
    FakeWebBrowser* browser = nullptr;

    // The work area has to be set before FormCreate, which derives the window size from it.
    // Channel 67 has the default rules.
    void Create(Rect workArea = {0, 0, 1920, 1040}) {
        world.application.workArea = workArea;
        game = std::make_unique<TForm2>(world.services(), core::ResolveBuildChannel(67));
        browser = world.browsers.browsers.at(0);
        game->FormCreate();
    }
    HeadlessForm& Window() { return *world.toolkit.forms.at(0); }
    HeadlessPopupMenu& Menu() { return *world.toolkit.menus.at(0); }
    HeadlessTrayIcon& Tray() { return *world.toolkit.trayIcons.at(0); }
    // Sends a key press, to the browser's page unless a target is given, and returns whether the
    // message was handled. Modifiers are not part of it; they come from the application's
    // keysDown.
    bool Key(std::uintptr_t key, platform::WindowHandle target = nullptr) {
        return world.application.Dispatch(
            {target ? target : browser->PageHandle(), msg::KeyDown, key, 0});
    }
};

TEST_F(GameFormTest, CreatedHiddenAt80PercentOfTheWorkAreaWithABlankPage) {
    struct Case {
        Rect workArea;
        int width, height;
    };
    // Sizes are cut to whole pixels and never fall below 800 by 600. For 1366 by 728, 80 percent
    // is 1092.8 by 582.4, which gives 1092 by 600. For 640 by 480 the minimum wins on both sides,
    // even though the window is then larger than the work area.
    for (const auto& c : {Case{{0, 0, 1920, 1040}, 1536, 832}, Case{{0, 0, 1366, 728}, 1092, 600},
                          Case{{0, 0, 640, 480}, 800, 600}}) {
        HeadlessWorld fresh;
        fresh.application.workArea = c.workArea;
        TForm2 form(fresh.services(), core::ResolveBuildChannel(67));
        form.FormCreate();
        const Rect bounds = form.Form().Bounds();
        EXPECT_EQ(bounds.width, c.width);
        EXPECT_EQ(bounds.height, c.height);
        EXPECT_FALSE(form.Form().Visible());
        EXPECT_FALSE(form.WebBrowser1->Visible());
        EXPECT_EQ(fresh.browsers.browsers.at(0)->navigations,
                  std::vector<std::string>{"about:blank"});
        EXPECT_TRUE(form.GraphicControl12->Surface().Visible());
        EXPECT_FALSE(form.GraphicControl15->Surface().Visible());
    }
}

TEST_F(GameFormTest, FirstShowCentresLaterShowsKeepThePlace) {
    Create();
    game->Show();
    // Centred in the work area: (1920 - 1536) / 2 = 192 and (1040 - 832) / 2 = 104.
    EXPECT_EQ(Window().Bounds(), (Rect{192, 104, 1536, 832}));
    Window().SetBounds({50, 60, 1536, 832});
    Window().Hide();
    game->Show();
    EXPECT_EQ(Window().Bounds(), (Rect{50, 60, 1536, 832}));
}

TEST_F(GameFormTest, LayoutFollowsTheWindowAndTheBrowserOverhangsItsPanel) {
    Create();
    // The window keeps a border of 2, so the panels are 1536 - 4 = 1532 wide. Below the title of
    // 30, the browser's panel has 832 - 2 - 30 - 2 = 798 left. The browser sticks out of it by 3
    // on each side, hence 1538 by 804.
    EXPECT_EQ(game->Panel1->Bounds(), (Rect{2, 2, 1532, 30}));
    EXPECT_EQ(game->Panel3->Bounds(), (Rect{1403, 0, 124, 30}));
    EXPECT_EQ(game->Panel2->Bounds(), (Rect{2, 32, 1532, 798}));
    EXPECT_EQ(browser->Bounds(), (Rect{-3, -3, 1538, 804}));
    // Mode 1 fills the work area. The two graphic controls swap visibility with it, and a double
    // click on the title goes back to the centred 80 percent size.
    game->SetWindowMode(1);
    EXPECT_EQ(Window().Bounds(), (Rect{0, 0, 1920, 1040}));
    EXPECT_EQ(browser->Bounds(), (Rect{-3, -3, 1922, 1012}));
    EXPECT_FALSE(game->GraphicControl12->Surface().Visible());
    EXPECT_TRUE(game->GraphicControl15->Surface().Visible());
    game->Panel1DblClick();
    EXPECT_FALSE(game->IsMaximized);
    EXPECT_EQ(Window().Bounds(), (Rect{192, 104, 1536, 832}));
    EXPECT_TRUE(game->GraphicControl12->Surface().Visible());
}

TEST_F(GameFormTest, TitleDragsOnlyWhileNotFilledAndMinimisingKeepsTheMode) {
    Create();
    game->Panel1MouseDown(platform::MouseButton::Right);
    game->Panel1MouseDown(platform::MouseButton::Left);
    // The right button started no drag, so the count is 1 after both presses. It must still be 1
    // after the press on the filled window below.
    EXPECT_EQ(Window().moveDrags, 1);
    game->GraphicControl12Click();
    game->Panel1MouseDown(platform::MouseButton::Left);
    EXPECT_EQ(Window().moveDrags, 1);
    game->GraphicControl13Click();
    EXPECT_TRUE(Window().minimized);
    EXPECT_TRUE(game->IsMaximized);
}

TEST_F(GameFormTest, MenuAsDesignedAndPoppedBelowTheMinimiseButton) {
    Create();
    game->Show();
    const auto& items = Menu().items;
    ASSERT_EQ(items.size(), 5u);
    const std::pair<const char*, const char*> expected[] = {
        {"刷新", "F5"}, {"隐藏/显示", "F9"}, {"清理缓存", ""}, {"重置窗口", ""}, {"退出", ""}};
    for (std::size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ(items[i]->Caption(), expected[i].first);
        EXPECT_EQ(items[i]->shortcut, expected[i].second);
    }
    EXPECT_TRUE(game->N3->Visible());
    EXPECT_FALSE(game->N4->Visible());
    EXPECT_FALSE(game->N5->Visible());
    game->GraphicControl14Click();
    // Window at (192, 104); title panel at 2, 2; button strip at 1403; minimise button at 31.
    ASSERT_EQ(Menu().popups.size(), 1u);
    // The menu opens 150 to the left of the button's left edge, at (1478, 126) on the screen.
    EXPECT_EQ(Menu().popups[0], (platform::Point{192 + 2 + 1403 + 31 - 150, 104 + 2 + 20}));
}

struct OpeningCase {
    std::int32_t channel;
    // Chooses OpenGameNavigation with its post data over OpenGameUrl with a bare address.
    bool viaNavigation;
    const char* address;
    bool clearCacheShown;
    bool filled;
    bool titleShown;
    const char* refreshCaption;
    const char* hideCaption;
};

TEST_F(GameFormTest, OpeningAppliesChannelAndAddressOptions) {
    // N3 follows the channel's cache rules: 67 shows it after a navigation but not after an
    // address, 887 and 896 show it in neither row, and 974 shows it both ways. Channel 6 fills the
    // window and hides the title without any option in the address. Channel 974 changes the
    // caption of N2 and leaves that of N1 as it is.
    const OpeningCase cases[] = {
        {67, true, "http://g/", true, false, true, "刷新", "隐藏/显示"},
        {67, false, "http://g/", false, false, true, "刷新", "隐藏/显示"},
        {887, true, "http://g/", false, false, true, "刷新", "隐藏/显示"},
        {896, false, "http://g/", false, false, true, "刷新", "隐藏/显示"},
        {974, true, "http://g/", true, false, true, "刷新", "隱藏/顯示"},
        {974, false, "http://g/", true, false, true, "刷新", "隱藏/顯示"},
        {67, true, "http://g/?windowsize=max&titlemode=hide", true, true, false, "刷新",
         "隐藏/显示"},
        {67, false, "http://g/?WINDOWSIZE=MAX&TITLEMODE=HIDE", false, false, true, "刷新",
         "隐藏/显示"},
        {6, false, "http://g/", false, true, false, "刷新", "隐藏/显示"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.channel) + (c.viaNavigation ? " navigation " : " address ") +
                     c.address);
        HeadlessWorld fresh;
        TForm2 form(fresh.services(), core::ResolveBuildChannel(c.channel));
        form.FormCreate();
        auto* fake = fresh.browsers.browsers.at(0);
        NavigationData data;
        data.method = "POST";
        data.postData = "user=ann&server=7";
        data.contentType = "application/x-www-form-urlencoded";
        if (c.viaNavigation) {
            form.OpenGameNavigation(c.address, data);
            // The post data, method and content type must reach the browser unchanged.
            EXPECT_EQ(fake->navigationData, std::vector<NavigationData>{data});
        } else {
            form.OpenGameUrl(c.address);
            EXPECT_TRUE(fake->navigationData.empty());
        }
        // The last navigation is compared because FormCreate has already made one to the blank
        // page.
        EXPECT_EQ(fake->navigations.back(), c.address);
        EXPECT_TRUE(form.GameOpened);
        EXPECT_TRUE(fresh.application.HasMessageFilter());
        EXPECT_EQ(form.N3->Visible(), c.clearCacheShown);
        EXPECT_EQ(form.IsMaximized, c.filled);
        EXPECT_EQ(form.Label1->Visible(), c.titleShown);
        EXPECT_EQ(form.N1->Caption(), c.refreshCaption);
        EXPECT_EQ(form.N2->Caption(), c.hideCaption);
        EXPECT_FALSE(form.N4->Visible());
        EXPECT_FALSE(form.N5->Visible());
    }
}

TEST_F(GameFormTest, CompletedGamePageIsShownStyledFocusedAndTitled) {
    Create();
    // The blank page completes as well, but must neither show the browser nor run a script.
    browser->RaiseNavigateComplete("about:blank");
    browser->RaiseDocumentComplete();
    EXPECT_FALSE(browser->Visible());
    EXPECT_TRUE(browser->scripts.empty());

    game->OpenGameUrl("http://g/");
    browser->RaiseNavigateComplete("http://g/");
    browser->title = "Realm 7";
    // Completion can be raised while the browser is still busy. The page is shown and focused
    // then, but part of the styling waits for a completion that finds it idle.
    browser->busy = true;
    browser->RaiseDocumentComplete();
    EXPECT_TRUE(browser->Visible());
    EXPECT_EQ(browser->focusRequests, 1);
    ASSERT_EQ(browser->scripts.size(), 1u);  // while busy only the border goes
    EXPECT_NE(browser->scripts[0].find("border = 'none'"), std::string::npos);
    EXPECT_EQ(game->Label1->Caption(), "Realm 7");

    browser->busy = false;
    browser->RaiseDocumentComplete();
    // The idle completion adds two scripts to the one from before.
    ASSERT_EQ(browser->scripts.size(), 3u);
    EXPECT_NE(browser->scripts[1].find("'overflow'] = 'hidden'"), std::string::npos);
    // A title the engine tells only afterwards still reaches the title bar.
    browser->RaiseTitleChange("Realm 8");
    EXPECT_EQ(game->Label1->Caption(), "Realm 8");
}

TEST_F(GameFormTest, FocusEnteringTheTitleBarFitsTheBrowserToItsPanel) {
    Create();
    EXPECT_EQ(Window().font, (std::pair<std::string, int>{"Tahoma", 11}));
    // Resizing the panel directly skips the window's own layout, so the new browser bounds can
    // come only from the enter handler: 700 + 6 by 500 + 6.
    game->Panel2->SetBounds({2, 32, 700, 500});
    game->Panel1->OnEnter();
    EXPECT_EQ(browser->Bounds(), (Rect{-3, -3, 706, 506}));
}

TEST_F(GameFormTest, RefreshIsAFreshNavigationExceptOnTheBlankPage) {
    Create();
    browser->location = "about:blank";
    game->RefreshGame();
    // The one navigation is the blank page from FormCreate; the refresh added none.
    EXPECT_EQ(browser->navigations.size(), 1u);
    browser->location = "http://g/after-post";
    game->RefreshGame();
    EXPECT_EQ(browser->navigations.back(), "http://g/after-post");
    // Refreshing goes to the current location as a plain navigation, so data posted on opening is
    // not sent again.
    EXPECT_TRUE(browser->navigationData.empty());
}

// The filter is first installed by hand so that AEMessage runs before a game is open; OpenGameUrl
// comes later in the test.
TEST_F(GameFormTest, KeyFilter) {
    Create();
    game->Show();
    auto& app = world.application;
    // A refresh does nothing on the blank page, so the F5 checks below need a game address here.
    browser->location = "http://g/";

    // Before the game opens, F9 does nothing.
    app.SetMessageFilter([this](const Msg& m, bool& h) { game->AEMessage(m, h); });
    EXPECT_TRUE(Key(vk::F9));  // taken by the page, not acted on
    EXPECT_TRUE(Window().Visible());

    game->OpenGameUrl("http://g/");
    struct Case {
        const char* what;
        std::uintptr_t key;
        bool control, shift;
        bool handled;
    };
    const Case cases[] = {
        {"Ctrl+N", vk::N, true, false, true},        {"N", vk::N, false, false, true},
        {"Enter", vk::Return, false, false, false},  {"Escape", vk::Escape, false, false, false},
        {"Backspace", vk::Back, false, false, true}, {"Left", vk::Left, false, false, true},
        {"Right", vk::Right, false, false, true},
    };
    // Being handled and reaching the page are separate results: N comes back handled and is still
    // delivered once, Ctrl+N comes back handled and is not delivered, and Enter is delivered but
    // comes back unhandled.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        app.keysDown.clear();
        if (c.control) app.keysDown.insert(vk::Control);
        app.delivered.clear();
        EXPECT_EQ(Key(c.key), c.handled);
        // Ctrl+N never reaches the page; every other key aimed at it does, once.
        EXPECT_EQ(app.delivered.size(), c.key == vk::N && c.control ? 0u : 1u);
    }
    app.keysDown.clear();

    // F5 and Ctrl+F5 refresh, also with the focus outside the page.
    const auto before = browser->navigations.size();
    EXPECT_TRUE(Key(vk::F5));
    app.keysDown.insert(vk::Control);
    // Aimed at the title panel, where ordinary keys are not the page's concern but the shortcuts
    // must still work.
    EXPECT_TRUE(Key(vk::F5, game->Panel1->Handle()));
    app.keysDown.clear();
    EXPECT_EQ(browser->navigations.size(), before + 2);

    // F9 and Shift+F9 hide to the tray and come back.
    EXPECT_TRUE(Key(vk::F9));
    EXPECT_FALSE(Window().Visible());
    EXPECT_TRUE(Tray().Visible());
    app.keysDown.insert(vk::Shift);
    // The window is hidden now, so the same key brings it back and removes the tray icon.
    EXPECT_TRUE(Key(vk::F9, game->Panel1->Handle()));
    EXPECT_TRUE(Window().Visible());
    EXPECT_FALSE(Tray().Visible());
}

TEST_F(GameFormTest, RightButtonAndContextMenuSwallowedInsideTheBrowserOnly) {
    Create();
    game->OpenGameUrl("http://g/");
    // Presses, double clicks and the menu request are taken for the page's handle and let through
    // for the title panel. The release is let through even on the page.
    for (auto message : {msg::RButtonDown, msg::RButtonDblClk, msg::NcRButtonDown,
                         msg::NcRButtonDblClk, msg::ContextMenu}) {
        EXPECT_TRUE(world.application.Dispatch({browser->PageHandle(), message, 0, 0}));
        EXPECT_FALSE(world.application.Dispatch({game->Panel1->Handle(), message, 0, 0}));
    }
    EXPECT_FALSE(world.application.Dispatch({browser->PageHandle(), msg::RButtonUp, 0, 0}));
}

TEST_F(GameFormTest, TitlePanelRefreshesAtMostEvery100Milliseconds) {
    Create();
    auto& panel = static_cast<platform::headless::HeadlessPanel&>(*game->Panel1);
    world.application.tickCount = 100;  // the first paint after start always refreshes
    panel.OnPaint();
    world.application.tickCount = 150;
    panel.OnPaint();
    EXPECT_EQ(panel.refreshes, 1);
    // Exactly 100 ms after the last refresh is enough. The skipped paint at 150 must not move the
    // reference time, or this one would come only 50 ms later and be skipped too.
    world.application.tickCount = 200;
    panel.OnPaint();
    EXPECT_EQ(panel.refreshes, 2);
}

struct ExitCase {
    std::int32_t channel;
    bool answerYes;
    bool asked;
    bool ends;
};

TEST_F(GameFormTest, WaysOut) {
    // Channels 887 and 896 have asksBeforeExit off, so they end although the prepared answer is
    // no. Channel 67 asks, and the answer decides.
    for (const auto& c : {ExitCase{887, false, false, true}, ExitCase{896, false, false, true},
                          ExitCase{67, true, true, true}, ExitCase{67, false, true, false}}) {
        SCOPED_TRACE(c.channel);
        HeadlessWorld fresh;
        TForm2 form(fresh.services(), core::ResolveBuildChannel(c.channel));
        form.FormCreate();
        auto* fake = fresh.browsers.browsers.at(0);
        form.OpenGameUrl("http://g/");
        // Set before the click, because the question is answered within it.
        fresh.application.answerYes = c.answerYes;
        form.GraphicControl11Click();
        if (c.asked) {
            ASSERT_EQ(fresh.application.questions.size(), 1u);
            EXPECT_EQ(fresh.application.questions[0].first, "提示");
            EXPECT_EQ(fresh.application.questions[0].second, "游戏正在运行中，您确定要退出游戏？");
            // The game window owns it, so that it takes no second click meanwhile.
            EXPECT_EQ(fresh.application.questionOwners.at(0), form.Form().Handle());
        } else {
            EXPECT_TRUE(fresh.application.questions.empty());
        }
        EXPECT_EQ(fresh.application.Terminated(), c.ends);
        // Stopping the page and going blank belong to a real exit; after a no the game must run on
        // undisturbed.
        EXPECT_EQ(fake->stops > 0, c.ends);
        if (c.ends) {
            EXPECT_EQ(fake->navigations.back(), "about:blank");
        }
    }
    // The window manager's close and the tray's exit end the program without asking.
    for (int way = 0; way < 2; ++way) {
        HeadlessWorld fresh;
        TForm2 form(fresh.services(), core::ResolveBuildChannel(67));
        form.FormCreate();
        form.OpenGameUrl("http://g/");
        if (way == 0)
            form.Form().Close();
        else
            form.N6Click();
        EXPECT_TRUE(fresh.application.Terminated());
        EXPECT_TRUE(fresh.application.questions.empty());
    }
}

}  // namespace
