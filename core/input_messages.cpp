/*
 * Two stateless tests on raw window messages, which GameFilterVerdictFor uses to pick out what it
 * swallows.
 */
#include "core/input_messages.h"

#include "platform/message.h"

namespace core {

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

// The caller supplies the Ctrl state, because the key code tested here names only the N key.
bool IsNewWindowKey(std::uint32_t message, std::uintptr_t key, bool controlDown) {
    return message == platform::msg::KeyDown && key == platform::vk::N && controlDown;
}

}  // namespace core
