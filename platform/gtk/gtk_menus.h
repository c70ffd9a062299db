#pragma once

#include <gtk/gtk.h>

#include <memory>
#include <vector>

#include "platform/gtk/gobject_ptr.h"
#include "platform/menus.h"

namespace platform::gtk {

class GtkMenuItemControl : public MenuItem {
  public:
    GtkMenuItemControl(GtkMenuShell* menu, const std::string& caption, const std::string& shortcut);
    void SetCaption(const std::string& caption) override;
    std::string Caption() const override;
    void SetVisible(bool visible) override;
    bool Visible() const override;

  private:
    static void activate_cb(GtkMenuItem*, gpointer self);
    GtkWidget* item_;
    GtkWidget* label_;
};

class GtkPopupMenu : public PopupMenu {
  public:
    GtkPopupMenu();
    ~GtkPopupMenu() override;
    MenuItem& AddItem(const std::string& caption, const std::string& shortcut) override;
    void Popup(Point screen) override;
    // Opens the menu at the pointer, for the press or release being handled.
    void PopupAtPointer();

  private:
    GRef<GtkWidget> menu_;
    std::vector<std::unique_ptr<GtkMenuItemControl>> items_;
};

// A notification-area icon on desktops with an XEmbed tray.
// FIXME: desktops that only host StatusNotifierItem icons do not show it yet.
class GtkTrayIcon : public TrayIcon {
  public:
    GtkTrayIcon();
    ~GtkTrayIcon() override;
    void SetIcon(const Bitmap& icon) override;
    void SetHint(const std::string& hint) override;
    void SetVisible(bool visible) override;
    bool Visible() const override;
    void SetPopupMenu(PopupMenu* menu) override { menu_ = dynamic_cast<GtkPopupMenu*>(menu); }

  private:
    static void activate_cb(GObject*, gpointer self);
    static void popup_menu_cb(GObject*, guint, guint, gpointer self);
    GObject* icon_;
    GtkPopupMenu* menu_ = nullptr;
};

}  // namespace platform::gtk
