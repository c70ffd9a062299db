/*
 * Offers the icon on the session bus as an org.kde.StatusNotifierItem and keeps it in step with
 * the watcher. The constructor asks for the bus, and Connected then registers the object and
 * starts watching for the watcher. News of the watcher and its hosts ends in SetHost, which, like
 * SetShown, chooses between Publish and Withdraw. Publish asks for a bus name, and once that is
 * acquired Register hands it to the watcher. Setters store their values at any time, and
 * property_cb reads them when a host asks.
 */
#include "platform/gtk/tray/status_notifier_item.h"

#include <unistd.h>

#include "platform/gtk/tray/dbus_introspection.h"

namespace platform::gtk {

namespace {

constexpr const char* ItemPath = "/StatusNotifierItem";
constexpr const char* MenuPath = "/MenuBar";
constexpr const char* ItemInterface = "org.kde.StatusNotifierItem";
constexpr const char* WatcherName = "org.kde.StatusNotifierWatcher";
constexpr const char* WatcherPath = "/StatusNotifierWatcher";

// The types here bind the code below: property_cb must return a value of the type declared for
// each property, and method_cb unpacks arguments by these signatures.
constexpr const char* ItemInterfaceXml = R"xml(<node>
  <interface name="org.kde.StatusNotifierItem">
    <property name="Category" type="s" access="read"/>
    <property name="Id" type="s" access="read"/>
    <property name="Title" type="s" access="read"/>
    <property name="Status" type="s" access="read"/>
    <property name="WindowId" type="i" access="read"/>
    <property name="IconThemePath" type="s" access="read"/>
    <property name="IconName" type="s" access="read"/>
    <property name="IconPixmap" type="a(iiay)" access="read"/>
    <property name="OverlayIconName" type="s" access="read"/>
    <property name="OverlayIconPixmap" type="a(iiay)" access="read"/>
    <property name="AttentionIconName" type="s" access="read"/>
    <property name="AttentionIconPixmap" type="a(iiay)" access="read"/>
    <property name="AttentionMovieName" type="s" access="read"/>
    <property name="ToolTip" type="(sa(iiay)ss)" access="read"/>
    <property name="ItemIsMenu" type="b" access="read"/>
    <property name="Menu" type="o" access="read"/>
    <method name="ContextMenu">
      <arg name="x" type="i" direction="in"/>
      <arg name="y" type="i" direction="in"/>
    </method>
    <method name="Activate">
      <arg name="x" type="i" direction="in"/>
      <arg name="y" type="i" direction="in"/>
    </method>
    <method name="SecondaryActivate">
      <arg name="x" type="i" direction="in"/>
      <arg name="y" type="i" direction="in"/>
    </method>
    <method name="Scroll">
      <arg name="delta" type="i" direction="in"/>
      <arg name="orientation" type="s" direction="in"/>
    </method>
    <signal name="NewTitle"/>
    <signal name="NewIcon"/>
    <signal name="NewAttentionIcon"/>
    <signal name="NewOverlayIcon"/>
    <signal name="NewToolTip"/>
    <signal name="NewStatus">
      <arg name="status" type="s"/>
    </signal>
  </interface>
</node>)xml";

// A picture as the item's pixmaps carry it: width, height and ARGB32 pixels in network byte
// order, row after row.
GVariant* ArgbPixmap(GdkPixbuf* pixbuf) {
    const int width = gdk_pixbuf_get_width(pixbuf);
    const int height = gdk_pixbuf_get_height(pixbuf);
    const int channels = gdk_pixbuf_get_n_channels(pixbuf);
    const bool alpha = gdk_pixbuf_get_has_alpha(pixbuf);
    // A row may be padded, so rows are found by the stride, not by width times channels. With 3
    // channels and a stride of 12, pixel (1, 1) starts at byte 12 + 3 = 15.
    const int stride = gdk_pixbuf_get_rowstride(pixbuf);
    const guchar* pixels = gdk_pixbuf_read_pixels(pixbuf);
    GVariantBuilder bytes;
    g_variant_builder_init(&bytes, G_VARIANT_TYPE("ay"));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const guchar* p = pixels + y * stride + x * channels;
            // GdkPixbuf keeps the bytes as R, G, B and then A, so alpha only has to move to the
            // front: 10 20 30 40 becomes 40 10 20 30. A picture without alpha is sent as opaque.
            // Writing single bytes gives the same order on every machine.
            g_variant_builder_add(&bytes, "y", alpha ? p[3] : guchar{0xFF});
            g_variant_builder_add(&bytes, "y", p[0]);
            g_variant_builder_add(&bytes, "y", p[1]);
            g_variant_builder_add(&bytes, "y", p[2]);
        }
    }
    return g_variant_new("(iiay)", width, height, &bytes);
}

}  // namespace

