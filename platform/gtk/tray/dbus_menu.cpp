/*
 * Exports a GtkMenuShell as a com.canonical.dbusmenu object. The constructor registers the object
 * and listens to the items; calls from a host then read the live widgets through ItemById, so
 * there is no second copy of the menu to keep in step. A change of caption or visibility raises
 * the revision and emits LayoutUpdated, and clicks come back as Event or EventGroup. Ids are
 * positions and the handlers are connected once, so the items and their order have to stay the
 * same while a DBusMenu lives.
 */
#include "platform/gtk/tray/dbus_menu.h"

#include <string>
#include <utility>
#include <vector>

#include "platform/gtk/tray/dbus_introspection.h"

namespace platform::gtk {

namespace {

// GDBus checks incoming calls against this text before method_cb sees them, so the argument types
// here and the format strings there have to change together.
constexpr const char* MenuInterfaceXml = R"xml(<node>
  <interface name="com.canonical.dbusmenu">
    <property name="Version" type="u" access="read"/>
    <property name="TextDirection" type="s" access="read"/>
    <property name="Status" type="s" access="read"/>
    <property name="IconThemePath" type="as" access="read"/>
    <method name="GetLayout">
      <arg type="i" name="parentId" direction="in"/>
      <arg type="i" name="recursionDepth" direction="in"/>
      <arg type="as" name="propertyNames" direction="in"/>
      <arg type="u" name="revision" direction="out"/>
      <arg type="(ia{sv}av)" name="layout" direction="out"/>
    </method>
    <method name="GetGroupProperties">
      <arg type="ai" name="ids" direction="in"/>
      <arg type="as" name="propertyNames" direction="in"/>
      <arg type="a(ia{sv})" name="properties" direction="out"/>
    </method>
    <method name="GetProperty">
      <arg type="i" name="id" direction="in"/>
      <arg type="s" name="name" direction="in"/>
      <arg type="v" name="value" direction="out"/>
    </method>
    <method name="Event">
      <arg type="i" name="id" direction="in"/>
      <arg type="s" name="eventId" direction="in"/>
      <arg type="v" name="data" direction="in"/>
      <arg type="u" name="timestamp" direction="in"/>
    </method>
    <method name="EventGroup">
      <arg type="a(isvu)" name="events" direction="in"/>
      <arg type="ai" name="idErrors" direction="out"/>
    </method>
    <method name="AboutToShow">
      <arg type="i" name="id" direction="in"/>
      <arg type="b" name="needUpdate" direction="out"/>
    </method>
    <method name="AboutToShowGroup">
      <arg type="ai" name="ids" direction="in"/>
      <arg type="ai" name="updatesNeeded" direction="out"/>
      <arg type="ai" name="idErrors" direction="out"/>
    </method>
    <signal name="ItemsPropertiesUpdated">
      <arg type="a(ia{sv})" name="updatedProps"/>
      <arg type="a(ias)" name="removedProps"/>
    </signal>
    <signal name="LayoutUpdated">
      <arg type="u" name="revision"/>
      <arg type="i" name="parent"/>
    </signal>
    <signal name="ItemActivationRequested">
      <arg type="i" name="id"/>
      <arg type="u" name="timestamp"/>
    </signal>
  </interface>
</node>)xml";

// The caption as a menu host reads it: an underscore marks a mnemonic there, so a real one is
// doubled.
std::string HostLabel(const char* caption) {
    // A null caption gives an empty label. "a_b" becomes "a__b", which a host draws as a_b again.
    std::string label;
    for (const char* c = caption; c && *c; ++c) {
        if (*c == '_') label += '_';
        label += *c;
    }
    return label;
}

// GTK_IS_LABEL is false for null, so an item without a child gets an empty caption, as does one
// whose child is not a label. The text comes without GTK's own mnemonic marks, so the underscores
// left in it are real ones.
const char* CaptionOf(GtkWidget* item) {
    GtkWidget* child = gtk_bin_get_child(GTK_BIN(item));
    return GTK_IS_LABEL(child) ? gtk_label_get_text(GTK_LABEL(child)) : "";
}

}  // namespace

