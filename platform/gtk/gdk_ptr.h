#pragma once

#include <gdk/gdk.h>

#include "glib/gobject_ptr.h"

namespace platform::gtk {

using CairoRegionPtr = glib::GOwnedPtr<cairo_region_t, cairo_region_destroy>;
using GdkEventPtr = glib::GOwnedPtr<GdkEvent, gdk_event_free>;

}  // namespace platform::gtk