StatusNotifierItem::StatusNotifierItem()
    : cancellable_(glib::GRef<GCancellable>::Adopt(g_cancellable_new())) {
    // A desktop without a session bus simply has no such host: the icon falls back to XEmbed.
    g_bus_get(G_BUS_TYPE_SESSION, cancellable_.get(), bus_ready_cb, this);
}

StatusNotifierItem::~StatusNotifierItem() {
    // Cancelling comes first: a pending bus or host query then ends as cancelled, and its callback
    // leaves the destroyed item alone.
    g_cancellable_cancel(cancellable_.get());
    if (ownership_) g_bus_unown_name(ownership_);
    if (watch_) g_bus_unwatch_name(watch_);
    // The menu unregisters itself through the connection, so it goes while the connection is still
    // held.
    menu_.reset();
    if (connection_) {
        // An id of 0 means that the step never took place or failed, so there is nothing to undo.
        if (hostSignals_) g_dbus_connection_signal_unsubscribe(connection_.get(), hostSignals_);
        if (registration_) g_dbus_connection_unregister_object(connection_.get(), registration_);
    }
}

void StatusNotifierItem::bus_ready_cb(GObject*, GAsyncResult* result, gpointer self) {
    // On failure the item is not touched, since a cancelled call reports back after the destructor
    // has run.
    GError* error = nullptr;
    GDBusConnection* connection = g_bus_get_finish(result, &error);
    if (!connection) {
        // Cancelled: the item is gone. Otherwise there is no bus, and never a watcher.
        const bool cancelled = g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED);
        if (!cancelled) g_debug("tray: no session bus: %s", error->message);
        g_error_free(error);
        return;
    }
    static_cast<StatusNotifierItem*>(self)->Connected(connection);
}

void StatusNotifierItem::Connected(GDBusConnection* connection) {
    // The finish call hands over a reference, which is adopted without taking another.
    connection_ = glib::GRef<GDBusConnection>::Adopt(connection);
    static const GDBusInterfaceVTable vtable = {method_cb, property_cb, nullptr, {}};
    // The object is registered before the watch below starts, so it can already answer when a
    // watcher hears of the item and hosts read its properties.
    registration_ = g_dbus_connection_register_object(
        connection, ItemPath, InterfaceInfo(ItemInterfaceXml), &vtable, this, nullptr, nullptr);
    // A menu set before the bus was ready was only remembered; it is exported now.
    if (menuShell_) menu_ = std::make_unique<DBusMenu>(connection, MenuPath, menuShell_);
    // The null member name subscribes to all signals of the watcher's interface; watcher_signal_cb
    // picks out the two that matter.
    hostSignals_ = g_dbus_connection_signal_subscribe(
        connection, WatcherName, WatcherName, nullptr, WatcherPath, nullptr,
        G_DBUS_SIGNAL_FLAGS_NONE, watcher_signal_cb, this, nullptr);
    // GDBus calls one of the two handlers soon after this, whether or not a watcher is there, so
    // the starting state arrives the same way as later changes.
    watch_ =
        g_bus_watch_name_on_connection(connection, WatcherName, G_BUS_NAME_WATCHER_FLAGS_NONE,
                                       watcher_appeared_cb, watcher_vanished_cb, this, nullptr);
}

void StatusNotifierItem::SetPictures(std::vector<glib::GRef<GdkPixbuf>> pictures) {
    pictures_ = std::move(pictures);
    // The signal carries no picture. It tells hosts to read IconPixmap again, which is built from
    // the pictures just stored.
    Emit("NewIcon");
}

void StatusNotifierItem::SetTitle(const std::string& title) {
    title_ = title;
    Emit("NewTitle");
    // The tooltip is made from the title as well, so both have changed.
    Emit("NewToolTip");
}

void StatusNotifierItem::SetMenu(GtkMenuShell* menu) {
    menuShell_ = menu;
    // The old menu has to leave MenuPath before the new one is created, because the same interface
    // cannot be registered twice on one path.
    menu_.reset();
    if (connection_ && menu) menu_ = std::make_unique<DBusMenu>(connection_.get(), MenuPath, menu);
}

void StatusNotifierItem::SetShown(bool shown) {
    if (shown == shown_) return;
    shown_ = shown;
    // Without a host the wish is only remembered in shown_; SetHost publishes the item once a host
    // is there.
    if (shown && HostAvailable())
        Publish();
    else
        Withdraw();
}

