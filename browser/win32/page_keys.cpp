/*
 * Decides by virtual-key code, on key-down messages alone, which keys the control must leave
 * unhandled.
 */
#include "browser/win32/page_keys.h"

namespace browser::win32 {

bool HostRefusesKey(const MSG& msg, bool controlDown) {
    if (msg.message != WM_KEYDOWN && msg.message != WM_SYSKEYDOWN) return false;
    return msg.wParam == VK_F5 || (controlDown && msg.wParam == 'N');
}

}  // namespace browser::win32
