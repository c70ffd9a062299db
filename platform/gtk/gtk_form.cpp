#include "platform/gtk/gtk_form.h"

#include <cmath>
#include <cstddef>
#include <utility>
#include <vector>

#include "platform/gtk/device_shape.h"
#include "platform/gtk/gdk_ptr.h"
#include "platform/gtk/gtk_application.h"
#include "platform/gtk/gtk_controls.h"
#include "platform/gtk/surface_fixed.h"

namespace platform::gtk {

namespace {

GdkWindowEdge EdgeFor(HitCode code) {
    switch (code) {
        case HitCode::Left:
            return GDK_WINDOW_EDGE_WEST;
        case HitCode::Right:
            return GDK_WINDOW_EDGE_EAST;
        case HitCode::Top:
            return GDK_WINDOW_EDGE_NORTH;
        case HitCode::TopLeft:
            return GDK_WINDOW_EDGE_NORTH_WEST;
        case HitCode::TopRight:
            return GDK_WINDOW_EDGE_NORTH_EAST;
        case HitCode::Bottom:
            return GDK_WINDOW_EDGE_SOUTH;
        case HitCode::BottomLeft:
            return GDK_WINDOW_EDGE_SOUTH_WEST;
        case HitCode::BottomRight:
        case HitCode::Caption:
            break;
    }
    return GDK_WINDOW_EDGE_SOUTH_EAST;
}

const char* CursorNameFor(std::optional<HitCode> code) {
    if (!code) return nullptr;
    switch (*code) {
        case HitCode::Left:
        case HitCode::Right:
            return "ew-resize";
        case HitCode::Top:
        case HitCode::Bottom:
            return "ns-resize";
        case HitCode::TopLeft:
        case HitCode::BottomRight:
            return "nwse-resize";
        case HitCode::TopRight:
        case HitCode::BottomLeft:
            return "nesw-resize";
        case HitCode::Caption:
            break;
    }
    return nullptr;
}

// The area of a picture that is at least half opaque. Rows with the same runs are merged into
// one band, so the region is built from a few hundred rectangles in one go.
CairoRegionPtr OpaqueRegion(GdkPixbuf* pixbuf) {
    const int width = gdk_pixbuf_get_width(pixbuf);
    const int height = gdk_pixbuf_get_height(pixbuf);
    if (!gdk_pixbuf_get_has_alpha(pixbuf)) {
        const cairo_rectangle_int_t all{0, 0, width, height};
        return CairoRegionPtr(cairo_region_create_rectangle(&all));
    }
    const int stride = gdk_pixbuf_get_rowstride(pixbuf);
    const int channels = gdk_pixbuf_get_n_channels(pixbuf);
    const guchar* pixels = gdk_pixbuf_read_pixels(pixbuf);

    std::vector<cairo_rectangle_int_t> rectangles;
    std::vector<std::pair<int, int>> band;  // runs of the band being grown: [start, end)
    std::vector<std::pair<int, int>> runs;
    int bandTop = 0;
    auto closeBand = [&](int bottom) {
        for (const auto& [start, end] : band) {
            rectangles.push_back({start, bandTop, end - start, bottom - bandTop});
        }
    };
    for (int y = 0; y < height; ++y) {
        runs.clear();
        const guchar* alpha = pixels + static_cast<std::ptrdiff_t>(y) * stride + channels - 1;
        for (int x = 0; x < width;) {
            while (x < width && alpha[x * channels] < 128) ++x;
            const int start = x;
            while (x < width && alpha[x * channels] >= 128) ++x;
            if (x > start) runs.emplace_back(start, x);
        }
        if (runs != band) {
            closeBand(y);
            band.swap(runs);
            bandTop = y;
        }
    }
    closeBand(height);
    return CairoRegionPtr(
        cairo_region_create_rectangles(rectangles.data(), static_cast<int>(rectangles.size())));
}

}  // namespace

GtkForm::GtkForm(GtkPlatformApplication& application, const ImageViewRegistry& imageViews,
                 const Rect& bounds)
    : application_(application),
      imageViews_(imageViews),
      window_(gtk_window_new(GTK_WINDOW_TOPLEVEL)),
      fixed_(GTK_FIXED(NewSurfaceFixed())),
      bounds_(bounds) {
    gtk_window_set_decorated(Window(), FALSE);
    gtk_window_set_resizable(Window(), TRUE);
    gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(fixed_));
    gtk_widget_show(GTK_WIDGET(fixed_));
    gtk_widget_add_events(
        window_, GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK | GDK_POINTER_MOTION_MASK);
    g_signal_connect(window_, "delete-event", G_CALLBACK(delete_cb), this);
    g_signal_connect(window_, "window-state-event", G_CALLBACK(window_state_cb), this);
    g_signal_connect(window_, "button-press-event", G_CALLBACK(button_press_cb), this);
    g_signal_connect(window_, "motion-notify-event", G_CALLBACK(motion_cb), this);
    g_signal_connect(window_, "button-release-event", G_CALLBACK(button_release_cb), this);
    g_signal_connect(window_, "size-allocate", G_CALLBACK(size_allocate_cb), this);
    g_signal_connect_after(window_, "realize", G_CALLBACK(realize_cb), this);
    SetBounds(bounds);
}