DBusMenu::DBusMenu(GDBusConnection* connection, const char* path, GtkMenuShell* menu)
    : connection_(connection), menu_(menu), path_(path) {
    // The setter is null because the XML declares only read-only properties.
    static const GDBusInterfaceVTable vtable = {method_cb, property_cb, nullptr, {}};
    // A failed registration gives 0, and the destructor then has nothing to unregister.
    registration_ = g_dbus_connection_register_object(
        connection_, path, InterfaceInfo(MenuInterfaceXml), &vtable, this, nullptr, nullptr);
    // Captions change when the game opens (some channels have their own).
    for (int id = 1; GtkWidget* item = ItemById(id); ++id) {
        g_signal_connect(item, "notify::visible", G_CALLBACK(changed_cb), this);
        // The caption is a property of the child label, not of the item, so it needs a handler of
        // its own.
        if (GtkWidget* label = gtk_bin_get_child(GTK_BIN(item)))
            g_signal_connect(label, "notify::label", G_CALLBACK(changed_cb), this);
    }
}

DBusMenu::~DBusMenu() {
    // The widgets live longer than this object. A handler left behind would call changed_cb with a
    // dangling pointer at the next change of caption or visibility.
    for (int id = 1; GtkWidget* item = ItemById(id); ++id) {
        g_signal_handlers_disconnect_by_data(item, this);
        if (GtkWidget* label = gtk_bin_get_child(GTK_BIN(item)))
            g_signal_handlers_disconnect_by_data(label, this);
    }
    if (registration_) g_dbus_connection_unregister_object(connection_, registration_);
}

GtkWidget* DBusMenu::ItemById(int id) const {
    // Ids can come from a host, so those below 1 are refused before the cast to unsigned. Id 1 is
    // list place 0; an id past the end gives null, which is also what ends the loops that count
    // ids upwards.
    if (id < 1) return nullptr;
    GList* children = gtk_container_get_children(GTK_CONTAINER(menu_));
    auto* item = static_cast<GtkWidget*>(g_list_nth_data(children, static_cast<guint>(id - 1)));
    // Only the list is the caller's to free; the widgets in it belong to the menu.
    g_list_free(children);
    return item;
}

GVariant* DBusMenu::ItemProperties(int id) const {
    // The result is a floating a{sv}. An unknown id gives an empty dictionary, not null, so
    // GetProperty finds nothing in it and answers with an error.
    GVariantBuilder properties;
    g_variant_builder_init(&properties, G_VARIANT_TYPE("a{sv}"));
    if (id == 0) {
        g_variant_builder_add(&properties, "{sv}", "children-display",
                              g_variant_new_string("submenu"));
    } else if (GtkWidget* item = ItemById(id)) {
        g_variant_builder_add(&properties, "{sv}", "label",
                              g_variant_new_string(HostLabel(CaptionOf(item)).c_str()));
        g_variant_builder_add(&properties, "{sv}", "visible",
                              g_variant_new_boolean(gtk_widget_get_visible(item)));
        g_variant_builder_add(&properties, "{sv}", "enabled",
                              g_variant_new_boolean(gtk_widget_get_sensitive(item)));
    }
    return g_variant_builder_end(&properties);
}

GVariant* DBusMenu::Layout() const {
    // For two items the answer is (revision, (0, root properties, [item 1, item 2])). Each item is
    // a variant holding its id, its properties and an empty array, since no item has children of
    // its own.
    GVariantBuilder children;
    g_variant_builder_init(&children, G_VARIANT_TYPE("av"));
    for (int id = 1; ItemById(id); ++id) {
        GVariant* child = g_variant_new("(i@a{sv}@av)", id, ItemProperties(id),
                                        g_variant_new_array(G_VARIANT_TYPE_VARIANT, nullptr, 0));
        g_variant_builder_add(&children, "v", child);
    }
    return g_variant_new("(u(i@a{sv}av))", revision_, 0, ItemProperties(0), &children);
}