void StatusNotifierItem::Publish() {
    if (!connection_ || ownership_) return;
    // Counting the showings gives each one a new name. With process id 4321 and showing_ at 1
    // before the call, the name ends in "-4321-2".
    busName_ =
        "org.kde.StatusNotifierItem-" + std::to_string(getpid()) + "-" + std::to_string(++showing_);
    // The name is not ours yet when this returns. Registration waits for name_acquired_cb, as the
    // watcher is given this name to find the item by.
    ownership_ = g_bus_own_name_on_connection(connection_.get(), busName_.c_str(),
                                              G_BUS_NAME_OWNER_FLAGS_DO_NOT_QUEUE, name_acquired_cb,
                                              nullptr, this, nullptr);
}

void StatusNotifierItem::Withdraw() {
    // Leaving the bus name is what tells the watcher, and through it every host, that the item
    // is gone.
    if (ownership_) g_bus_unown_name(std::exchange(ownership_, 0));
}

void StatusNotifierItem::name_acquired_cb(GDBusConnection*, const char*, gpointer self) {
    static_cast<StatusNotifierItem*>(self)->Register();
}

void StatusNotifierItem::Register() {
    // Withdraw may have run since the name was asked for, and then there is nothing to register.
    if (!connection_ || !ownership_) return;
    // No callback is given, so a failed registration goes unnoticed here.
    g_dbus_connection_call(connection_.get(), WatcherName, WatcherPath, WatcherName,
                           "RegisterStatusNotifierItem", g_variant_new("(s)", busName_.c_str()),
                           nullptr, G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr, nullptr);
}

void StatusNotifierItem::watcher_appeared_cb(GDBusConnection*, const char*, const char*,
                                             gpointer self) {
    auto* item = static_cast<StatusNotifierItem*>(self);
    // Most watchers come with their host; the property says for sure, a moment later.
    item->SetHost(true, true);
    item->QueryHost();
}

void StatusNotifierItem::watcher_vanished_cb(GDBusConnection*, const char*, gpointer self) {
    // Without a watcher there can be no registered host, so both flags fall together.
    static_cast<StatusNotifierItem*>(self)->SetHost(false, false);
}

void StatusNotifierItem::watcher_signal_cb(GDBusConnection*, const char*, const char*, const char*,
                                           const char* signal, GVariant*, gpointer self) {
    auto* item = static_cast<StatusNotifierItem*>(self);
    const std::string name = signal;
    // A new host settles the matter, but one that leaves may not have been the last, so the
    // watcher is asked again. The presence flag is passed on unchanged because these signals say
    // nothing about it.
    if (name == "StatusNotifierHostRegistered") item->SetHost(item->watcherPresent_, true);
    if (name == "StatusNotifierHostUnregistered") item->QueryHost();
}

void StatusNotifierItem::QueryHost() {
    // This needs the connection, which is there because only callbacks set up in Connected call
    // it. The expected type makes GDBus turn a reply of another shape into an error, so the
    // callback can unpack "(v)" directly.
    g_dbus_connection_call(
        connection_.get(), WatcherName, WatcherPath, "org.freedesktop.DBus.Properties", "Get",
        g_variant_new("(ss)", WatcherName, "IsStatusNotifierHostRegistered"), G_VARIANT_TYPE("(v)"),
        G_DBUS_CALL_FLAGS_NONE, -1, cancellable_.get(), host_registered_cb, this);
}

void StatusNotifierItem::host_registered_cb(GObject* connection, GAsyncResult* result,
                                            gpointer self) {
    GError* error = nullptr;
    GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(connection), result, &error);
    // After a cancelled call the item no longer exists, so it is used only for other errors. If
    // the watcher has left in the meantime, both flags become false.
    if (!reply) {
        // A watcher that does not say is taken at its word that it has a host.
        const bool cancelled = g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED);
        g_error_free(error);
        if (!cancelled) {
            auto* item = static_cast<StatusNotifierItem*>(self);
            item->SetHost(item->watcherPresent_, item->watcherPresent_);
        }
        return;
    }
    GVariant* value = nullptr;
    g_variant_get(reply, "(v)", &value);
    // An answer that is not a boolean counts as a yes, in line with a watcher that gives no
    // answer.
    const bool registered =
        g_variant_is_of_type(value, G_VARIANT_TYPE_BOOLEAN) ? g_variant_get_boolean(value) : true;
    g_variant_unref(value);
    g_variant_unref(reply);
    auto* item = static_cast<StatusNotifierItem*>(self);
    item->SetHost(item->watcherPresent_, registered);
}