GtkForm::~GtkForm() {
    shapeIdle_.reset();
    gtk_widget_destroy(window_);
}

void GtkForm::SetBounds(const Rect& bounds) {
    bounds_ = bounds;
    gtk_window_move(Window(), bounds.left, bounds.top);
    gtk_window_resize(Window(), bounds.width, bounds.height);
}

Rect GtkForm::Bounds() const {
    Rect bounds = bounds_;
    // The user may have moved the window since; ask where it is now. The size is the one last
    // asked for or allocated: the window system applies a new size a little later.
    if (gtk_widget_get_visible(window_))
        gtk_window_get_position(Window(), &bounds.left, &bounds.top);
    return bounds;
}

void GtkForm::Minimize() {
    gtk_window_iconify(Window());
}

gboolean GtkForm::window_state_cb(GtkWidget*, GdkEventWindowState* event, gpointer self) {
    auto* form = static_cast<GtkForm*>(self);
    const bool restored = (event->changed_mask & GDK_WINDOW_STATE_ICONIFIED) &&
                          !(event->new_window_state & GDK_WINDOW_STATE_ICONIFIED);
    if (restored && form->OnRestore) form->OnRestore();
    return FALSE;
}

void GtkForm::BringToFront() {
    if (shapeIdle_) apply_shape_cb(this);
    gtk_window_present(Window());
}

void GtkForm::SetMinimumSize(int width, int height) {
    GdkGeometry geometry{};
    geometry.min_width = width;
    geometry.min_height = height;
    gtk_window_set_geometry_hints(Window(), nullptr, &geometry, GDK_HINT_MIN_SIZE);
}

void GtkForm::BeginMoveDrag() {
    const GdkEventPtr event(gtk_get_current_event());
    if (!event) return;
    guint button = GDK_BUTTON_PRIMARY;
    gdk_event_get_button(event.get(), &button);
    double x = 0, y = 0;
    gdk_event_get_root_coords(event.get(), &x, &y);
    ArmDrag(HitCode::Caption, button, x, y, gdk_event_get_time(event.get()));
}

void GtkForm::size_allocate_cb(GtkWidget*, GdkRectangle* allocation, gpointer self) {
    auto* form = static_cast<GtkForm*>(self);
    if (allocation->width == form->allocated_.width &&
        allocation->height == form->allocated_.height)
        return;
    form->allocated_ = {allocation->width, allocation->height};
    form->bounds_.width = allocation->width;
    form->bounds_.height = allocation->height;
    if (form->OnResize) form->OnResize();
}

void GtkForm::SetVisible(bool visible) {
    if (visible) {
        if (shapeIdle_) apply_shape_cb(this);
        gtk_widget_show(window_);
    } else {
        gtk_widget_hide(window_);
    }
}

bool GtkForm::Visible() const {
    return gtk_widget_get_visible(window_);
}

void GtkForm::SetCaption(const std::string& caption) {
    gtk_window_set_title(Window(), caption.c_str());
}

std::string GtkForm::Caption() const {
    const char* title = gtk_window_get_title(Window());
    return title ? title : "";
}

void GtkForm::SetColor(Color color) {
    PaintBackground(window_, color);
}

void GtkForm::SetTransparentColor(Color) {
    // The see-through colour is the one the form paints where nothing else is drawn, so the
    // window's outline is the union of what its controls cover.
    shaped_ = true;
    ChildGeometryChanged();
}

void GtkForm::SetIcon(const Bitmap& icon) {
    if (GdkPixbuf* pixbuf = PixbufOf(icon)) gtk_window_set_icon(Window(), pixbuf);
}

void GtkForm::Close() {
    if (OnCloseQuery && !OnCloseQuery()) return;
    SetVisible(false);
    if (application_.MainForm() == this) application_.Terminate();
}

void GtkForm::ChildGeometryChanged() {
    // Outlines are computed once per batch of changes, not once per control.
    if (shaped_ && !shapeIdle_)
        shapeIdle_ =
            glib::SourceId(g_idle_add_full(G_PRIORITY_HIGH, apply_shape_cb, this, nullptr));
}

gboolean GtkForm::apply_shape_cb(gpointer self) {
    auto* form = static_cast<GtkForm*>(self);
    // Also called directly, to apply a pending outline at once: then the idle is not needed.
    form->shapeIdle_.reset();
    form->ApplyShape();
    return G_SOURCE_REMOVE;
}

void GtkForm::realize_cb(GtkWidget*, gpointer self) {
    // An outline cut at the device's pixels lives on the X window, which exists only now.
    auto* form = static_cast<GtkForm*>(self);
    if (form->shaped_ && form->deviceShapePending_) form->ApplyShape();
}

