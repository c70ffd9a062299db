#pragma once

#include <gtk/gtk.h>

#include <array>
#include <functional>

#include "glib/gobject_ptr.h"
#include "platform/application.h"
#include "platform/gtk/caret_blink_timeout.h"
#include "platform/gtk/held_input.h"

namespace platform::gtk {

// The application on GTK: the main loop, and a global event handler that turns input events
// into messages for the installed filter before GTK dispatches them.
class GtkPlatformApplication : public Application {
  public:
    // Whether the toolkit may draw with OpenGL: only where a GPU does the drawing.
    enum class ToolkitGl { Allowed, Off };

    // Opens the display. False when there is none to open.
    static bool OpenDisplay(ToolkitGl gl = ToolkitGl::Allowed);

    GtkPlatformApplication();
    ~GtkPlatformApplication() override;

    void SetMainForm(Form& form) override;
    Form* MainForm() const override { return mainForm_; }
    void SetMessageFilter(MessageFilter filter) override { filter_ = std::move(filter); }
    void Run() override;
    void Terminate() override;
    bool Terminated() const override { return terminated_; }
    void ShowException(const std::string& message) override;
    bool AskYesNo(WindowHandle owner, const std::string& title,
                  const std::string& question) override;
    bool DeliverToWindow(WindowHandle window, const Msg& msg) override;
    bool IsKeyDown(std::uintptr_t virtualKey) const override;
    bool IsChild(WindowHandle parent, WindowHandle child) const override;
    std::string ToAnsiText(const std::string& utf8) const override;
    std::string FromAnsiText(const std::string& ansi) const override;
    Rect WorkArea() const override;
    std::uint32_t TickCount() const override;
    std::unique_ptr<Subscription> StartTimer(std::uint32_t ms,
                                             std::function<void()> fired) override;
    std::unique_ptr<Subscription> WatchNetwork(std::function<void()> usable) override;

    // Offers a message to the filter; true when the filter dropped it. For input that reaches
    // the program other than as an event (an engine's context-menu request).
    bool FilterMessage(const Msg& msg, GdkModifierType state);

    // Input to the program's windows, which waits while a command holds it.
    HeldInput& Input() { return heldInput_; }

    // Calls `then` once, as soon as the main form's first frame has gone to the display (or a
    // second after the loop started, should the form never be drawn): what the program can
    // do after its window is on screen waits for it. Set before Run.
    void AfterFirstFrame(std::function<void()> then) { afterFirstFrame_ = std::move(then); }

  private:
    static void event_handler_cb(GdkEvent* event, gpointer self);
    static gboolean terminate_cb(gpointer self);
    static gboolean first_frame_drawn_cb(GtkWidget* widget, cairo_t*, gpointer self);
    static void first_frame_painted_cb(gpointer self, GdkFrameClock* clock);
    static gboolean after_first_frame_cb(gpointer self);
    static gboolean first_frame_late_cb(gpointer self);
    void WatchForFirstFrame();
    void RunAfterFirstFrame();
    bool FilterEvent(GdkEvent* event);

    Form* mainForm_ = nullptr;
    MessageFilter filter_;
    bool running_ = false;
    bool terminated_ = false;
    // The modifier state of the message being filtered.
    GdkModifierType filterState_ = GdkModifierType(0);
    bool filtering_ = false;
    // The event being filtered, and whether the filter already delivered it.
    GdkEvent* currentEvent_ = nullptr;
    bool delivered_ = false;
    // The watches for SIGTERM, SIGHUP and SIGINT; they call back into this object, so they go
    // with it.
    std::array<glib::SourceId, 3> signalWatches_;
    HeldInput heldInput_;
    CaretBlinkTimeout caretBlink_;
    std::function<void()> afterFirstFrame_;
    glib::SourceId firstFrameDeadline_;
};

}  // namespace platform::gtk