// Each path answers the invocation exactly once. The lists of property names in the requests are
// not looked at: a host gets the full set and picks what it wants.
void DBusMenu::method_cb(GDBusConnection*, const char*, const char*, const char*,
                         const char* method, GVariant* parameters,
                         GDBusMethodInvocation* invocation, gpointer self) {
    auto* menu = static_cast<DBusMenu*>(self);
    const std::string name = method;
    if (name == "GetLayout") {
        // The menu is flat: every depth gets the same answer.
        g_dbus_method_invocation_return_value(invocation, menu->Layout());
    } else if (name == "GetGroupProperties") {
        GVariantIter* ids = nullptr;
        g_variant_get(parameters, "(ai@as)", &ids, nullptr);
        GVariantBuilder answer;
        g_variant_builder_init(&answer, G_VARIANT_TYPE("a(ia{sv})"));
        gint32 id = 0;
        while (g_variant_iter_next(ids, "i", &id)) {
            // Id 0 needs its own test because ItemById knows only the items. Unknown ids are left
            // out of the answer instead of failing the whole call.
            if (id == 0 || menu->ItemById(id))
                g_variant_builder_add(&answer, "(i@a{sv})", id, menu->ItemProperties(id));
        }
        g_variant_iter_free(ids);
        g_dbus_method_invocation_return_value(invocation, g_variant_new("(a(ia{sv}))", &answer));
    } else if (name == "GetProperty") {
        gint32 id = 0;
        const char* property = nullptr;
        g_variant_get(parameters, "(i&s)", &id, &property);
        GVariant* all = menu->ItemProperties(id);
        GVariant* value = g_variant_lookup_value(all, property, nullptr);
        // The dictionary is still floating, so it is sunk and then released. The value found in it
        // has its own reference and stays valid.
        g_variant_unref(g_variant_ref_sink(all));
        if (!value) {
            g_dbus_method_invocation_return_dbus_error(invocation, "com.canonical.dbusmenu.Error",
                                                       "no such item or property");
            return;
        }
        // The tuple takes its own reference to the value, so the one from the lookup is dropped
        // afterwards.
        g_dbus_method_invocation_return_value(invocation, g_variant_new("(v)", value));
        g_variant_unref(value);
    } else if (name == "Event" || name == "EventGroup") {
        // Answer first: what the item does may end the program.
        std::vector<std::pair<gint32, std::string>> events;
        // Returning the answer gives up the invocation, which holds the parameters that the event
        // names point into. The ids and names are therefore copied out first.
        if (name == "Event") {
            gint32 id = 0;
            const char* event = nullptr;
            g_variant_get(parameters, "(i&s@vu)", &id, &event, nullptr, nullptr);
            events.emplace_back(id, event);
            g_dbus_method_invocation_return_value(invocation, nullptr);
        } else {
            GVariantIter* iter = nullptr;
            g_variant_get(parameters, "(a(isvu))", &iter);
            gint32 id = 0;
            const char* event = nullptr;
            while (g_variant_iter_next(iter, "(i&s@vu)", &id, &event, nullptr, nullptr))
                events.emplace_back(id, event);
            g_variant_iter_free(iter);
            // A null builder stands for an empty array: no id is reported as failed, even one that
            // matches no item.
            g_dbus_method_invocation_return_value(invocation, g_variant_new("(ai)", nullptr));
        }
        for (const auto& [id, event] : events) {
            GtkWidget* item = menu->ItemById(id);
            // The host may be acting on an older layout, so the item is looked up and its state
            // checked at the moment of the click. Events other than "clicked" are ignored.
            if (item && event == "clicked" && gtk_widget_get_visible(item) &&
                gtk_widget_get_sensitive(item)) {
                gtk_menu_item_activate(GTK_MENU_ITEM(item));
            }
        }
    } else if (name == "AboutToShow") {
        // Layout changes are announced by LayoutUpdated as they happen, so there is nothing to
        // refresh just before the menu opens.
        g_dbus_method_invocation_return_value(invocation, g_variant_new("(b)", FALSE));
    } else if (name == "AboutToShowGroup") {
        g_dbus_method_invocation_return_value(invocation,
                                              g_variant_new("(aiai)", nullptr, nullptr));
    } else {
        g_dbus_method_invocation_return_dbus_error(
            invocation, "org.freedesktop.DBus.Error.UnknownMethod", method);
    }
}

// These values are constants for the four properties in the XML; none depends on the menu, so the
// instance pointer goes unused.
GVariant* DBusMenu::property_cb(GDBusConnection*, const char*, const char*, const char*,
                                const char* property, GError**, gpointer) {
    const std::string name = property;
    if (name == "Version") return g_variant_new_uint32(3);
    if (name == "TextDirection") return g_variant_new_string("ltr");
    if (name == "Status") return g_variant_new_string("normal");
    if (name == "IconThemePath") return g_variant_new_strv(nullptr, 0);
    return nullptr;
}

void DBusMenu::changed_cb(GObject*, GParamSpec*, gpointer self) {
    auto* menu = static_cast<DBusMenu*>(self);
    // The revision goes up before the signal is sent, so the signal carries the number that the
    // next Layout will return: the first change turns 1 into 2. Parent 0 marks the whole menu as
    // changed, whichever item or label it was, and the null destination sends the signal to every
    // listener.
    ++menu->revision_;
    g_dbus_connection_emit_signal(menu->connection_, nullptr, menu->path_.c_str(),
                                  "com.canonical.dbusmenu", "LayoutUpdated",
                                  g_variant_new("(ui)", menu->revision_, 0), nullptr);
}

}  // namespace platform::gtk
