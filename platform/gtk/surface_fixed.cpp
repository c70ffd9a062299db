/*
 * Registers a GtkFixed subclass whose width and height handlers both report a minimum and natural
 * size of 0, so where the children sit adds nothing to the size the container asks for; placing
 * them stays with the inherited GtkFixed code.
 */
#include "platform/gtk/surface_fixed.h"

namespace platform::gtk {

namespace {

struct SurfaceFixed {
    GtkFixed parent;
};

struct SurfaceFixedClass {
    GtkFixedClass parentClass;
};

GType surface_fixed_get_type();

G_DEFINE_TYPE(SurfaceFixed, surface_fixed, GTK_TYPE_FIXED)

void surface_fixed_get_preferred_size(GtkWidget*, gint* minimum, gint* natural) {
    *minimum = 0;
    *natural = 0;
}

void surface_fixed_class_init(SurfaceFixedClass* klass) {
    auto* widget = GTK_WIDGET_CLASS(klass);
    widget->get_preferred_width = surface_fixed_get_preferred_size;
    widget->get_preferred_height = surface_fixed_get_preferred_size;
}

void surface_fixed_init(SurfaceFixed*) {}

}  // namespace

GtkWidget* NewSurfaceFixed() {
    return GTK_WIDGET(g_object_new(surface_fixed_get_type(), nullptr));
}

}  // namespace platform::gtk
