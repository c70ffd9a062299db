#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/geometry.h"
#include "platform/message.h"

namespace platform {

class Form;

// Called for every queued input message before it is dispatched; setting handled drops it.
using MessageFilter = std::function<void(const Msg& msg, bool& handled)>;

// A timer or a watch that calls back from the loop for as long as it is kept: dropping it
// cancels what has not happened yet.
class Subscription {
  public:
    virtual ~Subscription() = default;
};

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
    // A question with Yes and No; true for Yes. The question belongs to `owner`, a form's window,
    // which takes no input while it is asked: a second click on the form's close box cannot ask
    // it twice.
    virtual bool AskYesNo(WindowHandle owner, const std::string& title,
                          const std::string& question) = 0;

    // Delivers the message being filtered to `window` at once when it is aimed at that window
    // or a window inside it, and says whether it did. A delivered message is not dispatched
    // again, whatever the filter answers.
    virtual bool DeliverToWindow(WindowHandle window, const Msg& msg) = 0;

    // Whether the key is down at the time of the message being filtered.
    virtual bool IsKeyDown(std::uintptr_t virtualKey) const = 0;
    // Whether child lies inside parent, at any depth; a window is not inside itself.
    virtual bool IsChild(WindowHandle parent, WindowHandle child) const = 0;

    // Text in the system's 8-bit character set and back; what the set lacks becomes its
    // replacement character.
    virtual std::string ToAnsiText(const std::string& utf8) const = 0;
    virtual std::string FromAnsiText(const std::string& ansi) const = 0;

    // The primary monitor's work area.
    virtual Rect WorkArea() const = 0;
    // Monotonic milliseconds, wrapping as unsigned 32-bit.
    virtual std::uint32_t TickCount() const = 0;

    // Calls `fired` once, from the loop, `ms` milliseconds from now.
    virtual std::unique_ptr<Subscription> StartTimer(std::uint32_t ms,
                                                     std::function<void()> fired) = 0;
    // Calls `usable` from the loop whenever the machine's network has changed and can reach
    // beyond the machine again: a link or a route came up.
    virtual std::unique_ptr<Subscription> WatchNetwork(std::function<void()> usable) = 0;
};

}  // namespace platform
