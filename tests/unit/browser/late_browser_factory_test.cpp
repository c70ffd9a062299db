/*
 * Checks browsers that are handed out before their engine is opened. Until BringEngineIn or
 * SiteData opens it, each browser records what it is asked and answers from that record; then a
 * real browser is made for each one still alive, the record is carried out on it, and later calls
 * and events pass straight through. The tests use a fake engine to compare what was asked with
 * what arrived.
 */
#include "browser/late_browser_factory.h"

#include <gtest/gtest.h>

#include "browser/fake/fake_browser.h"
#include "platform/headless/headless_platform.h"

namespace {

using browser::fake::FakeBrowserFactory;
using browser::fake::FakeWebBrowser;

// A window to put browsers in, and an engine that counts how often it was opened.
struct LateEngineWorld {
    // The window is made by the toolkit, which needs the application, so the members have to stay
    // declared in this order. The factory comes last and is destroyed first, while the window
    // still exists.
    LateEngineWorld() : window(toolkit.CreateForm(platform::Rect{0, 0, 800, 600})) {}

    // The late factory gets the ownership, and engine only keeps a plain pointer to look inside.
    // It is null until the first opening, so tests may follow it only after that.
    std::unique_ptr<FakeBrowserFactory> OpenEngine() {
        ++opened;
        auto made = std::make_unique<FakeBrowserFactory>(application.tree);
        engine = made.get();
        return made;
    }

