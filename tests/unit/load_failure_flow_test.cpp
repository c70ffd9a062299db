/*
 * Follows what the program does when a page cannot be loaded: it shows a notice in the browser,
 * starts a timer for the next try and watches for the network to return. Tests raise browser
 * events on the fakes, move the application's clock by hand, and then look at the pending timers,
 * the network watches and the list of navigations. The launcher and the game window each go
 * through this cycle, and the pause grows with failures in a row. A page that arrives, the
 * hand-off to the game, a refused certificate or a game window put out of sight ends the waiting.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>

#include "core/page_notices.h"
#include "program_fixture.h"

using browser::LoadFailure;
using browser::fake::FakeWebBrowser;
namespace msg = platform::msg;
namespace vk = platform::vk;

namespace {

// The whole program in memory, with servers that cannot be reached behind its pages.
struct LoadFailureTest : WholeProgramTest {
    void SetUp() override {
        // Must run first, since it creates the program and sets launcherBrowser. Entry 0 of the
        // navigations is the blank start page, so the login page is entry 1.
        WholeProgramTest::SetUp();
        loginPage = launcherBrowser->navigations.at(1);
    }
    platform::headless::HeadlessApplication& App() { return world.application; }
    void StartGame() {
        launcherBrowser->RaiseBeforeNavigate("client://loadgame|" + Game);
        gameBrowser->RaiseNavigateComplete(Game);
        gameBrowser->RaiseDocumentComplete();
    }
    // Sent to the page's window handle, as a key pressed while the page has the focus would be.
    // Returns what Dispatch answers.
    bool Key(std::uintptr_t key) {
        return App().Dispatch({gameBrowser->PageHandle(), msg::KeyDown, key, 0});
    }
    // How many times `browser` was sent to `url`.
    static std::ptrdiff_t Tries(const FakeWebBrowser& browser, const std::string& url) {
        // Compares whole addresses, so visits to other pages do not count. The tests take the
        // number before and after, because the first load is in it too.
        return std::count(browser.navigations.begin(), browser.navigations.end(), url);
    }

    inline static const std::string Game = "http://g/play?server=7";
    std::string loginPage;
};

TEST_F(LoadFailureTest, TheLauncherShowsItsNoticeAndTriesAgainAfterAGrowingPause) {
    ASSERT_NE(loginPage.find("login.html"), std::string::npos);
    // The pause doubles from three seconds and stops at a minute: after 48,000 the next would be
    // 96,000, which is cut to 60,000.
    const std::uint32_t pauses[] = {3'000, 6'000, 12'000, 24'000, 48'000, 60'000, 60'000};
    auto tries = Tries(*launcherBrowser, loginPage);
    for (const auto pause : pauses) {
        launcherBrowser->RaiseLoadFailed(loginPage, LoadFailure::Refused);
        EXPECT_EQ(launcherBrowser->notices.back(),
                  (FakeWebBrowser::Notice{
                      loginPage, core::LoginLoadFailureNotice(loginPage, LoadFailure::Refused)}));
        // Comparing the whole list also proves that a failure leaves exactly one timer, not one
        // for each earlier failure.
        EXPECT_EQ(App().PendingTimers(), std::vector<std::uint32_t>{pause});
        // Stopping one millisecond short and then adding it pins the moment of the try. The
        // increment in the second check carries the new count into the next round.
        App().AdvanceTime(pause - 1);
        EXPECT_EQ(Tries(*launcherBrowser, loginPage), tries) << "tried before " << pause;
        App().AdvanceTime(1);
        EXPECT_EQ(Tries(*launcherBrowser, loginPage), ++tries) << "not tried after " << pause;
        EXPECT_TRUE(App().PendingTimers().empty());
    }
}

TEST_F(LoadFailureTest, APageThatComesStartsThePausesOver) {
    for (int i = 0; i < 3; ++i) {
        launcherBrowser->RaiseLoadFailed(loginPage, LoadFailure::TimedOut);
        // A minute covers any pause, so the try of each round takes place. Without the success
        // below, a fourth failure would wait 24,000; afterwards the wait is back at 3,000.
        App().AdvanceTime(60'000);
    }
    launcherBrowser->RaiseNavigateComplete(loginPage);
    // An arrived page must also end the network watch, or a later change of the network would
    // reload a page that is fine.
    EXPECT_EQ(App().NetworkWatches(), 0u);
    launcherBrowser->RaiseLoadFailed(loginPage, LoadFailure::NameNotFound);
    EXPECT_EQ(App().PendingTimers(), std::vector<std::uint32_t>{3'000});
    EXPECT_EQ(launcherBrowser->notices.back().text,
              core::LoginLoadFailureNotice(loginPage, LoadFailure::NameNotFound));
}

TEST_F(LoadFailureTest, ThePageThatComesWhileATryWaitsCancelsIt) {
    launcherBrowser->RaiseLoadFailed(loginPage, LoadFailure::Offline);
    // The player typed another address, say, and it came.
    launcherBrowser->RaiseNavigateComplete("http://127.0.0.1:18765/register.html");
    EXPECT_TRUE(App().PendingTimers().empty());
    const auto tries = Tries(*launcherBrowser, loginPage);
    // Twice the longest pause, followed by the other trigger, the network's return: neither may
    // start a try once a page has come.
    App().AdvanceTime(120'000);
    App().NetworkComesBack();
    EXPECT_EQ(Tries(*launcherBrowser, loginPage), tries);
}

TEST_F(LoadFailureTest, TheNetworkComingBackTriesAtOnce) {
    launcherBrowser->RaiseLoadFailed(loginPage, LoadFailure::Offline);
    launcherBrowser->RaiseLoadFailed(loginPage, LoadFailure::Offline);
    // The second failure replaced the first timer of 3,000 instead of adding to it, and the watch
    // below is likewise not doubled.
    ASSERT_EQ(App().PendingTimers(), std::vector<std::uint32_t>{6'000});
    ASSERT_EQ(App().NetworkWatches(), 1u);
    const auto tries = Tries(*launcherBrowser, loginPage);
    App().NetworkComesBack();
    EXPECT_EQ(Tries(*launcherBrowser, loginPage), tries + 1);
    EXPECT_EQ(launcherBrowser->navigations.back(), loginPage);
    // That try is the one the pause waited for.
    EXPECT_TRUE(App().PendingTimers().empty());
    // Failing again, it waits longer still.
    launcherBrowser->RaiseLoadFailed(loginPage, LoadFailure::Refused);
    // The try started by the network did not reset the count. This is the third failure in a row,
    // hence 3,000 doubled twice.
    EXPECT_EQ(App().PendingTimers(), std::vector<std::uint32_t>{12'000});
}

TEST_F(LoadFailureTest, TheLauncherNeverTriesAgainAfterTheHandOff) {
    launcherBrowser->RaiseLoadFailed(loginPage, LoadFailure::Refused);
    StartGame();
    // The hand-off cancelled the try that was waiting.
    EXPECT_TRUE(App().PendingTimers().empty());
    EXPECT_EQ(App().NetworkWatches(), 0u);
    // A copy of the whole list, so the comparison below would notice any new navigation and not
    // just one to the login page.
    const auto navigations = launcherBrowser->navigations;
    const auto notices = launcherBrowser->notices.size();
    // A late failure report from the hidden launcher must bring neither a notice nor a timer.
    launcherBrowser->RaiseLoadFailed(loginPage, LoadFailure::Refused);
    App().AdvanceTime(120'000);
    App().NetworkComesBack();
    EXPECT_EQ(launcherBrowser->navigations, navigations);
    EXPECT_EQ(launcherBrowser->notices.size(), notices);
}

TEST_F(LoadFailureTest, TheGameWindowShowsItsNoticeAndTriesAgain) {
    // The game page never came: the browser is still hidden when its server refuses.
    launcherBrowser->RaiseBeforeNavigate("client://loadgame|" + Game);
    ASSERT_FALSE(gameBrowser->Visible());
    gameBrowser->RaiseLoadFailed(Game, LoadFailure::Refused);
    // The notice is drawn in the browser, so a failure has to show it; otherwise the player would
    // look at an empty window.
    EXPECT_TRUE(gameBrowser->Visible());
    ASSERT_EQ(gameBrowser->notices.size(), 1u);
    EXPECT_EQ(
        gameBrowser->notices[0],
        (FakeWebBrowser::Notice{Game, core::GameLoadFailureNotice(Game, LoadFailure::Refused)}));
    const auto tries = Tries(*gameBrowser, Game);
    App().AdvanceTime(3'000);
    EXPECT_EQ(Tries(*gameBrowser, Game), tries + 1);
    EXPECT_EQ(gameBrowser->navigations.back(), Game);
    // The launcher's retries have nothing to do with the game's.
    EXPECT_TRUE(launcherBrowser->notices.empty());
}

TEST_F(LoadFailureTest, F5InTheGameWindowTriesAtOnce) {
    StartGame();
    gameBrowser->RaiseLoadFailed(Game, LoadFailure::TimedOut);
    gameBrowser->RaiseLoadFailed(Game, LoadFailure::TimedOut);
    ASSERT_EQ(App().PendingTimers(), std::vector<std::uint32_t>{6'000});
    const auto tries = Tries(*gameBrowser, Game);
    // F5 takes the place of the waiting try. It leaves the failure count alone, so the next
    // failure below is the third and waits 12,000.
    EXPECT_TRUE(Key(vk::F5));
    EXPECT_EQ(Tries(*gameBrowser, Game), tries + 1);
    // The reload is the try the pause waited for: no second one follows it.
    EXPECT_TRUE(App().PendingTimers().empty());
    App().AdvanceTime(60'000);
    EXPECT_EQ(Tries(*gameBrowser, Game), tries + 1);
    // Failing again, it waits longer.
    gameBrowser->RaiseLoadFailed(Game, LoadFailure::TimedOut);
    EXPECT_EQ(App().PendingTimers(), std::vector<std::uint32_t>{12'000});
}

TEST_F(LoadFailureTest, NothingIsTriedWhileThePlayerHasPutTheGameAway) {
    const struct {
        const char* how;
        bool tray;
    } cases[] = {{"to the tray", true}, {"minimised, without a tray", false}};
    // Each round builds a program of its own, apart from the fixture's, because whether a tray
    // icon can be shown is settled per world and the first round leaves its game window with
    // failures counted.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        HeadlessWorld scene;
        ProgramForms program = CreateProgramForms(scene.services(), 67);
        program.launcher->Form().Show();
        auto& app = scene.application;
        auto& launcher = *scene.browsers.browsers.at(0);
        auto& game = *scene.browsers.browsers.at(1);
        // Must be set before F9 is pressed: with a tray icon the window goes to the tray, without
        // one it is minimised.
        scene.toolkit.trayIcons.at(0)->canShow = c.tray;
        launcher.RaiseBeforeNavigate("client://loadgame|" + Game);
        game.RaiseLoadFailed(Game, LoadFailure::Offline);

        app.Dispatch({game.PageHandle(), msg::KeyDown, vk::F9, 0});
        // The failure above had a try waiting, and putting the window away cancels it. The five
        // minutes and the network's return below must not bring it back.
        EXPECT_TRUE(app.PendingTimers().empty());
        const auto tries = Tries(game, Game);
        app.AdvanceTime(300'000);
        app.NetworkComesBack();
        EXPECT_EQ(Tries(game, Game), tries);

        // Back in sight, the page is tried at once.
        if (c.tray) {
            scene.toolkit.trayIcons.at(0)->Click();
        } else {
            // Restoring from the taskbar is something only the headless form offers, so the
            // interface has to be cast to it.
            static_cast<platform::headless::HeadlessForm&>(program.game->Form())
                .RestoreFromTaskbar();
        }
        EXPECT_EQ(Tries(game, Game), tries + 1);
        game.RaiseLoadFailed(Game, LoadFailure::Offline);
        // The count survived being put away: this is the second failure in a row, so the wait is
        // 6,000 and not 3,000.
        EXPECT_EQ(app.PendingTimers(), std::vector<std::uint32_t>{6'000});
        // Clears the globals before this round's program goes out of scope, as TearDown does for
        // the fixture's own.
        Form1 = nullptr;
        Form2 = nullptr;
        Form3 = nullptr;
    }
}

TEST_F(LoadFailureTest, ARefusedCertificateIsNotTriedAgain) {
    // Leaves a try waiting, so the checks below show that the certificate's refusal cancels it and
    // does not merely refrain from starting one.
    launcherBrowser->RaiseLoadFailed(loginPage, LoadFailure::Other);
    launcherBrowser->RaiseCertificateRefused(loginPage, browser::CertificateProblem::Expired);
    EXPECT_TRUE(App().PendingTimers().empty());
    EXPECT_EQ(App().NetworkWatches(), 0u);
    EXPECT_EQ(launcherBrowser->notices.back().text,
              core::CertificateNotice(loginPage, browser::CertificateProblem::Expired));
}

}  // namespace
