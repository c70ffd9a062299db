/*
 * Decides from plain values, with no state of its own, what part of the launcher a point hits and
 * which messages its filter drops.
 */
#include "core/launcher_rules.h"

#include "core/input_messages.h"

namespace core {

using platform::HitCode;

std::optional<HitCode> LauncherHitTest(platform::Point p, platform::Rect f) {
    const int right = f.left + f.width;
    const int bottom = f.top + f.height;
    // The corner goes first because its points also satisfy both band tests below; with left 0 and
    // width 100, the right band starts at x = 98.
    if (p.x >= right - 2 && p.y >= bottom - 2) return HitCode::BottomRight;
    if (p.x >= right - 2) return HitCode::Right;
    if (p.y >= bottom - 2) return HitCode::Bottom;
    if (f.left <= p.x && p.x <= right && f.top <= p.y && p.y <= bottom) return HitCode::Caption;
    return std::nullopt;
}

bool LauncherFilterSwallows(const platform::Msg& msg, bool controlDown, bool insideBrowser) {
    const bool ctrlN = IsNewWindowKey(msg.message, msg.wParam, controlDown);
    const bool rightInBrowser = IsRightButtonOrContextMenu(msg.message) && insideBrowser;
    return ctrlN || rightInBrowser;
}

}  // namespace core
