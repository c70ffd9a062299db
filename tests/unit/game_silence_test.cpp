/*
 * Pins down when the game's sound is muted, by driving the game window on an in-memory platform.
 * For each table row a new scene opens a game, replays a list of player steps through the key,
 * menu, tray, button or taskbar they stand for, and then reads the muted flag of the fake browser.
 * Only the state after the last step is compared, so a longer row also shows that the earlier
 * steps were undone properly.
 */
#include <gtest/gtest.h>

#include "game/game_form.h"
#include "headless_fixture.h"

namespace {

namespace msg = platform::msg;
namespace vk = platform::vk;

// The game window as the hand-off leaves it, and the ways the player puts it away and back.
struct GameSilenceTest : ::testing::Test {
    enum class Step { F9, N2, TrayClick, N7, MinimiseButton, TaskbarRestore, TrayLost };

    struct Scene {
        HeadlessWorld world;
        std::unique_ptr<TForm2> game;

        explicit Scene(bool trayShown) {
            game = std::make_unique<TForm2>(world.services(), core::ResolveBuildChannel(67));
            game->FormCreate();
            // The icon must exist by now, as at() throws on an empty list. The flag is set before
            // the window is shown and before a step can try to hide it.
            world.toolkit.trayIcons.at(0)->canShow = trayShown;
            game->Show();
            // Without an opened game the key filter would hand F9 to the page instead of toggling
            // the tray.
            game->OpenGameUrl("http://g/");
        }
        browser::fake::FakeWebBrowser& Browser() { return *world.browsers.browsers.at(0); }
        platform::headless::HeadlessForm& Window() {
            // The cast is unchecked and holds because the scene's toolkit is the headless one.
            return static_cast<platform::headless::HeadlessForm&>(game->Form());
        }
        void Click(platform::MenuItem* item) {
            static_cast<platform::headless::HeadlessMenuItem*>(item)->Click();
        }
        void Do(Step step) {
            switch (step) {
                case Step::F9:
                    // Aimed at the page's own handle and sent through the application's dispatch,
                    // so that the window's message filter has to pick it up.
                    world.application.Dispatch({Browser().PageHandle(), msg::KeyDown, vk::F9, 0});
                    break;
                case Step::N2:
                    Click(game->N2);
                    break;
                case Step::TrayClick:
                    world.toolkit.trayIcons.at(0)->Click();
                    break;
                case Step::N7:
                    Click(game->N7);
                    break;
                case Step::MinimiseButton:
                    game->GraphicControl13Click();
                    break;
                case Step::TaskbarRestore:
                    Window().RestoreFromTaskbar();
                    break;
                case Step::TrayLost:
                    world.toolkit.trayIcons.at(0)->LoseHost();
                    break;
            }
        }
    };
};

TEST_F(GameSilenceTest, TheGameIsSilentExactlyWhileThePlayerHasPutItAway) {
    using S = Step;
    // With a tray, putting the game away hides it; without one it is minimised, and both must
    // mute. In the row F9, F9, N2 the game is hidden, shown and hidden again, so it ends muted.
    const struct {
        const char* what;
        bool tray;
        std::vector<Step> steps;
        bool muted;
    } cases[] = {
        {"shown", true, {}, false},
        {"F9 hides to the tray", true, {S::F9}, true},
        {"F9 again shows it", true, {S::F9, S::F9}, false},
        {"the menu hides to the tray", true, {S::N2}, true},
        {"the tray's click shows it", true, {S::N2, S::TrayClick}, false},
        {"the tray menu's open shows it", true, {S::F9, S::N7}, false},
        {"the tray going away shows it", true, {S::F9, S::TrayLost}, false},
        {"hidden again", true, {S::F9, S::F9, S::N2}, true},
        {"F9 without a tray minimises", false, {S::F9}, true},
        {"the menu without a tray minimises", false, {S::N2}, true},
        {"the taskbar brings it back", false, {S::N2, S::TaskbarRestore}, false},
        // The title bar's minimise button is not the player's way to silence the game.
        {"the minimise button", true, {S::MinimiseButton}, false},
        {"back from the minimise button", true, {S::MinimiseButton, S::TaskbarRestore}, false},
    };
    for (const auto& c : cases) {
        // A new scene for each row keeps the window and mute state of one row out of the next.
        Scene scene(c.tray);
        for (const Step step : c.steps) scene.Do(step);
        EXPECT_EQ(scene.Browser().muted, c.muted) << c.what;
    }
}

}  // namespace
