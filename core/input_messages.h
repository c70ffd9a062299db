#pragma once

#include <cstdint>

// Questions about input messages that both windows' filters ask.
namespace core {

// Whether the message is a right-button press or a context-menu request.
bool IsRightButtonOrContextMenu(std::uint32_t message);

// Whether the message is the Ctrl+N key that would open a new browser window.
bool IsNewWindowKey(std::uint32_t message, std::uintptr_t key, bool controlDown);

}  // namespace core
