#include "platform/path_separators.h"

namespace platform {

std::string_view PathSeparators() {
    // Windows takes either slash between the parts of a path and writes '\' itself.
    return "/\\";
}

}  // namespace platform
