/*
 * Builds popup menus whose rows are accelerator labels, so the caption and the shortcut text share
 * one widget. AddItem makes an item control, which appends its own widget to the menu and connects
 * itself to "activate"; choosing the row then runs the OnClick set at that moment, if there is
 * one.
 */
#include "platform/gtk/gtk_menus.h"

namespace platform::gtk {

GtkMenuItemControl::GtkMenuItemControl(GtkMenuShell* menu, const std::string& caption,
                                       const std::string& shortcut)
    : item_(gtk_menu_item_new()), label_(gtk_accel_label_new(caption.c_str())) {
    gtk_label_set_xalign(GTK_LABEL(label_), 0.0f);
    // The shortcut is only shown: the keys act through the message filter.
    guint key = 0;
    // Key and modifiers stay zero for an empty shortcut and are zeroed by GTK for one it cannot
    // parse; the row then shows just its caption.
    GdkModifierType modifiers = GdkModifierType(0);
    if (!shortcut.empty()) gtk_accelerator_parse(shortcut.c_str(), &key, &modifiers);
    if (key) gtk_accel_label_set_accel(GTK_ACCEL_LABEL(label_), key, modifiers);
    gtk_container_add(GTK_CONTAINER(item_), label_);
    gtk_widget_show_all(item_);
    gtk_menu_shell_append(menu, item_);
    // The signal keeps a raw pointer to this object, so it must stay at one address while the
    // widget lives.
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

GtkPopupMenu::GtkPopupMenu() : menu_(glib::GRef<GtkWidget>::Share(gtk_menu_new())) {}

GtkPopupMenu::~GtkPopupMenu() {
    // This runs before the members are destroyed, so the rows go while the item controls their
    // signals point to still exist.
    gtk_widget_destroy(menu_.get());
}

MenuItem& GtkPopupMenu::AddItem(const std::string& caption, const std::string& shortcut) {
    // Items are allocated one by one, so references handed out earlier stay valid when the vector
    // grows.
    items_.push_back(
        std::make_unique<GtkMenuItemControl>(GTK_MENU_SHELL(menu_.get()), caption, shortcut));
    return *items_.back();
}

void GtkPopupMenu::Popup(Point screen) {
    GdkWindow* root = gdk_get_default_root_window();
    // Matching north west corners put the menu's top left corner on the point: for (200, 150) it
    // opens right and down from there, unless GTK shifts it to fit the monitor.
    const GdkRectangle at{screen.x, screen.y, 1, 1};
    gtk_menu_popup_at_rect(GTK_MENU(menu_.get()), root, &at, GDK_GRAVITY_NORTH_WEST,
                           GDK_GRAVITY_NORTH_WEST, nullptr);
}

void GtkPopupMenu::PopupAtPointer() {
    gtk_menu_popup_at_pointer(GTK_MENU(menu_.get()), nullptr);
}

}  // namespace platform::gtk
