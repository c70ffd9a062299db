#pragma once

#include <functional>
#include <string>

#include "browser/navigation/own_addresses.h"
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

    // What the program keeps to itself: its own address; the control has no schemes of the
    // program's.
    navigation::OwnAddresses Own() const { return {.programScheme = programScheme, .schemes = {}}; }
};

}  // namespace browser::win32
