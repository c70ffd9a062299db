/*
 * Computes where the game window goes, what a point on it hits and which options it opens with.
 * The functions keep no state: the caller passes in the work area, the maximized flag and the
 * channel's rules, and applies the answer itself.
 */
#include "core/game_window_rules.h"

#include <algorithm>

namespace core {

using platform::HitCode;
using platform::Rect;

namespace {

// The cast drops the fraction: 1366 gives 1092, not 1093.
int Scaled(int size) {
    return static_cast<int>(static_cast<float>(size) * RestoreScale);
}

// The window's size constraints raise a smaller size to the minimum.
int AtLeast(int size, int minimum) {
    return std::max(size, minimum);
}

}  // namespace

// A 1920 by 1080 work area gives 1536 by 864 at (192, 108). One of 900 by 700 scales to 720 by
// 560, is raised to 800 by 600 and lands at (50, 50).
Rect RestoredBounds(WorkAreaSize workArea) {
    const int width = AtLeast(Scaled(workArea.width), GameMinWidth);
    const int height = AtLeast(Scaled(workArea.height), GameMinHeight);
    // Centred on the size the window really has, which may be wider than the work area.
    const int left = static_cast<int>((workArea.width - width) * 0.5);
    const int top = static_cast<int>((workArea.height - height) * 0.5);
    return {left, top, width, height};
}

std::optional<WindowMode> WindowModeFromNumber(int mode) {
    switch (mode) {
        case 0:
            return WindowMode::Restore;
        case 1:
            return WindowMode::Fill;
        case 2:
            return WindowMode::Toggle;
        default:
            return std::nullopt;
    }
}

WindowModeResult ApplyWindowMode(WindowMode mode, bool maximized, WorkAreaSize workArea) {
    // Toggle is resolved first, so the code below meets only Restore and Fill.
    if (mode == WindowMode::Toggle) mode = maximized ? WindowMode::Restore : WindowMode::Fill;
    if (mode == WindowMode::Restore) return {RestoredBounds(workArea), false};
    // The screen origin, not the work area's own: a taskbar on the left is covered.
    return {{0, 0, AtLeast(workArea.width, GameMinWidth), AtLeast(workArea.height, GameMinHeight)},
            true};
}

std::optional<HitCode> GameHitTest(platform::Point p, Rect w, bool maximized) {
    const int right = w.left + w.width;
    const int bottom = w.top + w.height;
    const bool nearRight = p.x >= right - 2;
    const bool nearBottom = p.y >= bottom - 2;
    const bool nearLeft = p.x <= w.left + 2;
    const bool nearTop = p.y <= w.top + 2;
    // Corners are tested before edges, since a corner point passes the edge tests too and would
    // otherwise resize in one direction only.
    if (nearRight && nearBottom) return HitCode::BottomRight;
    if (nearLeft && nearBottom) return HitCode::BottomLeft;
    if (nearLeft && nearTop) return HitCode::TopLeft;
    if (nearRight && nearTop) return HitCode::TopRight;
    if (nearRight) return HitCode::Right;
    if (nearBottom) return HitCode::Bottom;
    if (w.left <= p.x && p.x <= w.left + 2) return HitCode::Left;
    // The outermost row is not part of the top edge: it drags the window instead.
    if (w.top < p.y && p.y <= w.top + 2) return HitCode::Top;
    // For a restored window whose top is 100, away from the side borders, rows 101 and 102 resize
    // while row 100 and rows 103 to 130 drag.
    if (w.left <= p.x && p.x <= right && w.top <= p.y && p.y <= w.top + 30 && !maximized) {
        return HitCode::Caption;
    }
    return std::nullopt;
}

bool TitleRefreshDue(std::uint32_t now, std::uint32_t lastRefresh) {
    return static_cast<std::int32_t>(now - 100u) >= static_cast<std::int32_t>(lastRefresh);
}

GameWindowOptions WindowOptionsFor(const ChannelRules& rules, std::string_view gameAddress) {
    // The channel's rule decides before the address is looked at. Otherwise each option is a
    // case-sensitive search of the whole address, and either can be set without the other.
    if (rules.forcesFullWindowHiddenTitle) return {.fill = true, .hideTitle = true};
    return {.fill = gameAddress.find("windowsize=max") != std::string_view::npos,
            .hideTitle = gameAddress.find("titlemode=hide") != std::string_view::npos};
}

bool ClearCacheItemVisible(const ChannelRules& rules, GameOpening opening) {
    return opening == GameOpening::Navigation ? rules.cacheItemAfterNavigation
                                              : rules.cacheItemAfterAddress;
}

}  // namespace core
