#include "platform/gtk/caret_blink_timeout.h"

#include <glib.h>

namespace platform::gtk {

namespace {

constexpr const char* BlinkProperty = "gtk-cursor-blink";
// The caret is held still by giving its blink the longest period GTK allows. Turning the blink
// off instead left the engine's frame clock running in about one start in three: the idle page
// then cost more than a blinking caret.
constexpr const char* BlinkTimeProperty = "gtk-cursor-blink-time";

}  // namespace

CaretBlinkTimeout::CaretBlinkTimeout() : settings_(gtk_settings_get_default()) {
    StartWaiting();
}

CaretBlinkTimeout::~CaretBlinkTimeout() {
    // The settings object outlives the program's windows; leave the desktop's value in it.
    if (stilled_ && settings_) gtk_settings_reset_property(settings_, BlinkTimeProperty);
}

void CaretBlinkTimeout::InputSeen() {
    if (stilled_) {
        stilled_ = false;
        gtk_settings_reset_property(settings_, BlinkTimeProperty);
    }
    StartWaiting();
}

void CaretBlinkTimeout::StartWaiting() {
    wait_.reset();
    if (!settings_) return;
    gboolean blinks = FALSE;
    gint timeoutSeconds = 0;
    g_object_get(settings_, BlinkProperty, &blinks, "gtk-cursor-blink-timeout", &timeoutSeconds,
                 nullptr);
    // A caret that never blinks, or a desktop that wants it to blink for ever, is left alone.
    if (!blinks || timeoutSeconds <= 0 || timeoutSeconds == G_MAXINT) return;
    wait_ =
        glib::SourceId(g_timeout_add_seconds(static_cast<guint>(timeoutSeconds), timeout_cb, this));
}

gboolean CaretBlinkTimeout::timeout_cb(gpointer self) {
    auto* timeout = static_cast<CaretBlinkTimeout*>(self);
    timeout->wait_.release();
    timeout->stilled_ = true;
    g_object_set(timeout->settings_, BlinkTimeProperty, G_MAXINT, nullptr);
    return G_SOURCE_REMOVE;
}

}  // namespace platform::gtk
