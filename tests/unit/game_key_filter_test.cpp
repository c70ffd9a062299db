/*
 * Checks, through one table, which verdict the game window's message filter reaches for a key or
 * mouse message. Each row states the message, whether Ctrl is held, whether the message is aimed
 * inside the browser and whether the game has been opened, and the test builds a message from it
 * and compares the verdict. No window or browser is created, since all of this is handed in as
 * arguments.
 */
#include "core/game_key_filter.h"

#include <gtest/gtest.h>

using core::GameFilterVerdict;
using platform::Msg;
namespace msg = platform::msg;
namespace vk = platform::vk;

namespace {

struct VerdictCase {
    const char* what;
    std::uint32_t message;
    std::uintptr_t key;
    bool control;
    bool insideBrowser;
    bool gameOpened;
    GameFilterVerdict expected;
};

TEST(GameKeyFilter, VerdictForEachMessage) {
    using V = GameFilterVerdict;
    // Neighbouring rows change one input to show what it decides. F9 toggles the tray once the
    // game is open and goes to the page before that, while F5 refreshes in both states. A right
    // press is swallowed in the page and left alone on the title bar.
    const VerdictCase cases[] = {
        {"Ctrl+N in the page", msg::KeyDown, vk::N, true, true, true, V::Swallow},
        {"Ctrl+N on the title bar", msg::KeyDown, vk::N, true, false, true, V::Swallow},
        {"N alone", msg::KeyDown, vk::N, false, true, true, V::DeliverToPage},
        {"Backspace", msg::KeyDown, vk::Back, false, true, true, V::DeliverToPage},
        {"Left", msg::KeyDown, vk::Left, false, true, true, V::DeliverToPage},
        {"Enter", msg::KeyDown, vk::Return, false, true, true, V::DeliverThenPassOn},
        {"Escape", msg::KeyDown, vk::Escape, false, true, true, V::DeliverThenPassOn},
        {"F5", msg::KeyDown, vk::F5, false, true, true, V::DeliverThenRefresh},
        {"Ctrl+F5 outside the page", msg::KeyDown, vk::F5, true, false, true,
         V::DeliverThenRefresh},
        {"F5 before the game opens", msg::KeyDown, vk::F5, false, true, false,
         V::DeliverThenRefresh},
        {"F9", msg::KeyDown, vk::F9, false, true, true, V::DeliverThenToggleTray},
        {"F9 before the game opens", msg::KeyDown, vk::F9, false, true, false, V::DeliverToPage},
        {"key released", msg::KeyUp, vk::F9, false, true, true, V::LeaveAlone},
        {"right press in the page", msg::RButtonDown, 0, false, true, true, V::Swallow},
        {"right double click in the page", msg::RButtonDblClk, 0, false, true, true, V::Swallow},
        {"context menu in the page", msg::ContextMenu, 0, false, true, true, V::Swallow},
        {"right press on the title bar", msg::RButtonDown, 0, false, false, true, V::LeaveAlone},
        {"right release in the page", msg::RButtonUp, 0, false, true, true, V::LeaveAlone},
        {"left press in the page", msg::LButtonDown, 0, false, true, true, V::LeaveAlone},
    };
    for (const auto& c : cases) {
        // The window handle stays null because insideBrowser already tells where the message
        // landed. Mouse rows leave the key at 0.
        const Msg message{nullptr, c.message, c.key, 0};
        EXPECT_EQ(core::GameFilterVerdictFor(message, c.control, c.insideBrowser, c.gameOpened),
                  c.expected)
            << c.what;
    }
}

}  // namespace
