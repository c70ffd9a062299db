#pragma once

#include <cstddef>
#include <string_view>

#include "browser/navigation/own_addresses.h"

namespace browser::navigation {

// At most this many pop-ups of one browser are open at once, pop-ups of pop-ups included: a
// page that keeps opening windows must not bury the desktop. A player clicks through the four
// link buttons twice with room to spare.
inline constexpr std::size_t MaxOpenPopups = 20;

// What becomes of a page's request for a new window (window.open, a link or a form aimed at
// one).
enum class WindowRequest {
    // A pop-up opens and loads the address.
    Open,
    // No window: the program's own page asked for the program's address, and the browser tells
    // the program as of a navigation of its page's (that is how window.open reaches the game
    // hand-off).
    ToProgram,
    // No window, as when a browser blocks a pop-up: the page's window.open gets null.
    Refused,
};

// The answer to a request for a window on `address`. `fromProgramPage`: the page of one of the
// program's own browsers asks, not a pop-up's; a pop-up never hands the game over, since the
// program's page alone starts the game and a pop-up outlives that start. `openBefore`: the
// browser's pop-ups open already.
WindowRequest AnswerWindowRequest(std::string_view address, const OwnAddresses& own,
                                  bool fromProgramPage, std::size_t openBefore);

}  // namespace browser::navigation
