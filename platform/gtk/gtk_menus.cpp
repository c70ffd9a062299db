#include "platform/gtk/gtk_menus.h"

#include "platform/gtk/gtk_controls.h"

namespace platform::gtk {

GtkMenuItemControl::GtkMenuItemControl(GtkMenuShell* menu, const std::string& caption,
                                       const std::string& shortcut)
    : item_(gtk_menu_item_new()), label_(gtk_accel_label_new(caption.c_str())) {
    gtk_label_set_xalign(GTK_LABEL(label_), 0.0f);
    // The shortcut is only shown: the keys act through the message filter.
    guint key = 0;
    GdkModifierType modifiers = GdkModifierType(0);
    if (!shortcut.empty()) gtk_accelerator_parse(shortcut.c_str(), &key, &modifiers);
    if (key) gtk_accel_label_set_accel(GTK_ACCEL_LABEL(label_), key, modifiers);
    gtk_container_add(GTK_CONTAINER(item_), label_);
    gtk_widget_show_all(item_);
    gtk_menu_shell_append(menu, item_);
    g_signal_connect(item_, "activate", G_CALLBACK(activate_cb), this);
}

void GtkMenuItemControl::SetCaption(const std::string& caption) {
    gtk_label_set_text(GTK_LABEL(label_), caption.c_str());
}

std::string GtkMenuItemControl::Caption() const {
    return gtk_label_get_text(GTK_LABEL(label_));
}

void GtkMenuItemControl::SetVisible(bool visible) {
    gtk_widget_set_visible(item_, visible);
}

bool GtkMenuItemControl::Visible() const {
    return gtk_widget_get_visible(item_);
}

void GtkMenuItemControl::activate_cb(GtkMenuItem*, gpointer self) {
    auto* item = static_cast<GtkMenuItemControl*>(self);
    if (item->OnClick) item->OnClick();
}

GtkPopupMenu::GtkPopupMenu() : menu_(GRef<GtkWidget>::Share(gtk_menu_new())) {}

GtkPopupMenu::~GtkPopupMenu() {
    gtk_widget_destroy(menu_.get());
}

MenuItem& GtkPopupMenu::AddItem(const std::string& caption, const std::string& shortcut) {
    items_.push_back(
        std::make_unique<GtkMenuItemControl>(GTK_MENU_SHELL(menu_.get()), caption, shortcut));
    return *items_.back();
}

void GtkPopupMenu::Popup(Point screen) {
    GdkWindow* root = gdk_get_default_root_window();
    const GdkRectangle at{screen.x, screen.y, 1, 1};
    gtk_menu_popup_at_rect(GTK_MENU(menu_.get()), root, &at, GDK_GRAVITY_NORTH_WEST,
                           GDK_GRAVITY_NORTH_WEST, nullptr);
}

void GtkPopupMenu::PopupAtPointer() {
    gtk_menu_popup_at_pointer(GTK_MENU(menu_.get()), nullptr);
}

// GtkStatusIcon is the XEmbed tray; GTK 3 marks it deprecated but still ships it.
G_GNUC_BEGIN_IGNORE_DEPRECATIONS

GtkTrayIcon::GtkTrayIcon() : icon_(G_OBJECT(gtk_status_icon_new())) {
    gtk_status_icon_set_visible(GTK_STATUS_ICON(icon_), FALSE);
    g_signal_connect(icon_, "activate", G_CALLBACK(activate_cb), this);
    g_signal_connect(icon_, "popup-menu", G_CALLBACK(popup_menu_cb), this);
}

GtkTrayIcon::~GtkTrayIcon() {
    g_signal_handlers_disconnect_by_data(icon_, this);
    g_object_unref(icon_);
}

void GtkTrayIcon::SetIcon(const Bitmap& icon) {
    if (GdkPixbuf* pixbuf = PixbufOf(icon))
        gtk_status_icon_set_from_pixbuf(GTK_STATUS_ICON(icon_), pixbuf);
}

void GtkTrayIcon::SetHint(const std::string& hint) {
    gtk_status_icon_set_tooltip_text(GTK_STATUS_ICON(icon_), hint.c_str());
}

void GtkTrayIcon::SetVisible(bool visible) {
    gtk_status_icon_set_visible(GTK_STATUS_ICON(icon_), visible);
}

bool GtkTrayIcon::Visible() const {
    return gtk_status_icon_get_visible(GTK_STATUS_ICON(icon_));
}

G_GNUC_END_IGNORE_DEPRECATIONS

void GtkTrayIcon::activate_cb(GObject*, gpointer self) {
    auto* icon = static_cast<GtkTrayIcon*>(self);
    if (icon->OnClick) icon->OnClick();
}

void GtkTrayIcon::popup_menu_cb(GObject*, guint, guint, gpointer self) {
    auto* icon = static_cast<GtkTrayIcon*>(self);
    if (icon->menu_) icon->menu_->PopupAtPointer();
}

}  // namespace platform::gtk
