#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/geometry.h"
#include "platform/message.h"

namespace platform {

class Form;

// Called for every queued input message before it is dispatched; setting handled drops it.
using MessageFilter = std::function<void(const Msg& msg, bool& handled)>;

class Application {
  public:
    virtual ~Application() = default;

    // The first form made becomes the main form: it owns the taskbar entry, the loop shows
    // it, and closing it ends the application.
    virtual void SetMainForm(Form& form) = 0;
    virtual Form* MainForm() const = 0;

    virtual void SetMessageFilter(MessageFilter filter) = 0;

    // Shows the main form and runs the message loop until Terminate.
    virtual void Run() = 0;
    virtual void Terminate() = 0;
    virtual bool Terminated() const = 0;

    // The standard error box, for an exception that escapes start-up.
    virtual void ShowException(const std::string& message) = 0;

    // Whether the key is down at the time of the message being filtered.
    virtual bool IsKeyDown(std::uintptr_t virtualKey) const = 0;
    // Whether child lies inside parent, at any depth; a window is not inside itself.
    virtual bool IsChild(WindowHandle parent, WindowHandle child) const = 0;

    // The primary monitor's work area.
    virtual Rect WorkArea() const = 0;
    // Monotonic milliseconds, wrapping as unsigned 32-bit.
    virtual std::uint32_t TickCount() const = 0;
};

}  // namespace platform
