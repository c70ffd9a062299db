#pragma once

#include <gdk/gdk.h>

#include "platform/gtk/gobject_ptr.h"

namespace platform::gtk {

using CairoRegionPtr = GOwnedPtr<cairo_region_t, cairo_region_destroy>;
using GdkEventPtr = GOwnedPtr<GdkEvent, gdk_event_free>;

}  // namespace platform::gtk
