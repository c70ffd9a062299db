#pragma once

#include <gtk/gtk.h>

namespace platform::gtk {

// A GtkFixed that asks for no room of its own: a window's controls must not become its
// minimum size, or the user could not make the window smaller.
GtkWidget* NewSurfaceFixed();

}  // namespace platform::gtk
