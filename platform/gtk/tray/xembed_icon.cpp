/*
 * Wraps a GtkStatusIcon and turns its signals into the callbacks of XEmbedIcon. Each handler gets
 * the object back from the signal's user data, so the object has to stay at one address while it
 * is connected. A new set of pictures and a change of the tray's size both end in ShowPictureFor,
 * which keeps the shown picture in step with either. TrayAvailable needs no icon: it asks the X
 * server directly.
 */
#include "platform/gtk/tray/xembed_icon.h"

#include <gdk/gdkx.h>

#include <string>

namespace platform::gtk {

// GtkStatusIcon is the XEmbed tray; GTK 3 marks it deprecated but still ships it.
G_GNUC_BEGIN_IGNORE_DEPRECATIONS

XEmbedIcon::XEmbedIcon() : icon_(glib::GRef<GtkStatusIcon>::Adopt(gtk_status_icon_new())) {
    gtk_status_icon_set_visible(icon_.get(), FALSE);
    g_signal_connect(icon_.get(), "activate", G_CALLBACK(activate_cb), this);
    g_signal_connect(icon_.get(), "popup-menu", G_CALLBACK(popup_menu_cb), this);
    g_signal_connect(icon_.get(), "size-changed", G_CALLBACK(size_changed_cb), this);
    g_signal_connect(icon_.get(), "notify::embedded", G_CALLBACK(embedded_cb), this);
}

XEmbedIcon::~XEmbedIcon() {
    // The handlers carry `this`, so they go before the icon is hidden: hiding can change
    // "embedded", which would call back into an object being destroyed.
    g_signal_handlers_disconnect_by_data(icon_.get(), this);
    gtk_status_icon_set_visible(icon_.get(), FALSE);
}

void XEmbedIcon::SetPictures(std::vector<glib::GRef<GdkPixbuf>> pictures) {
    pictures_ = std::move(pictures);
    ShowPictureFor(gtk_status_icon_get_size(icon_.get()));
}

void XEmbedIcon::ShowPictureFor(int size) {
    // The smallest picture that fills the tray's size, else the largest there is.
    GdkPixbuf* best = nullptr;
    // Relies on the pictures being sorted smallest first. With widths 16, 22 and 32, a size of 24
    // stops at 32; a size of 48 runs off the end and keeps 32.
    for (const auto& picture : pictures_) {
        best = picture.get();
        if (gdk_pixbuf_get_width(best) >= size) break;
    }
    if (best) gtk_status_icon_set_from_pixbuf(icon_.get(), best);
}

void XEmbedIcon::SetTooltip(const std::string& text) {
    gtk_status_icon_set_tooltip_text(icon_.get(), text.c_str());
}

void XEmbedIcon::SetShown(bool shown) {
    gtk_status_icon_set_visible(icon_.get(), shown);
}

bool XEmbedIcon::TrayAvailable() {
    GdkDisplay* display = gdk_display_get_default();
    // On Wayland there is no X selection to ask about, so the answer is no.
    if (!display || !GDK_IS_X11_DISPLAY(display)) return false;
    GdkScreen* screen = gdk_display_get_default_screen(display);
    // The tray of each screen owns this selection, as the system tray protocol has it.
    const std::string selection =
        "_NET_SYSTEM_TRAY_S" + std::to_string(gdk_x11_screen_get_screen_number(screen));
    const Atom atom = gdk_x11_get_xatom_by_name_for_display(display, selection.c_str());
    return XGetSelectionOwner(GDK_DISPLAY_XDISPLAY(display), atom) != None;
}

void XEmbedIcon::activate_cb(GtkStatusIcon*, gpointer self) {
    auto* icon = static_cast<XEmbedIcon*>(self);
    if (icon->OnActivate) icon->OnActivate();
}

void XEmbedIcon::popup_menu_cb(GtkStatusIcon*, guint, guint, gpointer self) {
    auto* icon = static_cast<XEmbedIcon*>(self);
    if (icon->OnPopupMenu) icon->OnPopupMenu();
}

gboolean XEmbedIcon::size_changed_cb(GtkStatusIcon*, gint size, gpointer self) {
    static_cast<XEmbedIcon*>(self)->ShowPictureFor(size);
    // TRUE tells GTK that the picture already suits the new size; otherwise GTK scales it.
    return TRUE;
}

void XEmbedIcon::embedded_cb(GObject*, GParamSpec*, gpointer self) {
    auto* icon = static_cast<XEmbedIcon*>(self);
    if (icon->OnEmbeddedChanged)
        icon->OnEmbeddedChanged(gtk_status_icon_is_embedded(icon->icon_.get()));
}

G_GNUC_END_IGNORE_DEPRECATIONS

}  // namespace platform::gtk
