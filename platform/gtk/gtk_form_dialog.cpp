// What makes a form a small dialog: a fixed frame with the window system's title bar, one font,
// a busy cursor and a tab order of its own.
#include <cstdio>

#include "platform/gtk/gtk_form.h"

namespace platform::gtk {

void GtkForm::SetFont(const std::string& family, int pixels) {
    // The rule names this window, so it reaches every control in it, those made later too, and
    // nothing in any other window. Fontconfig picks the closest face installed.
    char name[48];
    std::snprintf(name, sizeof name, "tessarin-form-%p", static_cast<void*>(window_));
    gtk_widget_set_name(window_, name);
    char css[256];
    std::snprintf(css, sizeof css,
                  "#%s, #%s * { font-family: \"%s\", sans-serif; font-size: %dpx; }", name, name,
                  family.c_str(), pixels);
    if (!fontStyle_) {
        fontStyle_ = glib::GRef<GtkCssProvider>::Adopt(gtk_css_provider_new());
        gtk_style_context_add_provider_for_screen(gtk_widget_get_screen(window_),
                                                  GTK_STYLE_PROVIDER(fontStyle_.get()),
                                                  GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    }
    gtk_css_provider_load_from_data(fontStyle_.get(), css, -1, nullptr);
}

void GtkForm::SetDialogFrame(const std::string& fontFamily, int fontPixels) {
    gtk_window_set_decorated(Window(), TRUE);
    // A window that cannot be resized takes the size its content asks for: the client size.
    gtk_widget_set_size_request(GTK_WIDGET(fixed_), bounds_.width, bounds_.height);
    gtk_window_set_resizable(Window(), FALSE);
    gtk_window_set_type_hint(Window(), GDK_WINDOW_TYPE_HINT_DIALOG);
    // The height is the font's cell, as dialogs have always given it; the glyphs' own size is
    // about four fifths of that.
    SetFont(fontFamily, fontPixels * 4 / 5);
}

void GtkForm::SetBusyCursor(bool busy) {
    GdkWindow* window = gtk_widget_get_window(window_);
    if (!window) return;
    glib::GRef<GdkCursor> cursor;
    if (busy)
        cursor = glib::GRef<GdkCursor>::Adopt(
            gdk_cursor_new_from_name(gdk_window_get_display(window), "wait"));
    gdk_window_set_cursor(window, cursor.get());
    // Shown now: the command that asked for it may keep the loop busy.
    gdk_display_flush(gdk_window_get_display(window));
}

void GtkForm::SetTabOrder(const std::vector<Control*>& order) {
    GList* links = nullptr;
    for (Control* control : order)
        links = g_list_append(links, GTK_WIDGET(const_cast<void*>(control->Handle())));
    const glib::GListPtr chain(links);
    // Deprecated in GTK 3, which has no other way to order the focus of a fixed container.
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    gtk_container_set_focus_chain(GTK_CONTAINER(fixed_), chain.get());
    G_GNUC_END_IGNORE_DEPRECATIONS
}

}  // namespace platform::gtk