void StatusNotifierItem::SetHost(bool present, bool registered) {
    // Both comparisons need the old state, so they are made before the fields are overwritten.
    const bool before = HostAvailable();
    const bool watcherCame = present && !watcherPresent_;
    watcherPresent_ = present;
    hostRegistered_ = registered;
    // Losing the host gives up the name but keeps shown_, so the item can return by itself. With a
    // host there, Publish does nothing if a name is already owned, which makes repeated reports
    // harmless.
    if (!HostAvailable()) {
        Withdraw();
    } else if (shown_) {
        // A new watcher knows nothing of the items that were there before it.
        if (ownership_ && watcherCame)
            Register();
        else
            Publish();
    }
    // This comes last because the callback reads the new state: GtkTrayIcon places its icon from
    // it and may call SetShown, which publishes an item that was not shown before. Reports that
    // change nothing do not call it.
    if (before != HostAvailable() && OnHostChanged) OnHostChanged();
}

GVariant* StatusNotifierItem::Pixmaps() const {
    GVariantBuilder pixmaps;
    g_variant_builder_init(&pixmaps, G_VARIANT_TYPE("a(iiay)"));
    // The order of the pictures is kept, and no pictures give an empty array. The builder takes
    // over each floating pixmap.
    for (const auto& picture : pictures_)
        g_variant_builder_add_value(&pixmaps, ArgbPixmap(picture.get()));
    return g_variant_builder_end(&pixmaps);
}

void StatusNotifierItem::Emit(const char* signal, GVariant* parameters) {
    if (!connection_ || !ownership_) {
        // Sending the signal would consume the floating parameters. When nothing is sent they are
        // sunk and released here, or they would leak.
        if (parameters) g_variant_unref(g_variant_ref_sink(parameters));
        return;
    }
    g_dbus_connection_emit_signal(connection_.get(), nullptr, ItemPath, ItemInterface, signal,
                                  parameters, nullptr);
}

void StatusNotifierItem::method_cb(GDBusConnection*, const char*, const char*, const char*,
                                   const char* method, GVariant* parameters,
                                   GDBusMethodInvocation* invocation, gpointer self) {
    auto* item = static_cast<StatusNotifierItem*>(self);
    const std::string name = method;
    gint32 x = 0;
    gint32 y = 0;
    // The position is read before the answer, which gives up the invocation and the parameters
    // with it. Scroll has other argument types and is not unpacked.
    if (name == "Activate" || name == "ContextMenu" || name == "SecondaryActivate")
        g_variant_get(parameters, "(ii)", &x, &y);
    // Answer first: what the click does may end the program.
    g_dbus_method_invocation_return_value(invocation, nullptr);
    // SecondaryActivate and Scroll are answered but do nothing. The name is a local copy and is
    // tested first, so the item is not read again once OnActivate has returned.
    if (name == "Activate" && item->OnActivate) item->OnActivate();
    if (name == "ContextMenu" && item->OnContextMenu) item->OnContextMenu(x, y);
}

GVariant* StatusNotifierItem::property_cb(GDBusConnection*, const char*, const char*, const char*,
                                          const char* property, GError**, gpointer self) {
    auto* item = static_cast<StatusNotifierItem*>(self);
    const std::string name = property;
    if (name == "Category") return g_variant_new_string("ApplicationStatus");
    if (name == "Id") return g_variant_new_string("tessarin");
    if (name == "Title") return g_variant_new_string(item->title_.c_str());
    if (name == "Status") return g_variant_new_string("Active");
    if (name == "WindowId") return g_variant_new_int32(0);
    if (name == "IconPixmap") return item->Pixmaps();
    // An empty array has no elements to take its type from, so the type is given.
    if (name == "OverlayIconPixmap" || name == "AttentionIconPixmap")
        return g_variant_new_array(G_VARIANT_TYPE("(iiay)"), nullptr, 0);
    if (name == "ToolTip") {
        // The parts are icon name, pictures, title and text. The name and the text stay empty, so
        // a host shows the hint as the title.
        return g_variant_new("(s@a(iiay)ss)", "", item->Pixmaps(), item->title_.c_str(), "");
    }
    if (name == "ItemIsMenu") return g_variant_new_boolean(FALSE);
    // An object path cannot be empty, so an item without an exported menu gives a placeholder
    // path.
    if (name == "Menu") return g_variant_new_object_path(item->menu_ ? MenuPath : "/NO_DBUSMENU");
    // The names of themed icons: the item carries its pictures instead.
    return g_variant_new_string("");
}

}  // namespace platform::gtk
