#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "core/channel_rules.h"
#include "platform/geometry.h"
#include "platform/message.h"

// The game window's geometry and per-channel options, as pure functions.
namespace core {

inline constexpr int GameMinWidth = 800;
inline constexpr int GameMinHeight = 600;
// The restored window's share of the work area, in single precision as it was always computed.
inline constexpr float RestoreScale = 0.8f;

struct WorkAreaSize {
    int width = 0;
    int height = 0;
};

// The restored size: 80 % of the work area, truncated, then raised to the minimum size.
platform::Rect RestoredBounds(WorkAreaSize workArea);

// The game window's size modes: back to 80 % of the work area, centred; filling the work area
// from the screen origin; or the other of the two.
enum class WindowMode { Restore = 0, Fill = 1, Toggle = 2 };

// The mode a number names; none for a number that names no mode.
std::optional<WindowMode> WindowModeFromNumber(int mode);

// Where the window goes for a size mode. Restoring centres the window in the work area's size
// (a negative left when the work area is narrower than the minimum); toggling fills a restored
// window and restores a filled one.
struct WindowModeResult {
    platform::Rect bounds;
    bool maximized = false;
    friend bool operator==(const WindowModeResult&, const WindowModeResult&) = default;
};
WindowModeResult ApplyWindowMode(WindowMode mode, bool maximized, WorkAreaSize workArea);

// Where a screen point falls on the game window: its 2-px border resizes it (also while it fills
// the work area), the top 30 px drag it while it does not. No answer elsewhere.
std::optional<platform::HitCode> GameHitTest(platform::Point screen, platform::Rect window,
                                             bool maximized);

// Whether a paint of the title panel forces a refresh: at most one per 100 ms. The tick count
// wraps, so the comparison is made on signed 32-bit differences.
bool TitleRefreshDue(std::uint32_t now, std::uint32_t lastRefresh);

// What the game address and the channel ask of the window when the game opens.
struct GameWindowOptions {
    bool fill = false;
    bool hideTitle = false;
    friend bool operator==(const GameWindowOptions&, const GameWindowOptions&) = default;
};
GameWindowOptions WindowOptionsFor(const ChannelRules& rules, std::string_view gameAddress);

// Whether the clear-cache item stays in the game menu, by channel and by the way the game was
// opened (the intercepted navigation, or an address).
enum class GameOpening { Navigation, Address };
bool ClearCacheItemVisible(const ChannelRules& rules, GameOpening opening);

}  // namespace core
