#pragma once

#include <string>
#include <string_view>

namespace core {

// The script a pop-up link runs in the launcher's page: it opens the address in a new window
// of its own ("_blank" every time, so each click opens another) with fixed window features.
std::string PopupScript(std::string_view address);

}  // namespace core
