/*
 * Parses introspection XML with GDBus and caches the result.
 */
#include "platform/gtk/tray/dbus_introspection.h"

#include <map>
#include <memory>

namespace platform::gtk {

namespace {

struct NodeInfoUnref {
    void operator()(GDBusNodeInfo* info) const { g_dbus_node_info_unref(info); }
};

}  // namespace

GDBusInterfaceInfo* InterfaceInfo(const char* xml) {
    // The key is the pointer, not the text. A failed parse leaves a null entry, which the next
    // call tries again.
    static std::map<const char*, std::unique_ptr<GDBusNodeInfo, NodeInfoUnref>> parsed;
    auto& node = parsed[xml];
    if (!node) node.reset(g_dbus_node_info_new_for_xml(xml, nullptr));
    return node && node->interfaces ? node->interfaces[0] : nullptr;
}

}  // namespace platform::gtk
