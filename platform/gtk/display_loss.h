#pragma once

#include <functional>

namespace platform::gtk {

// When the display goes away (the X session ends, the server dies), the toolkit ends the program
// on the spot: the loop never returns and no destructor runs. `beforeExit` runs first, once, for
// what must not be left behind. Call it once the display is open.
void WhenDisplayLost(std::function<void()> beforeExit);

}  // namespace platform::gtk