    platform::headless::HeadlessApplication application;
    platform::headless::HeadlessToolkit toolkit{application};
    std::unique_ptr<platform::Form> window;
    FakeBrowserFactory* engine = nullptr;
    int opened = 0;
    browser::LateBrowserFactory browsers{
        [this]() -> std::unique_ptr<browser::BrowserFactory> { return OpenEngine(); }};
};

TEST(LateBrowserFactory, ABrowserDoesWhatItWasAskedInOrderOnceTheEngineIsIn) {
    LateEngineWorld world;
    auto launcher = world.browsers.CreateWebBrowser(*world.window, {10, 20, 300, 200});
    auto game = world.browsers.CreateWebBrowser(*world.window, {0, 0, 800, 600});
    launcher->Navigate("about:blank");
    launcher->Navigate("https://partner.example/login");
    launcher->SetBounds({12, 22, 310, 210});
    launcher->Focus();
    // Unlike the calls around it, a script is not kept for later: it would run in whatever
    // document came first.
    launcher->ExecScript("document.title = 'lost'");  // no document yet: nothing runs
    game->Hide();
    game->SetMuted(true);
    game->ShowNotice("https://game.example/", "The game could not be loaded.");
    const browser::NavigationData post{"POST", "a=1", "application/x-www-form-urlencoded", ""};
    game->Navigate("https://game.example/play", post);

    // Nothing of the engine yet, and the browsers say what they are about to do.
    EXPECT_EQ(world.opened, 0);
    // A navigation that still waits counts as busy, and the address is that of the latest one
    // asked for, not the "about:blank" before it.
    EXPECT_TRUE(launcher->Busy());
    EXPECT_EQ(launcher->LocationURL(), "https://partner.example/login");
    EXPECT_FALSE(launcher->HasDocument());
    EXPECT_EQ(launcher->Handle(), nullptr);
    EXPECT_FALSE(game->Visible());

    // The second call must change nothing: opened stays at 1 and no browser is made twice.
    world.browsers.BringEngineIn();
    world.browsers.BringEngineIn();
    EXPECT_EQ(world.opened, 1);
    ASSERT_EQ(world.engine->browsers.size(), 2u);
    FakeWebBrowser& realLauncher = *world.engine->browsers[0];
    FakeWebBrowser& realGame = *world.engine->browsers[1];
    // Only the last bounds matter in the end, {12, 22, 310, 210} and not those given at creation,
    // whereas both navigations arrive, in their order.
    EXPECT_EQ(realLauncher.Bounds(), (platform::Rect{12, 22, 310, 210}));
    EXPECT_EQ(realLauncher.navigations,
              (std::vector<std::string>{"about:blank", "https://partner.example/login"}));
    EXPECT_EQ(realLauncher.focusRequests, 1);
    EXPECT_TRUE(realLauncher.scripts.empty());
    EXPECT_FALSE(realGame.Visible());
    EXPECT_TRUE(realGame.muted);
    EXPECT_EQ(realGame.notices.size(), 1u);
    EXPECT_EQ(realGame.navigationData, (std::vector<browser::NavigationData>{post}));

    // From now on each is the real one.
    EXPECT_EQ(launcher->Handle(), realLauncher.Handle());
    // With a document present the same call that was dropped before now reaches the engine.
    realLauncher.hasDocument = true;
    launcher->ExecScript("go()");
    EXPECT_EQ(realLauncher.scripts, (std::vector<std::string>{"go()"}));
    game->Show();
    EXPECT_TRUE(realGame.Visible());
}

TEST(LateBrowserFactory, ThePageEventsReachTheHandlersOfTheBrowserTheFormsHold) {
    LateEngineWorld world;
    auto page = world.browsers.CreateWebBrowser(*world.window, {0, 0, 100, 100});
    auto unwatched = world.browsers.CreateWebBrowser(*world.window, {0, 0, 100, 100});
    std::vector<std::string> seen;
    // The handler's cancel has to travel back through the late browser to the engine, which reads
    // it as the result of RaiseBeforeNavigate.
    page->OnBeforeNavigate2 = [&](browser::BeforeNavigateArgs& args) {
        seen.push_back("before " + args.url);
        args.cancel = args.url.starts_with("client://");
    };
    // This handler is replaced after the engine is in. Had the late browser handed over a copy of
    // it, "replaced" would show up in the log.
    page->OnNavigateComplete2 = [&](const std::string&) { seen.push_back("replaced"); };
    page->OnLoadFailed = [&](const std::string& url, browser::LoadFailure) {
        seen.push_back("failed " + url);
    };
    world.browsers.BringEngineIn();
    // The handler an event has when it comes is the one that hears it.
    page->OnNavigateComplete2 = [&](const std::string& url) { seen.push_back("done " + url); };
    FakeWebBrowser& real = *world.engine->browsers.at(0);
    // The forms' answer reaches the engine: the hand-off address is cancelled, a page is not.
    EXPECT_TRUE(real.RaiseBeforeNavigate("client://loadgame|https://game.example/"));
    EXPECT_FALSE(real.RaiseBeforeNavigate("https://partner.example/"));
    real.RaiseNavigateComplete("https://partner.example/");
    real.RaiseLoadFailed("https://partner.example/x", browser::LoadFailure::Refused);
    EXPECT_EQ(seen, (std::vector<std::string>{"before client://loadgame|https://game.example/",
                                              "before https://partner.example/",
                                              "done https://partner.example/",
                                              "failed https://partner.example/x"}));
    // Nobody listens to these, so the engine's browser is not told that anyone does: a
    // browser whose navigations nobody watches lets its pages go their own way.
    EXPECT_FALSE(real.OnDocumentComplete);
    FakeWebBrowser& other = *world.engine->browsers.at(1);
    EXPECT_FALSE(other.OnBeforeNavigate2);
    EXPECT_FALSE(other.OnNavigateComplete2);
}

// Covers requests taken back before the engine opens: a stopped browser is still made but has
// nothing to load, and a destroyed one is not made at all.
TEST(LateBrowserFactory, StoppingOrDroppingABrowserBeforeTheEngineLeavesNothingToDo) {
    LateEngineWorld world;
    auto stopped = world.browsers.CreateWebBrowser(*world.window, {0, 0, 100, 100});
    stopped->Navigate("https://partner.example/login");
    stopped->Stop();
    // Stop also clears what the browser said about the waiting navigation, so it is no longer busy
    // and has no address.
    EXPECT_FALSE(stopped->Busy());
    EXPECT_EQ(stopped->LocationURL(), "");
    auto dropped = world.browsers.CreateWebBrowser(*world.window, {0, 0, 100, 100});
    dropped->Navigate("https://partner.example/other");
    dropped.reset();

    world.browsers.BringEngineIn();
    // The factory must forget a browser when it is destroyed, or opening the engine would reach
    // for one that is gone.
    ASSERT_EQ(world.engine->browsers.size(), 1u);
    EXPECT_TRUE(world.engine->browsers[0]->navigations.empty());
    // The stop was dealt with by dropping the waiting navigation, so the engine is not asked to
    // stop anything.
    EXPECT_EQ(world.engine->browsers[0]->stops, 0);
}

TEST(LateBrowserFactory, TheSiteStoreBringsTheEngineInAndShuttingDownNeverOpensIt) {
    {
        // Shutting down with no engine in must not open one just to close it.
        LateEngineWorld world;
        world.browsers.ShutDown();
        EXPECT_EQ(world.opened, 0);
    }
    LateEngineWorld world;
    auto page = world.browsers.CreateWebBrowser(*world.window, {0, 0, 100, 100});
    page->Navigate("https://partner.example/login");
    // The store belongs to the engine, so asking for it opens the engine, and the waiting browsers
    // are made and sent on their way just as by BringEngineIn.
    browser::WebsiteData& store = world.browsers.SiteData();
    EXPECT_EQ(world.opened, 1);
    EXPECT_EQ(&store, &world.engine->siteData);
    EXPECT_EQ(world.engine->browsers.at(0)->navigations.size(), 1u);
    // Browsers made once the engine is in are the engine's own.
    auto later = world.browsers.CreateWebBrowser(*world.window, {0, 0, 100, 100});
    // The pointers are equal, so there is no forwarding layer around a browser made this late.
    EXPECT_EQ(later.get(), world.engine->browsers.at(1));
    world.browsers.ShutDown();
    // The engine's factory has to outlive ShutDown, since its counter is read here afterwards.
    EXPECT_EQ(world.engine->shutDowns, 1);
}

}  // namespace
