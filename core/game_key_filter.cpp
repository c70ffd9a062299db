/*
 * Sorts one window message into a verdict for the game window without acting on it. Mouse and menu
 * messages are judged by where they fall, key presses by their key code.
 */
#include "core/game_key_filter.h"

#include "core/input_messages.h"

namespace core {

GameFilterVerdict GameFilterVerdictFor(const platform::Msg& msg, bool controlDown,
                                       bool insideBrowser, bool gameOpened) {
    if (msg.message != platform::msg::KeyDown) {
        return IsRightButtonOrContextMenu(msg.message) && insideBrowser
                   ? GameFilterVerdict::Swallow
                   : GameFilterVerdict::LeaveAlone;
    }
    // This must come before the switch: Ctrl+N would otherwise reach the default case and be
    // delivered to the page, as a plain N is.
    if (IsNewWindowKey(msg.message, msg.wParam, controlDown)) return GameFilterVerdict::Swallow;
    switch (msg.wParam) {
        case platform::vk::Return:
        case platform::vk::Escape:
            return GameFilterVerdict::DeliverThenPassOn;
        case platform::vk::F5:
            return GameFilterVerdict::DeliverThenRefresh;
        case platform::vk::F9:
            // Before the game opens there is nothing to hide: the page just gets the key.
            return gameOpened ? GameFilterVerdict::DeliverThenToggleTray
                              : GameFilterVerdict::DeliverToPage;
        default:
            return GameFilterVerdict::DeliverToPage;
    }
}

}  // namespace core
