/*
 * Follows the hand-off from launcher to game through the whole program in memory. The fake
 * launcher browser raises a navigation event, the launcher recognises a marked address, cancels
 * the load, hides itself and passes the address and its post data to the game window, whose
 * browser then records the navigation. Launcher, game and GameLaunched share program-wide state,
 * so the tests check all of them after an event. Raising the event before a navigation and raising
 * it on completion follow different rules, and both are covered.
 */
#include <gtest/gtest.h>

#include "app/startup.h"
#include "launcher/program_state.h"
#include "program_fixture.h"

using browser::NavigationData;
using browser::fake::FakeWebBrowser;

namespace {

// The whole program in memory, as start-up makes it.
struct HandOffTest : WholeProgramTest {
    bool LauncherGone() const { return !Form1->Form().Visible(); }
};

TEST_F(HandOffTest, MarkedNavigationMovesTheGameWithItsPostData) {
    NavigationData data;
    data.method = "POST";
    data.postData = "user=ann&pass=x";
    data.contentType = "application/x-www-form-urlencoded";
    data.headers = "Referer: http://p/login\r\n";
    // A taskbar on the left, which the filled game covers.
    world.application.workArea = {64, 0, 1856, 1040};
    // The marker up to and including the bar is 18 characters long and is cut off; what follows is
    // the game's address.
    const bool cancelled = launcherBrowser->RaiseBeforeNavigate(
        "client://loadgame|http://g/play?server=7&windowsize=max", data);

    EXPECT_TRUE(cancelled);
    EXPECT_TRUE(GameLaunched);
    EXPECT_TRUE(LauncherGone());
    EXPECT_TRUE(Form2->Form().Visible());
    // The launcher's own browser is stopped and left on a blank page, so the login page does not
    // go on running behind the game.
    EXPECT_EQ(launcherBrowser->navigations.back(), "about:blank");
    EXPECT_EQ(launcherBrowser->stops, 1);
    EXPECT_EQ(gameBrowser->navigations.back(), "http://g/play?server=7&windowsize=max");
    // Method, body, content type and headers must arrive together, or the game server would not
    // get the login that the page posted.
    EXPECT_EQ(gameBrowser->navigationData, std::vector<NavigationData>{data});
    EXPECT_TRUE(forms.game->IsMaximized);
    // The work area starts at 64 and is 1856 wide, which ends at 1920. The filled window starts at
    // 0 and takes the full 1920, so it covers the taskbar's strip as well.
    EXPECT_EQ(Form2->Form().Bounds(), (platform::Rect{0, 0, 1920, 1040}));
    EXPECT_TRUE(forms.game->N3->Visible());
    // The game window's filter has replaced the launcher's: F9 now hides the game.
    EXPECT_TRUE(world.application.Dispatch(
        {forms.game->Panel1->Handle(), platform::msg::KeyDown, platform::vk::F9, 0}));
    EXPECT_FALSE(Form2->Form().Visible());
}

TEST_F(HandOffTest, TheGameStartsOnlyOnce) {
    // An assertion, because the comparisons below mean nothing unless a first game has started.
    ASSERT_TRUE(launcherBrowser->RaiseBeforeNavigate("client://loadgame|http://g/first"));
    const auto gameNavigations = gameBrowser->navigations.size();
    const auto launcherNavigations = launcherBrowser->navigations.size();
    // A pop-up of the login page sends the hidden launcher on, either way of starting.
    for (const char* address : {"client://loadgame|http://g/second", "http://g/?openmode=1"}) {
        SCOPED_TRACE(address);
        EXPECT_TRUE(launcherBrowser->RaiseBeforeNavigate(address)) << "it must not load there";
        EXPECT_EQ(gameBrowser->navigations.size(), gameNavigations);
        // The second attempt is cancelled without a trace: neither browser navigates, and the
        // first game stays where it is.
        EXPECT_EQ(launcherBrowser->navigations.size(), launcherNavigations);
        EXPECT_EQ(gameBrowser->navigations.back(), "http://g/first");
    }
}

TEST_F(HandOffTest, OpenModeHandsOverTheWholeAddress) {
    EXPECT_TRUE(launcherBrowser->RaiseBeforeNavigate("http://g/play?openmode=1&x=2"));
    EXPECT_TRUE(GameLaunched);
    EXPECT_TRUE(LauncherGone());
    EXPECT_EQ(gameBrowser->navigations.back(), "http://g/play?openmode=1&x=2");
    // The address arrives whole, marker included, and with no post data, unlike the other way of
    // starting.
    EXPECT_TRUE(gameBrowser->navigationData.empty());
    // Opened by address: this channel's menu loses the clear-cache item.
    EXPECT_FALSE(forms.game->N3->Visible());
}

TEST_F(HandOffTest, CompletedMarkedNavigationOpensTheGameWithoutSettingTheFlag) {
    launcherBrowser->RaiseNavigateComplete("about:blank");  // the placeholder's turn
    launcherBrowser->RaiseNavigateComplete("client://loadgame|http://g/");
    // The flag is set on the path before navigation; completion opens the game and leaves it
    // false.
    EXPECT_FALSE(GameLaunched);
    EXPECT_TRUE(LauncherGone());
    EXPECT_EQ(gameBrowser->navigations.back(), "http://g/");
    // After completion only the start-of-game marker counts.
    Form1->Form().Show();
    launcherBrowser->RaiseNavigateComplete("http://g/?openmode=1");
    // The launcher was shown again just before, so its still being visible proves that the
    // openmode address started no second hand-off.
    EXPECT_TRUE(Form1->Form().Visible());
}

TEST_F(HandOffTest, OrdinaryNavigationsAndOtherLetterCasesStartNothing) {
    for (const char* address :
         {"http://p/login?next=2", "CLIENT://LOADGAME|http://g/", "http://p/?OpenMode=1"}) {
        EXPECT_FALSE(launcherBrowser->RaiseBeforeNavigate(address)) << address;
    }
    EXPECT_FALSE(GameLaunched);
    EXPECT_TRUE(Form1->Form().Visible());
    EXPECT_FALSE(Form2->Form().Visible());
}

TEST(HandOffChannel, TheGameWindowIsMadeWithTheBuildsChannelAndFollowsItsSwitches) {
    struct Case {
        std::int32_t channel;
        const char* address;
        bool clearCacheItem;
        const char* hideCaption;
        bool fillsWorkArea;
    };
    // Channel 974 keeps the clear-cache item even when opened by address and has its caption in
    // traditional characters. Channel 6 fills the work area although its address asks for nothing.
    const Case cases[] = {
        {67, "client://loadgame|http://g/", true, "隐藏/显示", false},
        {887, "client://loadgame|http://g/", false, "隐藏/显示", false},
        {974, "http://g/?openmode=1", true, "隱藏/顯示", false},
        {6, "client://loadgame|http://g/", true, "隐藏/显示", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.channel);
        HeadlessWorld world;
        ProgramForms forms = CreateProgramForms(world.services(), c.channel);
        ASSERT_TRUE(world.browsers.browsers.at(0)->RaiseBeforeNavigate(c.address));
        EXPECT_EQ(forms.launcher->ChannelId(), c.channel);
        EXPECT_EQ(forms.game->ChannelId(), c.channel);
        EXPECT_EQ(forms.game->N3->Visible(), c.clearCacheItem);
        EXPECT_EQ(forms.game->N2->Caption(), c.hideCaption);
        EXPECT_EQ(forms.game->IsMaximized, c.fillsWorkArea);
        // The forms and their world end with each turn of the loop, so the program-wide pointers
        // are cleared and none carries over to the next channel.
        Form1 = nullptr;
        Form3 = nullptr;
        Form2 = nullptr;
    }
}

TEST_F(HandOffTest, CharactersTheCharacterSetLacksArriveReplaced) {
    // The ë takes two bytes in UTF-8 but arrives as one question mark, so the replacement goes by
    // character and not by byte.
    launcherBrowser->RaiseBeforeNavigate("client://loadgame|http://g/?name=Zoë");
    EXPECT_EQ(gameBrowser->navigations.back(), "http://g/?name=Zo?");
}

}  // namespace
