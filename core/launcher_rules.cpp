#include "core/launcher_rules.h"

namespace core {

using platform::HitCode;

std::optional<HitCode> LauncherHitTest(platform::Point p, platform::Rect f) {
    const int right = f.left + f.width;
    const int bottom = f.top + f.height;
    if (p.x >= right - 2 && p.y >= bottom - 2) return HitCode::BottomRight;
    if (p.x >= right - 2) return HitCode::Right;
    if (p.y >= bottom - 2) return HitCode::Bottom;
    if (f.left <= p.x && p.x <= right && f.top <= p.y && p.y <= bottom) return HitCode::Caption;
    return std::nullopt;
}

bool IsRightButtonOrContextMenu(std::uint32_t message) {
    switch (message) {
        case platform::msg::RButtonDown:
        case platform::msg::RButtonDblClk:
        case platform::msg::NcRButtonDown:
        case platform::msg::NcRButtonDblClk:
        case platform::msg::ContextMenu:
            return true;
        default:
            return false;
    }
}

bool LauncherFilterSwallows(const platform::Msg& msg, bool controlDown, bool insideBrowser) {
    const bool ctrlN = msg.message == platform::msg::KeyDown && msg.wParam == 0x4E && controlDown;
    const bool rightInBrowser = IsRightButtonOrContextMenu(msg.message) && insideBrowser;
    return ctrlN || rightInBrowser;
}

}  // namespace core
