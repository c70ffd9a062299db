#include "platform/gtk/display_loss.h"

#include <X11/Xlib.h>
#include <unistd.h>

#include <utility>

namespace platform::gtk {

namespace {

// Xlib keeps one handler for the whole process, so what it calls lives here as well.
std::function<void()>& BeforeExit() {
    static std::function<void()> beforeExit;
    return beforeExit;
}

XIOErrorHandler& ToolkitHandler() {
    static XIOErrorHandler handler = nullptr;
    return handler;
}

int display_lost_cb(Display* display) {
    // The action may touch the display again and land here a second time: it runs only once.
    if (auto action = std::exchange(BeforeExit(), nullptr)) action();
    if (const auto toolkit = ToolkitHandler()) return toolkit(display);
    _exit(1);
}

}  // namespace

void WhenDisplayLost(std::function<void()> beforeExit) {
    BeforeExit() = std::move(beforeExit);
    const XIOErrorHandler previous = XSetIOErrorHandler(display_lost_cb);
    if (previous != display_lost_cb) ToolkitHandler() = previous;
}

}  // namespace platform::gtk
