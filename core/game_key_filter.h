#pragma once

#include "platform/message.h"

namespace core {

// What the game window's message filter does with one message.
enum class GameFilterVerdict {
    // Not a message the game window cares about: it is dispatched as usual.
    LeaveAlone,
    // Dropped: Ctrl+N, and right-button presses and context menus inside the browser.
    Swallow,
    // A key, delivered to the page; it is handled when the page took it.
    DeliverToPage,
    // Enter and Escape: delivered to the page, then dispatched as usual all the same.
    DeliverThenPassOn,
    // F5: delivered, then the game page is requested afresh; never dispatched further.
    DeliverThenRefresh,
    // F9 once the game is open: delivered, then the window hides to the tray or comes back.
    DeliverThenToggleTray,
};

GameFilterVerdict GameFilterVerdictFor(const platform::Msg& msg, bool controlDown,
                                       bool insideBrowser, bool gameOpened);

}  // namespace core
