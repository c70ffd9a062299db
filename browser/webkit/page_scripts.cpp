#include "browser/webkit/page_scripts.h"

#include <gio/gio.h>

#include "glib/gobject_ptr.h"

// Made by glib-compile-resources from the script files. Asking it for the resource by name
// also keeps its object in the program, which registers the resource when the program starts.
extern "C" GResource* tessarin_page_scripts_get_resource(void);

namespace browser::webkit {

std::string PageScriptText(const char* fileName) {
    const std::string path = std::string("/org/tessarin/browser/") + fileName;
    glib::GOwnedPtr<GBytes, g_bytes_unref> bytes(g_resource_lookup_data(
        tessarin_page_scripts_get_resource(), path.c_str(), G_RESOURCE_LOOKUP_FLAGS_NONE, nullptr));
    // The scripts are part of the program: one that is missing is a broken build.
    if (!bytes) g_error("page script %s is not compiled into the program", path.c_str());
    gsize size = 0;
    const auto* data = static_cast<const char*>(g_bytes_get_data(bytes.get(), &size));
    return std::string(data, size);
}

}  // namespace browser::webkit
