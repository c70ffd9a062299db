/*
 * Keeps copies of input events while a scope is open and puts them back into GDK's queue, oldest
 * first, when the outermost scope closes.
 */
#include "platform/gtk/held_input.h"

namespace platform::gtk {

namespace {

bool IsInput(const GdkEvent* event) {
    switch (event->type) {
        case GDK_KEY_PRESS:
        case GDK_KEY_RELEASE:
        case GDK_BUTTON_PRESS:
        case GDK_2BUTTON_PRESS:
        case GDK_3BUTTON_PRESS:
        case GDK_BUTTON_RELEASE:
        case GDK_MOTION_NOTIFY:
        case GDK_SCROLL:
        case GDK_TOUCH_BEGIN:
        case GDK_TOUCH_UPDATE:
        case GDK_TOUCH_END:
        case GDK_TOUCH_CANCEL:
            return true;
        default:
            return false;
    }
}

}  // namespace

HeldInput::~HeldInput() {
    // Events still held at this point are freed without being delivered.
    for (GdkEvent* event : held_) gdk_event_free(event);
}

bool HeldInput::Take(const GdkEvent* event) {
    if (depth_ == 0 || !IsInput(event)) return false;
    // A copy is kept, since the caller's event may be freed once it has been handled.
    held_.push_back(gdk_event_copy(event));
    return true;
}

void HeldInput::Leave() {
    // An inner scope of two takes the depth from 2 to 1 and releases nothing.
    if (--depth_ > 0) return;
    // Back into the queue, behind nothing: they arrive as if they had only just been made.
    for (GdkEvent* event : held_) {
        // GDK queues its own copy, so the held one must still be freed.
        gdk_event_put(event);
        gdk_event_free(event);
    }
    held_.clear();
}

}  // namespace platform::gtk
