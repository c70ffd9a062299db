#pragma once

#include <gio/gio.h>

namespace platform::gtk {

// The first interface of a D-Bus introspection text, parsed once and kept for the life of the
// program (the texts are constants).
GDBusInterfaceInfo* InterfaceInfo(const char* xml);

}  // namespace platform::gtk
