#pragma once

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gio/gio.h>
#include <gtk/gtk.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "glib/gobject_ptr.h"
#include "platform/gtk/tray/dbus_menu.h"

namespace platform::gtk {

// The program's own StatusNotifierItem: the notification icon that today's desktops (GNOME
// with its AppIndicator extension, KDE Plasma, Xfce, Cinnamon, MATE, Budgie, LXQt and the
// Wayland bars) show, spoken over the session bus. The item registers with the desktop's
// org.kde.StatusNotifierWatcher while it is shown; a left click on it is Activate, and its menu
// is exported for the host to draw (or popped up by the program when the host asks with
// ContextMenu).
class StatusNotifierItem {
  public:
    StatusNotifierItem();
    ~StatusNotifierItem();
    StatusNotifierItem(const StatusNotifierItem&) = delete;
    StatusNotifierItem& operator=(const StatusNotifierItem&) = delete;

    // The same picture in every size there is, smallest first.
    void SetPictures(std::vector<glib::GRef<GdkPixbuf>> pictures);
    void SetTitle(const std::string& title);
    void SetMenu(GtkMenuShell* menu);

    // Shown: the item is on the bus and registered with the watcher. Hidden: it has left.
    void SetShown(bool shown);

    // Whether a watcher with a host to show items is on the bus now.
    bool HostAvailable() const { return watcherPresent_ && hostRegistered_; }

    std::function<void()> OnActivate;
    std::function<void(int x, int y)> OnContextMenu;
    // The watcher or its host came or went.
    std::function<void()> OnHostChanged;

  private:
    static void bus_ready_cb(GObject*, GAsyncResult* result, gpointer self);
    static void watcher_appeared_cb(GDBusConnection*, const char*, const char*, gpointer self);
    static void watcher_vanished_cb(GDBusConnection*, const char*, gpointer self);
    static void watcher_signal_cb(GDBusConnection*, const char*, const char*, const char*,
                                  const char* signal, GVariant*, gpointer self);
    static void host_registered_cb(GObject*, GAsyncResult* result, gpointer self);
    static void name_acquired_cb(GDBusConnection*, const char* name, gpointer self);
    static void method_cb(GDBusConnection*, const char*, const char*, const char*,
                          const char* method, GVariant* parameters,
                          GDBusMethodInvocation* invocation, gpointer self);
    static GVariant* property_cb(GDBusConnection*, const char*, const char*, const char*,
                                 const char* property, GError**, gpointer self);

    void Connected(GDBusConnection* connection);
    void Publish();
    void Withdraw();
    void Register();
    void QueryHost();
    void SetHost(bool present, bool registered);
    GVariant* Pixmaps() const;
    void Emit(const char* signal, GVariant* parameters = nullptr);

    glib::GRef<GCancellable> cancellable_;
    glib::GRef<GDBusConnection> connection_;
    std::unique_ptr<DBusMenu> menu_;
    GtkMenuShell* menuShell_ = nullptr;
    std::vector<glib::GRef<GdkPixbuf>> pictures_;
    std::string title_;
    bool shown_ = false;
    bool watcherPresent_ = false;
    bool hostRegistered_ = false;
    guint registration_ = 0;
    guint watch_ = 0;
    guint hostSignals_ = 0;
    guint ownership_ = 0;
    // Each showing takes a bus name of its own, so a watcher never mixes up two of them.
    unsigned showing_ = 0;
    std::string busName_;
};

}  // namespace platform::gtk
