/*
 * Implements the basic controls on GTK 3 widgets, together with the picture helpers that the image
 * view and the graphic surface draw with. A control hands a new widget to GtkControl, which places
 * it in the parent; signals are then connected with the control as user data, and the static
 * callbacks cast it back and call its On... handler if one is set. Painting is deferred: setters
 * store what to show and queue a draw, and pixels are produced when GTK emits "draw". A background
 * colour is stored on the widget itself, so PaintBackground works on widgets that belong to no
 * control here.
 */
#include "platform/gtk/gtk_controls.h"

#include <cmath>
#include <cstdio>
#include <optional>

namespace platform::gtk {

// The cast is to a reference, so a container that is not a ChildHost throws std::bad_cast instead
// of yielding null.
ChildHost& HostOf(Container& parent) {
    // Every container of this backend is a ChildHost; a mix of backends is a programming error.
    return dynamic_cast<ChildHost&>(parent);
}

namespace {

// Where a widget keeps the colour PaintBackground gave it.
GQuark BackgroundQuark() {
    // GLib keeps the pointer rather than a copy, which a literal allows; every call returns the
    // same quark.
    return g_quark_from_static_string("tessarin-background");
}

// Connected ahead of the widget's default draw handler, so the colour lies beneath whatever the
// widget draws.
gboolean paint_background_cb(GtkWidget* widget, cairo_t* cr, gpointer) {
    if (const auto* background =
            static_cast<const GdkRGBA*>(g_object_get_qdata(G_OBJECT(widget), BackgroundQuark()))) {
        gdk_cairo_set_source_rgba(cr, background);
        cairo_paint(cr);
    }
    return FALSE;  // the children are drawn next
}

// Buttons beyond these three, such as the back and forward buttons of a mouse, give nullopt, and
// the callers then report no press.
std::optional<MouseButton> MouseButtonOf(guint button) {
    switch (button) {
        case GDK_BUTTON_PRIMARY:
            return MouseButton::Left;
        case GDK_BUTTON_SECONDARY:
            return MouseButton::Right;
        case GDK_BUTTON_MIDDLE:
            return MouseButton::Middle;
        default:
            return std::nullopt;
    }
}

}  // namespace

void PaintBackground(GtkWidget* widget, const Color& color) {
    // Read before the colour is stored below; afterwards it would never be null and the draw
    // handler would never be connected. Later colour changes reuse that one handler.
    const bool first = g_object_get_qdata(G_OBJECT(widget), BackgroundQuark()) == nullptr;
    // GdkRGBA channels run from 0 to 1, so 51 becomes 0.2; the floating-point divisor keeps
    // integer division from cutting it to 0.
    const GdkRGBA rgba{color.red / 255.0, color.green / 255.0, color.blue / 255.0, 1.0};
    // The widget owns its copy of the colour, and frees it (or the one it replaces) itself.
    g_object_set_qdata_full(G_OBJECT(widget), BackgroundQuark(), gdk_rgba_copy(&rgba),
                            [](gpointer copy) { gdk_rgba_free(static_cast<GdkRGBA*>(copy)); });
    if (first) {
        gtk_widget_set_app_paintable(widget, TRUE);
        g_signal_connect(widget, "draw", G_CALLBACK(paint_background_cb), nullptr);
    }
    gtk_widget_queue_draw(widget);
}

// Null both for a bitmap without data and for one from another backend. The pixbuf still belongs
// to the bitmap, so the caller must not unref it.
GdkPixbuf* PixbufOf(const Bitmap& bitmap) {
    const auto* data = dynamic_cast<const PixbufBitmap*>(bitmap.Data());
    return data ? data->Pixbuf() : nullptr;
}

int PixelScaleOf(const Bitmap& bitmap) {
    const auto* data = dynamic_cast<const PixbufBitmap*>(bitmap.Data());
    return data ? data->Scale() : 1;
}

bool SetSourcePicture(cairo_t* cr, const Bitmap& bitmap) {
    GdkPixbuf* pixbuf = PixbufOf(bitmap);
    if (!pixbuf) return false;
    // Made for each draw, as gdk_cairo_set_source_pixbuf does: keeping the converted pixels
    // would hold a second copy of every picture for the life of the program.
    cairo_surface_t* surface =
        gdk_cairo_surface_create_from_pixbuf(pixbuf, PixelScaleOf(bitmap), nullptr);
    cairo_set_source_surface(cr, surface, 0, 0);
    // The context holds its own reference to the surface, so only the local one is dropped here.
    cairo_surface_destroy(surface);
    return true;
}

// Panel: an event box clips its children to its own window.
GtkPanel::GtkPanel(Container& parent, const Rect& bounds)
    : GtkControl(gtk_event_box_new(), parent, bounds),
      layout_(GTK_LAYOUT(gtk_layout_new(nullptr, nullptr))) {
    // The event box takes ownership of the layout, and PutChild adds the panel's children to the
    // layout, not to the event box.
    gtk_container_add(GTK_CONTAINER(Widget()), GTK_WIDGET(layout_));
    gtk_widget_show(GTK_WIDGET(layout_));
    gtk_widget_add_events(Widget(), GDK_BUTTON_PRESS_MASK);
    g_signal_connect(Widget(), "button-press-event", G_CALLBACK(button_press_cb), this);
    // Connected after the default handler, so OnPaint runs once the panel's children have been
    // drawn.
    g_signal_connect_after(Widget(), "draw", G_CALLBACK(after_draw_cb), this);
    g_signal_connect(Widget(), "set-focus-child", G_CALLBACK(set_focus_child_cb), this);
}

void GtkPanel::set_focus_child_cb(GtkContainer*, GtkWidget* child, gpointer self) {
    // The focus moved onto something inside the panel; a null child is the focus leaving.
    auto* panel = static_cast<GtkPanel*>(self);
    if (child && panel->OnEnter) panel->OnEnter();
}

void GtkPanel::SetColor(Color color) {
    PaintBackground(Widget(), color);
}

// GTK 3 repaints on the next frame, which is as soon as it can.
void GtkPanel::Refresh() {
    gtk_widget_queue_draw(Widget());
}

// GDK sends the second press of a double-click as an ordinary press before GDK_2BUTTON_PRESS, so
// OnMouseDown is called twice before OnDoubleClick. A triple press is swallowed by the type test.
gboolean GtkPanel::button_press_cb(GtkWidget*, GdkEventButton* event, gpointer self) {
    auto* panel = static_cast<GtkPanel*>(self);
    // A panel takes the presses on it, handled or not: they never reach the panel below.
    if (event->type == GDK_2BUTTON_PRESS) {
        if (panel->OnDoubleClick) panel->OnDoubleClick();
        return TRUE;
    }
    const auto button = MouseButtonOf(event->button);
    if (event->type != GDK_BUTTON_PRESS || !panel->OnMouseDown || !button) return TRUE;
    panel->OnMouseDown(*button, {static_cast<int>(event->x), static_cast<int>(event->y)});
    return TRUE;
}

gboolean GtkPanel::after_draw_cb(GtkWidget*, cairo_t*, gpointer self) {
    auto* panel = static_cast<GtkPanel*>(self);
    if (panel->OnPaint) panel->OnPaint();
    return FALSE;
}

GtkLabelControl::GtkLabelControl(Container& parent, const Rect& bounds)
    : GtkControl(gtk_label_new(""), parent, bounds) {
    // GTK centres label text by default; zero alignment puts it at the top left when the bounds
    // are larger than the text.
    gtk_label_set_xalign(GTK_LABEL(Widget()), 0.0f);
    gtk_label_set_yalign(GTK_LABEL(Widget()), 0.0f);
}

void GtkLabelControl::SetCaption(const std::string& caption) {
    // Plain text, not markup: characters such as & and < are shown as they are.
    gtk_label_set_text(GTK_LABEL(Widget()), caption.c_str());
}

std::string GtkLabelControl::Caption() const {
    return gtk_label_get_text(GTK_LABEL(Widget()));
}

void GtkLabelControl::SetFontColor(Color color) {
    // Channels 255, 128, 0 give "label { color: #ff8000; }", 25 characters and a terminator, well
    // within the buffer.
    char css[64];
    std::snprintf(css, sizeof css, "label { color: #%02x%02x%02x; }", color.red, color.green,
                  color.blue);
    auto provider = glib::GRef<GtkCssProvider>::Adopt(gtk_css_provider_new());
    gtk_css_provider_load_from_data(provider.get(), css, -1, nullptr);
    // The style context takes its own reference, so the provider outlives the local pointer.
    gtk_style_context_add_provider(gtk_widget_get_style_context(Widget()),
                                   GTK_STYLE_PROVIDER(provider.get()),
                                   GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
}

void GtkLabelControl::SetWordWrap(bool wrap) {
    gtk_label_set_line_wrap(GTK_LABEL(Widget()), wrap);
    // Breaks between words where possible, and inside a word only when it is too long for a line.
    gtk_label_set_line_wrap_mode(GTK_LABEL(Widget()), PANGO_WRAP_WORD_CHAR);
    // A wrapping label asks for no more width than it was given.
    if (wrap) gtk_label_set_max_width_chars(GTK_LABEL(Widget()), 1);
}

GtkEditControl::GtkEditControl(Container& parent, const Rect& bounds)
    : GtkControl(gtk_entry_new(), parent, bounds) {
    // "changed" follows edits from code as well as typing, so a SetText that alters the text also
    // calls OnChange.
    g_signal_connect(Widget(), "changed", G_CALLBACK(changed_cb), this);
}

void GtkEditControl::changed_cb(GtkEditable*, gpointer self) {
    auto* edit = static_cast<GtkEditControl*>(self);
    if (edit->OnChange) edit->OnChange();
}

void GtkEditControl::SetText(const std::string& text) {
    gtk_entry_set_text(GTK_ENTRY(Widget()), text.c_str());
}

std::string GtkEditControl::Text() const {
    return gtk_entry_get_text(GTK_ENTRY(Widget()));
}

GtkPushButtonControl::GtkPushButtonControl(Container& parent, const Rect& bounds)
    : GtkControl(gtk_button_new(), parent, bounds) {
    // "clicked" covers activation from the keyboard as well as the mouse.
    g_signal_connect(Widget(), "clicked", G_CALLBACK(clicked_cb), this);
}

void GtkPushButtonControl::SetCaption(const std::string& caption) {
    gtk_button_set_label(GTK_BUTTON(Widget()), caption.c_str());
}

void GtkPushButtonControl::clicked_cb(GtkButton*, gpointer self) {
    auto* button = static_cast<GtkPushButtonControl*>(self);
    if (button->OnClick) button->OnClick();
}

namespace {
GtkWidget* windowless_drawing_area() {
    GtkWidget* area = gtk_drawing_area_new();
    // Must be settled before the widget is realized, so it is done here, before GtkControl puts
    // the area in its parent and shows it.
    gtk_widget_set_has_window(area, FALSE);
    return area;
}
}  // namespace

GtkImageView::GtkImageView(Container& parent, const Rect& bounds, ImageViewRegistry& registry)
    : GtkControl(windowless_drawing_area(), parent, bounds), registry_(registry) {
    // The base constructor has already told the host about the new child. A form computes its
    // outline later, from an idle callback, and by then the lookup finds this view.
    registry_.Add(Widget(), *this);
    g_signal_connect(Widget(), "draw", G_CALLBACK(draw_cb), this);
}

GtkImageView::~GtkImageView() {
    // Runs before the base destructor destroys the widget, so the registry is not left with an
    // entry for a dead one.
    registry_.Remove(Widget());
}

void GtkImageView::SetPicture(const Bitmap& picture) {
    picture_ = picture;
    gtk_widget_queue_draw(Widget());
    // A form cuts its outline from the picture's opaque pixels, so a new picture matters even when
    // the bounds stay the same.
    NotifyGeometryChanged();
}

void GtkImageView::SetStretch(bool stretch) {
    stretch_ = stretch;
    gtk_widget_queue_draw(Widget());
}

GdkPixbuf* GtkImageView::Pixbuf() const {
    return PixbufOf(picture_);
}

gboolean GtkImageView::draw_cb(GtkWidget* widget, cairo_t* cr, gpointer self) {
    auto* view = static_cast<GtkImageView*>(self);
    if (view->picture_.Empty()) return FALSE;
    if (view->stretch_) {
        // Width() is in window pixels: a 200-pixel picture at scale 2 reports 100, and an
        // allocation of 150 then gives a factor of 1.5.
        const double sx = gtk_widget_get_allocated_width(widget) / double(view->picture_.Width());
        const double sy = gtk_widget_get_allocated_height(widget) / double(view->picture_.Height());
        // Has to come before the source is set, because cairo fixes a source to the coordinates in
        // force at that moment.
        cairo_scale(cr, sx, sy);
    }
    if (!SetSourcePicture(cr, view->picture_)) return FALSE;
    // The filter belongs to the source pattern, so it can be set only once SetSourcePicture has
    // installed one.
    if (view->stretch_) cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BILINEAR);
    cairo_paint(cr);
    return FALSE;
}

GtkGraphicSurface::GtkGraphicSurface(Container& parent, const Rect& bounds)
    : GtkControl(gtk_drawing_area_new(), parent, bounds) {
    gtk_widget_add_events(Widget(), GDK_ENTER_NOTIFY_MASK | GDK_LEAVE_NOTIFY_MASK |
                                        GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK);
    g_signal_connect(Widget(), "draw", G_CALLBACK(draw_cb), this);
    g_signal_connect(Widget(), "enter-notify-event", G_CALLBACK(crossing_cb), this);
    g_signal_connect(Widget(), "leave-notify-event", G_CALLBACK(crossing_cb), this);
    g_signal_connect(Widget(), "button-press-event", G_CALLBACK(button_cb), this);
    g_signal_connect(Widget(), "button-release-event", G_CALLBACK(button_cb), this);
}

void GtkGraphicSurface::Draw(const Bitmap& bitmap) {
    current_ = bitmap;
    // Queueing another draw from inside OnPaint would call OnPaint again on the next frame, and so
    // on without end.
    if (painting_) return;  // the draw under way shows it
    ownDrawPending_ = true;
    gtk_widget_queue_draw(Widget());
}

// Leaves ownDrawPending_ alone: if a Draw is still waiting, the coming draw shows its bitmap and
// OnPaint is not called.
void GtkGraphicSurface::Invalidate() {
    gtk_widget_queue_draw(Widget());
}

// After Draw(b) the flag is set, so this skips OnPaint and paints b. On a later repaint by the
// platform the flag is clear: OnPaint runs, its Draw call only replaces current_, and the new
// bitmap is painted in this same pass.
gboolean GtkGraphicSurface::draw_cb(GtkWidget*, cairo_t* cr, gpointer self) {
    auto* surface = static_cast<GtkGraphicSurface*>(self);
    if (!surface->ownDrawPending_ && surface->OnPaint) {
        surface->painting_ = true;
        surface->OnPaint();
        surface->painting_ = false;
    }
    // GTK merges queued draws, so one pass answers however many Draw calls came before it.
    surface->ownDrawPending_ = false;
    if (SetSourcePicture(cr, surface->current_)) cairo_paint(cr);
    return TRUE;
}

gboolean GtkGraphicSurface::crossing_cb(GtkWidget*, GdkEventCrossing* event, gpointer self) {
    auto* surface = static_cast<GtkGraphicSurface*>(self);
    // Crossings into and out of the surface's own child windows are not the pointer leaving.
    if (event->detail == GDK_NOTIFY_INFERIOR) return FALSE;
    auto& handler = event->type == GDK_ENTER_NOTIFY ? surface->OnMouseEnter : surface->OnMouseLeave;
    if (handler) handler();
    return FALSE;
}

gboolean GtkGraphicSurface::button_cb(GtkWidget*, GdkEventButton* event, gpointer self) {
    auto* surface = static_cast<GtkGraphicSurface*>(self);
    const auto maybeButton = MouseButtonOf(event->button);
    if (!maybeButton) return FALSE;
    const MouseButton button = *maybeButton;
    // While a button is held, positions can lie outside the surface. Flooring turns -0.5 into -1,
    // where a plain cast would give 0 and place it inside.
    const Point at{static_cast<int>(std::floor(event->x)), static_cast<int>(std::floor(event->y))};
    if (event->type == GDK_BUTTON_PRESS && surface->OnMouseDown) surface->OnMouseDown(button, at);
    if (event->type == GDK_BUTTON_RELEASE && surface->OnMouseUp) surface->OnMouseUp(button, at);
    // Double and triple press events end here unreported, as their presses have already arrived as
    // GDK_BUTTON_PRESS.
    return TRUE;
}

}  // namespace platform::gtk
