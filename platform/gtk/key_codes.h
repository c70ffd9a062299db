#pragma once

#include <cstdint>

namespace platform::gtk {

// The virtual-key code for a GDK key value; 0 for a key without one.
std::uintptr_t VirtualKeyFor(unsigned keyval);

}  // namespace platform::gtk
