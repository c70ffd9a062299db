/*
 * Scales a region between window and device pixels and applies such a region to an X window as its
 * outline and input area. Scaling rounds each rectangle outwards through the two division helpers.
 * Cutting needs a realized window on an X display and talks to Xlib directly, past the toolkit's
 * own shape handling.
 */
#include "platform/gtk/device_shape.h"

#include <X11/Xlib.h>
#include <X11/extensions/shape.h>
#include <gdk/gdkx.h>

#include <vector>

namespace platform::gtk {

namespace {

// Rounds towards minus infinity, where plain division would round towards zero: -3 over 2 gives
// -((3 + 1) / 2) = -2. The divisor must be positive.
int FloorDiv(long long value, int divisor) {
    return static_cast<int>(value >= 0 ? value / divisor : -((-value + divisor - 1) / divisor));
}

int CeilDiv(long long value, int divisor) {
    return -FloorDiv(-value, divisor);
}

}  // namespace

CairoRegionPtr ScaledRegion(const cairo_region_t* region, int numerator, int denominator) {
    if (numerator == denominator) return CairoRegionPtr(cairo_region_copy(region));
    const int count = cairo_region_num_rectangles(region);
    std::vector<cairo_rectangle_int_t> rectangles(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        cairo_rectangle_int_t r;
        cairo_region_get_rectangle(region, i, &r);
        const int left = FloorDiv(static_cast<long long>(r.x) * numerator, denominator);
        const int top = FloorDiv(static_cast<long long>(r.y) * numerator, denominator);
        // The far edge is scaled, not the width: x 1 and width 1 at 3/2 run from 1 to 3, so the
        // width becomes 2.
        const int right = CeilDiv(static_cast<long long>(r.x + r.width) * numerator, denominator);
        const int bottom = CeilDiv(static_cast<long long>(r.y + r.height) * numerator, denominator);
        rectangles[static_cast<std::size_t>(i)] = {left, top, right - left, bottom - top};
    }
    // Grown neighbours may overlap; cairo merges them into one region.
    return CairoRegionPtr(cairo_region_create_rectangles(rectangles.data(), count));
}

bool DeviceShapeSupported(GtkWidget* window) {
    return GDK_IS_X11_DISPLAY(gtk_widget_get_display(window));
}

bool SetDeviceShape(GtkWidget* window, const cairo_region_t* region) {
    GdkWindow* gdkWindow = gtk_widget_get_window(window);
    if (!gdkWindow || !GDK_IS_X11_WINDOW(gdkWindow)) return false;
    const int count = cairo_region_num_rectangles(region);
    std::vector<XRectangle> rectangles(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        cairo_rectangle_int_t r;
        cairo_region_get_rectangle(region, i, &r);
        // X speaks 16-bit coordinates, which hold any window of a real screen.
        rectangles[static_cast<std::size_t>(i)] = {static_cast<short>(r.x), static_cast<short>(r.y),
                                                   static_cast<unsigned short>(r.width),
                                                   static_cast<unsigned short>(r.height)};
    }
    Display* display = GDK_WINDOW_XDISPLAY(gdkWindow);
    const Window xid = GDK_WINDOW_XID(gdkWindow);
    // ShapeSet replaces the earlier shape, and an empty region leaves the window nothing to show
    // or click.
    for (const int kind : {ShapeBounding, ShapeInput}) {
        XShapeCombineRectangles(display, xid, kind, 0, 0, rectangles.data(), count, ShapeSet,
                                Unsorted);
    }
    return true;
}

}  // namespace platform::gtk
