#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/message.h"

namespace browser::win32 {

// What the browsers need of the rest of the program.
struct BrowserServices {
    // Asks the program's message filter about a message that the control raises itself rather
    // than queues (its context menu, from the right button or the menu key); true when the
    // filter handled it. Without one every menu shows.
    std::function<bool(const platform::Msg&)> filterMessage;
    // The scheme of the program's own addresses ("client"). Marked addresses spell it from its
    // second letter on and may start with any character ("?lient://...").
    std::string programScheme;
};

// Whether `url` is an address of the program's own scheme, in the marked addresses' spelling.
inline bool IsProgramAddress(std::string_view url, std::string_view programScheme) {
    if (programScheme.size() < 2 || url.size() <= programScheme.size()) return false;
    return url.substr(1, programScheme.size() - 1) == programScheme.substr(1) &&
           url[programScheme.size()] == ':';
}

}  // namespace browser::win32
