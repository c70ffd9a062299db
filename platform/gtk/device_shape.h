#pragma once

#include <gtk/gtk.h>

#include "platform/gtk/gdk_ptr.h"

namespace platform::gtk {

// `region` with every coordinate multiplied by numerator / denominator; the rectangles grow
// outwards to whole pixels, so nothing the region covered is lost.
CairoRegionPtr ScaledRegion(const cairo_region_t* region, int numerator, int denominator);

// Whether SetDeviceShape can cut this window: it is on an X display.
bool DeviceShapeSupported(GtkWidget* window);

// Cuts the window's outline and input area to `region`, given in the device's pixels. The
// toolkit's own shape takes window pixels and doubles them on a display scaled to 200 %, which
// would cut the 2x art's outline in steps of two pixels. Only X windows can be cut this way;
// false (and nothing done) for others and for a window not yet realized.
bool SetDeviceShape(GtkWidget* window, const cairo_region_t* region);

}  // namespace platform::gtk
