/*
 * Exercises the launcher window on an in-memory platform, from construction to page styling. The
 * constructor resets the program-wide flags, FormCreate applies the channel and starts the first
 * navigations, and from then on browser events and window messages drive the form. The tests raise
 * those events on the fake browser and read back the scripts, navigations and bounds it recorded.
 * LoadingPending lets the placeholder through once, and GameLaunched turns page styling off, so
 * several tests set or check these shared flags.
 */
#include <gtest/gtest.h>

#include "browser/page_script.h"
#include "channel/channel_table.h"
#include "headless_fixture.h"
#include "launcher/enter_form.h"
#include "launcher/launcher_scripts.h"
#include "launcher/program_state.h"

using browser::fake::FakeWebBrowser;
using platform::Msg;
using platform::headless::HeadlessForm;
namespace msg = platform::msg;

namespace {

struct LauncherTest : testing::Test {
    // Declared before the form so that it is destroyed after it; the form uses the world's
    // services until its end.
    HeadlessWorld world;
    std::unique_ptr<TForm1> form;
    FakeWebBrowser* browser = nullptr;

    // Brings the form to the state after start-up. The browser exists once the constructor has
    // run, so it can be fetched before FormCreate sends it to its first page.
    void Create(std::int32_t channel) {
        form = std::make_unique<TForm1>(world.services(), core::ResolveBuildChannel(channel));
        browser = world.browsers.browsers.at(0);
        form->FormCreate();
    }
    HeadlessForm& Window() { return *world.toolkit.forms.at(0); }
    bool Dispatch(const Msg& m) { return world.application.Dispatch(m); }
};

TEST_F(LauncherTest, ConstructionSetsProgramStateBeforeFormCreate) {
    // Both flags start at the opposite of what is expected, so the test passes only if the
    // constructor sets them itself.
    GameLaunched = true;
    LoadingPending = false;
    form = std::make_unique<TForm1>(world.services(), core::ResolveBuildChannel(67));
    EXPECT_EQ(form->ChannelId(), 67);
    EXPECT_FALSE(GameLaunched);
    EXPECT_TRUE(LoadingPending);
    // Construction alone loads nothing; the first navigation belongs to FormCreate.
    EXPECT_TRUE(world.browsers.browsers.at(0)->navigations.empty());
}

TEST_F(LauncherTest, WindowAsDesigned) {
    Create(67);
    EXPECT_EQ(Window().Bounds(), (platform::Rect{360, 125, 1134, 691}));
    EXPECT_EQ(Window().Caption(), "Tessarin");
    EXPECT_EQ(Window().transparentColor(), platform::colors::Blue);
    EXPECT_EQ(Window().color(), platform::colors::Blue);
    EXPECT_EQ(form->Panel1->Bounds(), (platform::Rect{370, 195, 675, 360}));
    // The browser is 6 pixels larger than Panel1 in both directions and starts at -2, -2. The left
    // edge moves to -3 once a document completes.
    EXPECT_EQ(browser->Bounds(), (platform::Rect{-2, -2, 681, 366}));
    EXPECT_EQ(form->Panel_CloseBtn->Bounds(), (platform::Rect{1050, 60, 36, 36}));
    EXPECT_EQ(form->Panel3->Bounds(), (platform::Rect{888, 120, 130, 60}));
}

struct ChannelCase {
    std::int32_t channel;
    bool loginPage;
    bool addressBar;
    std::string caption;
};

TEST_F(LauncherTest, FormCreateAppliesTheChannel) {
    // Channel 0 is the only one here with an address bar. The last four numbers have no entry in
    // the channel table and must still start, with the blank page and the ordinary caption.
    const ChannelCase cases[] = {
        {0, true, true, "Tessarin"},        {67, true, false, "Tessarin"},
        {974, true, false, "Corvane"},      {40, true, false, "Tessarin"},
        {74, false, false, "Tessarin"},     {110, false, false, "Tessarin"},
        {999999, false, false, "Tessarin"}, {-1, false, false, "Tessarin"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.channel);
        // Each channel gets its own world, so the navigation list and the first form belong to
        // this row alone.
        HeadlessWorld fresh;
        TForm1 launcher(fresh.services(), core::ResolveBuildChannel(c.channel));
        launcher.FormCreate();
        // The blank page always comes first; the login page follows when the channel has one.
        std::vector<std::string> expected = {"about:blank"};
        const auto* entry = channel::FindChannelEntry(c.channel);
        // Guards the table above against the channel table: a channel that gains or loses its
        // entry stops the test here.
        ASSERT_EQ(entry != nullptr, c.loginPage);
        if (entry) expected.emplace_back(entry->LoginPage);
        EXPECT_EQ(fresh.browsers.browsers.at(0)->navigations, expected);
        EXPECT_EQ(launcher.Edit1->Visible(), c.addressBar);
        EXPECT_EQ(launcher.Button1->Visible(), c.addressBar);
        EXPECT_EQ(fresh.toolkit.forms.at(0)->Caption(), c.caption);
        EXPECT_TRUE(fresh.application.HasMessageFilter());
    }
}

TEST_F(LauncherTest, AddressBoxStartsWithTheBuildsAddressInTheDesignFont) {
    form = std::make_unique<TForm1>(world.services(),
                                    core::ResolveBuildChannel(0, "http://partner.example/login"));
    form->FormCreate();
    // The address given to the build fills the box, while the box itself is visible because the
    // channel is 0.
    EXPECT_EQ(form->Edit1->Text(), "http://partner.example/login");
    EXPECT_TRUE(form->Edit1->Visible());
    EXPECT_EQ(Window().font, (std::pair<std::string, int>{"Tahoma", 11}));
}

TEST_F(LauncherTest, AddressBoxNavigatesToWhatWasTyped) {
    Create(0);
    form->Edit1->SetText("http://127.0.0.1:9/typed page?x=ü");
    static_cast<platform::headless::HeadlessPushButton&>(*form->Button1).Click();
    // The typed text goes to the browser unchanged: the space and the ü are neither encoded nor
    // replaced.
    EXPECT_EQ(browser->navigations.back(), "http://127.0.0.1:9/typed page?x=ü");
}

TEST_F(LauncherTest, CloseButtonStopsTheBrowserAndEndsTheApplication) {
    Create(67);
    // Made the main form because the test expects the closing of this window to end the
    // application.
    world.application.SetMainForm(Window());
    // A press and a release at the same point make up the click, sent to the drawn button as the
    // mouse would send it.
    form->GraphicControl11->Surface().OnMouseDown(platform::MouseButton::Left, {0, 0});
    form->GraphicControl11->Surface().OnMouseUp(platform::MouseButton::Left, {0, 0});
    EXPECT_EQ(browser->stops, 1);
    EXPECT_TRUE(Window().closed());
    EXPECT_TRUE(world.application.Terminated());
}

// --- the message filter -----------------------------------------------------------------

struct FilterCase {
    const char* what;
    std::uint32_t message;
    std::uintptr_t key;
    bool control;
    // Page is the window of the loaded page and BrowserItself the control around it. The filter
    // tells them apart: a right press is swallowed in the first and passed on in the second.
    enum Target { Page, BrowserItself, Edit, Form } target;
    bool swallowed;
};

TEST_F(LauncherTest, MessageFilter) {
    Create(67);
    using T = FilterCase;
    // Ctrl+N is swallowed wherever it is aimed, so no second browser window opens, but
    // right-button messages are swallowed only in the page. The address box keeps its own context
    // menu. Releases pass through in both cases.
    const FilterCase cases[] = {
        {"Ctrl+N in the page", msg::KeyDown, platform::vk::N, true, T::Page, true},
        {"Ctrl+N in the address box", msg::KeyDown, platform::vk::N, true, T::Edit, true},
        {"Ctrl+N on the art", msg::KeyDown, platform::vk::N, true, T::Form, true},
        {"N alone", msg::KeyDown, platform::vk::N, false, T::Page, false},
        {"Ctrl+M", msg::KeyDown, 'M', true, T::Page, false},
        {"Ctrl+N released", msg::KeyUp, platform::vk::N, true, T::Page, false},
        {"right press in the page", msg::RButtonDown, 0, false, T::Page, true},
        {"right double-click in the page", msg::RButtonDblClk, 0, false, T::Page, true},
        {"non-client right press in the page", msg::NcRButtonDown, 0, false, T::Page, true},
        {"non-client right double-click", msg::NcRButtonDblClk, 0, false, T::Page, true},
        {"context menu in the page", msg::ContextMenu, 0, false, T::Page, true},
        {"right release in the page", msg::RButtonUp, 0, false, T::Page, false},
        {"left press in the page", msg::LButtonDown, 0, false, T::Page, false},
        {"right press on the control itself", msg::RButtonDown, 0, false, T::BrowserItself, false},
        {"right press in the address box", msg::RButtonDown, 0, false, T::Edit, false},
        {"context menu on the art", msg::ContextMenu, 0, false, T::Form, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The message does not say whether Ctrl is held; that comes from the application's set of
        // pressed keys. One world serves the whole table, so the set is emptied before each row.
        world.application.keysDown.clear();
        if (c.control) world.application.keysDown.insert(platform::vk::Control);
        platform::WindowHandle target = nullptr;
        switch (c.target) {
            case T::Page:
                target = browser->PageHandle();
                break;
            case T::BrowserItself:
                target = browser->Handle();
                break;
            case T::Edit:
                target = form->Edit1->Handle();
                break;
            case T::Form:
                target = Window().Handle();
                break;
        }
        EXPECT_EQ(Dispatch({target, c.message, c.key, 0}), c.swallowed);
    }
}

// --- page loading and styling -----------------------------------------------------------

TEST_F(LauncherTest, FirstBlankPageGetsThePlaceholderOnlyOnce) {
    Create(67);
    browser->RaiseNavigateComplete("about:blank");
    // A page that has only just been committed may not have a body yet: each waits for it.
    const std::vector<std::string> styling = {browser::WhenBodyReady(launcher_scripts::Placeholder),
                                              browser::WhenBodyReady(launcher_scripts::Background),
                                              browser::WhenBodyReady(launcher_scripts::NoScroll)};
    // The order counts: the placeholder goes in first, then the background, then the script that
    // stops scrolling.
    EXPECT_EQ(browser->scripts, styling);
    EXPECT_FALSE(LoadingPending);
    EXPECT_NE(std::string(launcher_scripts::Placeholder).find("loading\u2026\u2026"),
              std::string::npos);

    // Emptied so that the second blank page is judged on its own. LoadingPending is already false,
    // so it gets no script at all.
    browser->scripts.clear();
    browser->RaiseNavigateComplete("about:blank");
    EXPECT_TRUE(browser->scripts.empty());
}

TEST_F(LauncherTest, PlaceholderWaitsForExactlyTheBlankPage) {
    Create(67);
    // The address is compared exactly: another letter case, a fragment, a query or a leading space
    // each make it a different page.
    for (const char* other : {"About:Blank", "about:blank#x", "about:blank?", " about:blank",
                              "http://127.0.0.1:8674/login.html"}) {
        browser->RaiseNavigateComplete(other);
        EXPECT_TRUE(browser->scripts.empty()) << other;
        // A page that does not match must leave the flag set, or the blank page that follows would
        // miss its placeholder.
        EXPECT_TRUE(LoadingPending);
    }
    // A blank page that completes later still gets it.
    browser->RaiseNavigateComplete("about:blank");
    EXPECT_EQ(browser->scripts.size(), 3u);
    EXPECT_FALSE(LoadingPending);
}

TEST_F(LauncherTest, EveryCompletedDocumentGetsTheBackgroundAndTheShift) {
    Create(67);
    browser->RaiseNavigateComplete("http://127.0.0.1:8674/login.html");
    browser->RaiseDocumentComplete();
    ASSERT_EQ(browser->scripts.size(), 2u);
    // The document is complete here, so the script runs as it is, without the wait for the body
    // that a newly committed page needs.
    EXPECT_EQ(browser->scripts[0], launcher_scripts::Background);
    // A title that arrived while the page loaded is acted on now that it is complete.
    EXPECT_EQ(browser->scripts[1].rfind("if (document.title) ", 0), 0u);
    EXPECT_NE(browser->scripts[1].find("'overflow'] = 'hidden'"), std::string::npos);
    EXPECT_EQ(browser->Bounds(), (platform::Rect{-3, -2, 681, 366}));
    browser->RaiseDocumentComplete();
    EXPECT_EQ(browser->scripts.size(), 4u);
    // The second completion runs the two scripts again but leaves the browser at -3. The shift is
    // a fixed position, not a step added each time.
    EXPECT_EQ(browser->Bounds(), (platform::Rect{-3, -2, 681, 366}));
}

TEST_F(LauncherTest, CompletionWhileBusyOrAfterTheGameStartedChangesNothing) {
    Create(67);
    browser->RaiseNavigateComplete("http://127.0.0.1:8674/login.html");
    browser->busy = true;
    browser->RaiseDocumentComplete();
    // Busy is cleared before GameLaunched is set, so each completion is blocked by one condition
    // alone.
    browser->busy = false;
    GameLaunched = true;
    browser->RaiseDocumentComplete();
    EXPECT_TRUE(browser->scripts.empty());
    // Still the designed position, so neither completion moved the browser.
    EXPECT_EQ(browser->Bounds().left, -2);
}

TEST_F(LauncherTest, ScriptsNeedADocument) {
    Create(67);
    // Nothing has been committed yet, so there is no document to run in. The script is dropped,
    // not kept for later.
    form->RunScript("x = 1;");
    EXPECT_TRUE(browser->scripts.empty());
    browser->RaiseDocumentComplete();  // finished, but nothing committed: no document
    EXPECT_TRUE(browser->scripts.empty());
}

TEST_F(LauncherTest, TitleChangeHidesScrollBarsOfACompletePage) {
    Create(67);
    browser->RaiseNavigateComplete("http://127.0.0.1:8674/login.html");
    // At ready state 3 the page is still loading, so even a real title does nothing. At 4 it is
    // complete and a title counts, but an empty one is still ignored.
    browser->readyState = 3;
    browser->RaiseTitleChange("Partner login");
    browser->RaiseTitleChange("");
    EXPECT_TRUE(browser->scripts.empty());

    browser->readyState = 4;
    browser->RaiseTitleChange("");
    EXPECT_TRUE(browser->scripts.empty());
    browser->RaiseTitleChange("Partner login");
    // An assertion, since the next line reads the first script and would go out of bounds on an
    // empty list.
    ASSERT_EQ(browser->scripts.size(), 1u);
    const std::string& script = browser->scripts[0];
    // The script picks the element that scrolls: the root element in standards mode, where
    // compatMode is CSS1Compat, and the body otherwise. Hiding the overflow of the wrong one could
    // leave the scroll bars in place.
    EXPECT_NE(script.find("toLowerCase() === 'css1compat'"), std::string::npos);
    EXPECT_NE(script.find("document.documentElement : document.body"), std::string::npos);
    EXPECT_NE(script.find("(root.style)['overflow'] = 'hidden';"), std::string::npos);
}

}  // namespace
