#include <gtest/gtest.h>

#include "app/startup.h"
#include "core/page_notices.h"
#include "launcher/program_state.h"
#include "program_fixture.h"

using browser::CertificateProblem;
using browser::NavigationData;
using browser::ProcessEnd;
using browser::fake::FakeWebBrowser;

namespace {

// The whole program in memory, as start-up makes it, with pages that fail under it.
struct PageTroubleTest : WholeProgramTest {
    // The login page posts its form to the game, which lands on `landed`.
    void StartGameByPost(const std::string& landed) {
        NavigationData post;
        post.method = "POST";
        post.postData = "user=ann&pass=secret";
        post.contentType = "application/x-www-form-urlencoded";
        launcherBrowser->RaiseBeforeNavigate("client://loadgame|http://g/enter", post);
        gameBrowser->RaiseNavigateComplete(landed);
        gameBrowser->RaiseDocumentComplete();
    }
    void After(std::uint32_t ms) { world.application.tickCount += ms; }
    bool F5() {
        return world.application.Dispatch(
            {gameBrowser->PageHandle(), platform::msg::KeyDown, platform::vk::F5, 0});
    }
};

TEST_F(PageTroubleTest, TheGameIsAskedForAfreshNeverPostedAgain) {
    StartGameByPost("http://g/play?server=7");
    const auto posts = gameBrowser->navigationData.size();
    const auto navigations = gameBrowser->navigations.size();
    for (const auto why : {ProcessEnd::Crashed, ProcessEnd::OverMemoryLimit}) {
        gameBrowser->RaiseProcessTerminated(why);
        After(30'000);
    }
    EXPECT_EQ(gameBrowser->navigations.size(), navigations + 2);
    EXPECT_EQ(gameBrowser->navigations.back(), "http://g/play?server=7");
    // A plain navigation: nothing went with it.
    EXPECT_EQ(gameBrowser->navigationData.size(), posts);
    EXPECT_TRUE(gameBrowser->notices.empty());
}

TEST_F(PageTroubleTest, ACrashLoopShowsTheNoticeAndF5StillReloads) {
    StartGameByPost("http://g/play");
    const auto navigations = gameBrowser->navigations.size();
    for (int crash = 0; crash < 3; ++crash) {
        gameBrowser->RaiseProcessTerminated(ProcessEnd::Crashed);
        After(5'000);
    }
    EXPECT_EQ(gameBrowser->navigations.size(), navigations + 2);
    ASSERT_EQ(gameBrowser->notices.size(), 1u);
    EXPECT_EQ(gameBrowser->notices[0],
              (FakeWebBrowser::Notice{"http://g/play", core::GameCrashLoopNotice()}));

    EXPECT_TRUE(F5());
    EXPECT_EQ(gameBrowser->navigations.back(), "http://g/play");
    // The player's reload starts the count afresh.
    gameBrowser->RaiseProcessTerminated(ProcessEnd::Crashed);
    EXPECT_EQ(gameBrowser->navigations.size(), navigations + 4);
    EXPECT_EQ(gameBrowser->notices.size(), 1u);
}

TEST_F(PageTroubleTest, ARefusedGamePageIsExplainedInTheShownBrowser) {
    launcherBrowser->RaiseBeforeNavigate("client://loadgame|https://g/play");
    // The refused page never completes a document, which is what shows the browser otherwise.
    ASSERT_FALSE(gameBrowser->Visible());
    gameBrowser->RaiseCertificateRefused("https://g/play", {});
    ASSERT_EQ(gameBrowser->notices.size(), 1u);
    EXPECT_EQ(gameBrowser->notices[0].url, "https://g/play");
    EXPECT_TRUE(gameBrowser->Visible());
}

TEST_F(PageTroubleTest, WhatTheProgramEndedOrNeverOpenedIsLeftAlone) {
    // Before the hand-off the game window holds only its blank page.
    gameBrowser->RaiseProcessTerminated(ProcessEnd::Crashed);
    EXPECT_EQ(gameBrowser->navigations, std::vector<std::string>{"about:blank"});

    StartGameByPost("http://g/play");
    const auto navigations = gameBrowser->navigations.size();
    gameBrowser->RaiseProcessTerminated(ProcessEnd::EndedByProgram);
    EXPECT_EQ(gameBrowser->navigations.size(), navigations);
    // The launcher, hidden for good, never loads its page again.
    const auto launcherNavigations = launcherBrowser->navigations.size();
    launcherBrowser->RaiseProcessTerminated(ProcessEnd::Crashed);
    EXPECT_EQ(launcherBrowser->navigations.size(), launcherNavigations);
    EXPECT_TRUE(launcherBrowser->notices.empty());
}

TEST_F(PageTroubleTest, AProcessTheProgramEndsIsNoCrashOfThePage) {
    // The browser ends a stuck page's process itself to load the game again (F5 on a page in an
    // endless loop): that end neither reloads a second time nor brings a crash loop closer.
    StartGameByPost("http://g/play");
    const auto navigations = gameBrowser->navigations.size();
    gameBrowser->RaiseProcessTerminated(ProcessEnd::Crashed);
    gameBrowser->RaiseProcessTerminated(ProcessEnd::EndedByProgram);
    gameBrowser->RaiseProcessTerminated(ProcessEnd::Crashed);
    EXPECT_EQ(gameBrowser->navigations.size(), navigations + 2);
    EXPECT_TRUE(gameBrowser->notices.empty());
}

TEST_F(PageTroubleTest, TheLauncherLoadsItsLoginPageAgainUntilItLoops) {
    // Start-up's blank page, then the channel's login page.
    const std::string loginPage = launcherBrowser->navigations.at(1);
    ASSERT_NE(loginPage.find("login.html"), std::string::npos);
    launcherBrowser->RaiseNavigateComplete("http://127.0.0.1:18765/register.html");
    for (int crash = 0; crash < 2; ++crash) {
        launcherBrowser->RaiseProcessTerminated(ProcessEnd::Crashed);
        EXPECT_EQ(launcherBrowser->navigations.back(), loginPage);
        After(1'000);
    }
    launcherBrowser->RaiseProcessTerminated(ProcessEnd::OverMemoryLimit);
    ASSERT_EQ(launcherBrowser->notices.size(), 1u);
    EXPECT_EQ(launcherBrowser->notices[0],
              (FakeWebBrowser::Notice{loginPage, core::LoginCrashLoopNotice()}));
}

TEST_F(PageTroubleTest, ARefusedCertificateIsExplainedInTheView) {
    const std::string login = "https://login.example/";
    launcherBrowser->RaiseCertificateRefused(login, CertificateProblem::UnknownIssuer);
    ASSERT_EQ(launcherBrowser->notices.size(), 1u);
    EXPECT_EQ(launcherBrowser->notices[0].url, login);
    EXPECT_EQ(launcherBrowser->notices[0].text,
              core::CertificateNotice(login, CertificateProblem::UnknownIssuer));

    StartGameByPost("https://g/play");
    gameBrowser->RaiseCertificateRefused("https://g/play", CertificateProblem::Expired);
    ASSERT_EQ(gameBrowser->notices.size(), 1u);
    EXPECT_EQ(gameBrowser->notices[0].text,
              core::CertificateNotice("https://g/play", CertificateProblem::Expired));
}

}  // namespace
