/*
 * Turns a GDK key value into the virtual key code the platform's messages use, or 0 for a key with
 * no match here. Letters, digits and function keys are computed by their offset in a run; the rest
 * are looked up one by one.
 */
#include "platform/gtk/key_codes.h"

#include <gdk/gdkkeysyms.h>

#include "platform/message.h"

namespace platform::gtk {

std::uintptr_t VirtualKeyFor(unsigned keyval) {
    // Both letter cases give one code, as it names the key and not the character: 'c' and 'C' are
    // each vk::A + 2.
    if (keyval >= GDK_KEY_a && keyval <= GDK_KEY_z) return vk::A + (keyval - GDK_KEY_a);
    if (keyval >= GDK_KEY_A && keyval <= GDK_KEY_Z) return vk::A + (keyval - GDK_KEY_A);
    // Keypad digits have key values of their own outside this range, so they end up as 0.
    if (keyval >= GDK_KEY_0 && keyval <= GDK_KEY_9) return vk::Digit0 + (keyval - GDK_KEY_0);
    if (keyval >= GDK_KEY_F1 && keyval <= GDK_KEY_F24) return vk::F1 + (keyval - GDK_KEY_F1);
    switch (keyval) {
        case GDK_KEY_BackSpace:
            return vk::Back;
        case GDK_KEY_Tab:
        // Shift+Tab usually arrives as this key value; without the case, tabbing backwards would
        // give 0.
        case GDK_KEY_ISO_Left_Tab:
            return vk::Tab;
        case GDK_KEY_Return:
        case GDK_KEY_KP_Enter:
            return vk::Return;
        case GDK_KEY_Shift_L:
        case GDK_KEY_Shift_R:
            return vk::Shift;
        case GDK_KEY_Control_L:
        case GDK_KEY_Control_R:
            return vk::Control;
        case GDK_KEY_Alt_L:
        case GDK_KEY_Alt_R:
            return vk::Menu;
        case GDK_KEY_Pause:
            return vk::Pause;
        case GDK_KEY_Escape:
            return vk::Escape;
        case GDK_KEY_space:
            return vk::Space;
        case GDK_KEY_Page_Up:
            return vk::Prior;
        case GDK_KEY_Page_Down:
            return vk::Next;
        case GDK_KEY_End:
            return vk::End;
        case GDK_KEY_Home:
            return vk::Home;
        case GDK_KEY_Left:
            return vk::Left;
        case GDK_KEY_Up:
            return vk::Up;
        case GDK_KEY_Right:
            return vk::Right;
        case GDK_KEY_Down:
            return vk::Down;
        case GDK_KEY_Insert:
            return vk::Insert;
        case GDK_KEY_Delete:
            return vk::Delete;
        case GDK_KEY_Menu:
            return vk::Apps;
        default:
            return 0;
    }
}

}  // namespace platform::gtk
