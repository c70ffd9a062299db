#pragma once

#include <gio/gio.h>
#include <gtk/gtk.h>

#include <string>

namespace platform::gtk {

// Shows a GTK menu to a desktop's panel over D-Bus, the way notification hosts expect a menu
// (com.canonical.dbusmenu): its items with their captions and visibility, updated when they
// change, and a click on an item activates it. A flat menu of plain items is all the program
// has, so that is all this serves; a small exporter of our own is leaner than a library whose
// own menu model would mirror the GTK one.
class DBusMenu {
  public:
    DBusMenu(GDBusConnection* connection, const char* path, GtkMenuShell* menu);
    ~DBusMenu();
    DBusMenu(const DBusMenu&) = delete;
    DBusMenu& operator=(const DBusMenu&) = delete;

  private:
    static void method_cb(GDBusConnection*, const char* sender, const char* path,
                          const char* interface, const char* method, GVariant* parameters,
                          GDBusMethodInvocation* invocation, gpointer self);
    static GVariant* property_cb(GDBusConnection*, const char* sender, const char* path,
                                 const char* interface, const char* property, GError** error,
                                 gpointer self);
    static void changed_cb(GObject*, GParamSpec*, gpointer self);

    // The menu's items, in order; an item's id is its place, counted from 1 (0 is the menu).
    GtkWidget* ItemById(int id) const;
    GVariant* ItemProperties(int id) const;
    GVariant* Layout() const;

    GDBusConnection* connection_;  // the item's, which outlives the menu
    GtkMenuShell* menu_;           // the popup menu's, which outlives the item
    std::string path_;
    guint registration_ = 0;
    guint revision_ = 1;
};

}  // namespace platform::gtk