void GtkForm::ApplyShape() {
    // On a display scaled to 200 % the outline is cut at the device's pixels from the 2x art;
    // the toolkit's own shape speaks window pixels and would cut it in steps of two.
    const int scale = gtk_widget_get_scale_factor(window_);
    const bool deviceShape = scale > 1 && DeviceShapeSupported(window_);
    const int unit = deviceShape ? scale : 1;
    const CairoRegionPtr shape(cairo_region_create());
    const glib::GListPtr children(gtk_container_get_children(GTK_CONTAINER(fixed_)));
    for (GList* item = children.get(); item; item = item->next) {
        auto* child = GTK_WIDGET(item->data);
        if (!gtk_widget_get_visible(child)) continue;
        int x = 0, y = 0, width = 0, height = 0;
        gtk_container_child_get(GTK_CONTAINER(fixed_), child, "x", &x, "y", &y, nullptr);
        gtk_widget_get_size_request(child, &width, &height);
        const GtkImageView* image = imageViews_.Find(child);
        if (image && image->Pixbuf()) {
            const CairoRegionPtr opaque = ScaledRegion(OpaqueRegion(image->Pixbuf()).get(), unit,
                                                       PixelScaleOf(image->Picture()));
            cairo_region_translate(opaque.get(), x * unit, y * unit);
            cairo_region_union(shape.get(), opaque.get());
        } else if (!image) {
            const cairo_rectangle_int_t rect{x * unit, y * unit, width * unit, height * unit};
            cairo_region_union_rectangle(shape.get(), &rect);
        }
    }
    if (deviceShape) {
        deviceShapePending_ = !SetDeviceShape(window_, shape.get());
        return;
    }
    gtk_widget_shape_combine_region(window_, shape.get());
    gtk_widget_input_shape_combine_region(window_, shape.get());
}

gboolean GtkForm::delete_cb(GtkWidget*, GdkEvent*, gpointer self) {
    // A close from the window manager goes through the form's own close.
    static_cast<GtkForm*>(self)->Close();
    return TRUE;
}

std::optional<HitCode> GtkForm::HitTestOwnSurface(GdkWindow* eventWindow, double xRoot,
                                                  double yRoot) const {
    // Only the form's own surface is hit-tested; child controls with a window of their own
    // take their input themselves.
    if (!OnHitTest || eventWindow != gtk_widget_get_window(window_)) return std::nullopt;
    return OnHitTest({static_cast<int>(std::floor(xRoot)), static_cast<int>(std::floor(yRoot))});
}

gboolean GtkForm::button_press_cb(GtkWidget*, GdkEventButton* event, gpointer self) {
    auto* form = static_cast<GtkForm*>(self);
    if (event->type != GDK_BUTTON_PRESS || event->button != GDK_BUTTON_PRIMARY) return FALSE;
    const auto code = form->HitTestOwnSurface(event->window, event->x_root, event->y_root);
    if (!code) return FALSE;
    form->ArmDrag(*code, event->button, event->x_root, event->y_root, event->time);
    return TRUE;
}

// A drag starts once the pointer has moved a little with the button held, not on the press:
// a press that is the first half of a double-click must not start moving the window.
void GtkForm::ArmDrag(HitCode code, guint button, double xRoot, double yRoot, guint32 time) {
    pendingDrag_ = PendingDrag{code, button, xRoot, yRoot, time};
}

void GtkForm::StartPendingDrag(double xRoot, double yRoot) {
    if (!pendingDrag_) return;
    const PendingDrag drag = *pendingDrag_;
    if (std::abs(xRoot - drag.xRoot) < DragThreshold &&
        std::abs(yRoot - drag.yRoot) < DragThreshold)
        return;
    pendingDrag_.reset();
    const auto button = static_cast<gint>(drag.button);
    const auto x = static_cast<gint>(drag.xRoot);
    const auto y = static_cast<gint>(drag.yRoot);
    if (drag.code == HitCode::Caption) {
        gtk_window_begin_move_drag(Window(), button, x, y, drag.time);
    } else {
        gtk_window_begin_resize_drag(Window(), EdgeFor(drag.code), button, x, y, drag.time);
    }
}

gboolean GtkForm::button_release_cb(GtkWidget*, GdkEventButton*, gpointer self) {
    static_cast<GtkForm*>(self)->pendingDrag_.reset();
    return FALSE;
}

gboolean GtkForm::motion_cb(GtkWidget*, GdkEventMotion* event, gpointer self) {
    auto* form = static_cast<GtkForm*>(self);
    if (event->state & GDK_BUTTON1_MASK) form->StartPendingDrag(event->x_root, event->y_root);
    GdkWindow* window = gtk_widget_get_window(form->window_);
    if (event->window != window) return FALSE;
    const char* name =
        CursorNameFor(form->HitTestOwnSurface(event->window, event->x_root, event->y_root));
    auto cursor = name ? glib::GRef<GdkCursor>::Adopt(
                             gdk_cursor_new_from_name(gdk_window_get_display(window), name))
                       : glib::GRef<GdkCursor>();
    gdk_window_set_cursor(window, cursor.get());
    return FALSE;
}

}  // namespace platform::gtk
