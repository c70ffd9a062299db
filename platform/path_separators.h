#pragma once

#include <string_view>

namespace platform {

// The characters that part a file path on this system, the program's own path among them.
std::string_view PathSeparators();

}  // namespace platform
