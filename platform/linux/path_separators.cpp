#include "platform/path_separators.h"

namespace platform {

std::string_view PathSeparators() {
    // A backslash is an ordinary character of a file name here.
    return "/";
}

}  // namespace platform
