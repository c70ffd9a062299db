#pragma once

#include <gtk/gtk.h>

#include "glib/gobject_ptr.h"

namespace platform::gtk {

// GTK's own text fields stop blinking their caret once the desktop's blink timeout
// (gtk-cursor-blink-timeout, ten seconds by default) has passed without input; the web
// engine's caret blinks for ever, and each blink repaints the page. So once the player has
// left the program alone that long, the caret holds still in the pages too, and the next key
// or click gives the desktop's own setting back.
class CaretBlinkTimeout {
  public:
    CaretBlinkTimeout();
    ~CaretBlinkTimeout();
    CaretBlinkTimeout(const CaretBlinkTimeout&) = delete;
    CaretBlinkTimeout& operator=(const CaretBlinkTimeout&) = delete;

    // A key or a click reached the program: the caret blinks again, and the wait starts anew.
    void InputSeen();

  private:
    static gboolean timeout_cb(gpointer self);
    void StartWaiting();

    GtkSettings* settings_ = nullptr;
    glib::SourceId wait_;
    bool stilled_ = false;
};

}  // namespace platform::gtk
