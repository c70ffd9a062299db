/*
 * Puts the portable menu interfaces on top of GtkMenu. The popup owns both the menu widget and the
 * item controls, and AddItem returns a plain reference, so an item must not be used after its
 * popup is gone.
 */
#pragma once

#include <gtk/gtk.h>

#include <memory>
#include <vector>

#include "glib/gobject_ptr.h"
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
    // Not owned here: the menu holds the item and the item holds the label.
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
    GtkWidget* Widget() const { return menu_.get(); }

  private:
    glib::GRef<GtkWidget> menu_;
    std::vector<std::unique_ptr<GtkMenuItemControl>> items_;
};

}  // namespace platform::gtk
