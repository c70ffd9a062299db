#include "browser/popup_geometry.h"

#include <algorithm>

namespace browser {

namespace {

// A length the page asked for, kept between the floor and what the work area holds. A work
// area smaller than the floor wins: the window still fits on it.
int FitLength(int asked, int room) {
    return std::min(std::max(asked, MinimumPopupSize), std::max(room, 1));
}

// A start coordinate that keeps [start, start + length) inside [roomStart, roomStart + room).
int FitStart(int asked, int length, int roomStart, int room) {
    return std::clamp(asked, roomStart, roomStart + std::max(room - length, 0));
}

}  // namespace

platform::Rect PopupGeometry(const platform::Rect& asked, const platform::Rect& workArea,
                             std::size_t openBefore) {
    platform::Rect placed;
    placed.width = FitLength(asked.width, workArea.width);
    placed.height = FitLength(asked.height, workArea.height);
    if (asked.left == 0 && asked.top == 0) {
        const int step = static_cast<int>(openBefore % PopupCascadeSlots) * PopupCascadeStep;
        placed.left = workArea.left + (workArea.width - placed.width) / 2 + step;
        placed.top = workArea.top + (workArea.height - placed.height) / 2 + step;
    } else {
        placed.left = asked.left;
        placed.top = asked.top;
    }
    placed.left = FitStart(placed.left, placed.width, workArea.left, workArea.width);
    placed.top = FitStart(placed.top, placed.height, workArea.top, workArea.height);
    return placed;
}

}  // namespace browser
