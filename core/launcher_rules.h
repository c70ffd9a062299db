#pragma once

#include <optional>

#include "platform/geometry.h"
#include "platform/message.h"

namespace core {

// Where a screen point falls on the launcher: the 2-px bands at the right and bottom resize,
// the rest of the window's rectangle (edges included) drags it. Outside it, no answer.
std::optional<platform::HitCode> LauncherHitTest(platform::Point screen, platform::Rect form);

// Whether the launcher's message filter swallows the message: Ctrl+N anywhere, and right-button
// presses and context menus aimed inside the browser.
bool LauncherFilterSwallows(const platform::Msg& msg, bool controlDown, bool insideBrowser);

}  // namespace core
