#pragma once

#include <cstddef>

#include "platform/geometry.h"

// Where a window that a page opens goes, and how big it is.
namespace browser {

// The page area of a pop-up is never smaller than this, so that it can always be seen and
// grabbed; engines keep to the same floor.
inline constexpr int MinimumPopupSize = 100;

// Pop-ups that ask for no position are centred on the work area, each one a step further down
// and to the right than the one opened before it, so that a second window never hides the
// first exactly; after this many steps the cascade starts again from the centre.
inline constexpr int PopupCascadeStep = 24;
inline constexpr std::size_t PopupCascadeSlots = 8;

// What the page asked for in its window features, as the engine reports them: the position of
// the window and the size of its page area. The engine fills in what the page left out: the
// size of the opener's window for the size, and (0, 0) for the position, which therefore means
// "no position asked" (a page that asks for the very corner of the screen is centred too).
// `openBefore` is the number of pop-ups already open. The result lies wholly on the work area.
platform::Rect PopupGeometry(const platform::Rect& asked, const platform::Rect& workArea,
                             std::size_t openBefore);

}  // namespace browser
