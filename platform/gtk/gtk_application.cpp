/*
 * Runs the GTK main loop for the program and puts a message filter in front of GTK's event
 * handling. A GDK event enters at event_handler_cb, is translated into a Msg and offered to the
 * filter, and goes on to GTK unless the filter handled it or delivered it itself through
 * DeliverToWindow. The event in hand and its modifier state are kept in members while the filter
 * runs, since the filter calls back into this class. OpenDisplay has to come before construction,
 * because GTK's initialization installs its own event handler.
 */
#include "platform/gtk/gtk_application.h"

#include <gdk/gdkkeysyms.h>
#include <glib-unix.h>

#include <array>
#include <csignal>
#include <cstddef>
#include <utility>

#include "glib/gobject_ptr.h"
#include "platform/controls.h"
#include "platform/gtk/key_codes.h"
#include "platform/gtk/loop_subscriptions.h"

namespace platform::gtk {

namespace {

// GDK's switch for its OpenGL, read when the display opens.
constexpr const char* ToolkitGlVariable = "GDK_GL";

// GTK stores the owning widget as the user data of each GdkWindow it creates; a window without one
// yields null.
GtkWidget* WidgetOfWindow(GdkWindow* window) {
    gpointer widget = nullptr;
    if (window) gdk_window_get_user_data(window, &widget);
    return GTK_IS_WIDGET(widget) ? GTK_WIDGET(widget) : nullptr;
}

// Keys go to the focused control of the window they were typed into.
GtkWidget* KeyTarget(GdkEventKey* event) {
    GtkWidget* widget = WidgetOfWindow(event->window);
    if (!widget) return nullptr;
    GtkWidget* toplevel = gtk_widget_get_toplevel(widget);
    if (GTK_IS_WINDOW(toplevel)) {
        if (GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(toplevel))) return focus;
    }
    return widget;
}

// Returns 0 where there is no message, as for a middle double click or a side button, and
// FilterMessage then skips the filter. GDK sends a plain press before its double-press event, so a
// double click gives two Down messages and then DblClk.
std::uint32_t ButtonMessage(const GdkEventButton* event) {
    using namespace platform::msg;
    const bool twice = event->type == GDK_2BUTTON_PRESS;
    const bool release = event->type == GDK_BUTTON_RELEASE;
    switch (event->button) {
        case GDK_BUTTON_PRIMARY:
            return release ? LButtonUp : twice ? LButtonDblClk : LButtonDown;
        case GDK_BUTTON_SECONDARY:
            return release ? RButtonUp : twice ? RButtonDblClk : RButtonDown;
        case GDK_BUTTON_MIDDLE:
            return release ? MButtonUp : twice ? 0 : MButtonDown;
        default:
            return 0;
    }
}

// The keys that ask for a context menu: the menu key and Shift+F10.
bool RequestsContextMenu(const GdkEventKey* event) {
    return event->keyval == GDK_KEY_Menu ||
           (event->keyval == GDK_KEY_F10 && (event->state & GDK_SHIFT_MASK));
}

}  // namespace

bool GtkPlatformApplication::OpenDisplay(ToolkitGl gl) {
    // The launcher places itself and cuts its outline, which only X11 lets a window do; on a
    // Wayland desktop that means its X server.
    gdk_set_allowed_backends("x11");
    // Opening the display starts the toolkit's OpenGL to choose its visuals, which on Mesa's
    // software renderer loads and probes it for a tenth of a second. Nothing of the program's
    // draws with it there, so it is left off; the toolkit reads the switch only here, and the
    // programs started later do not inherit it. A setting of the user's own stands.
    const bool switchOff = gl == ToolkitGl::Off && !g_getenv(ToolkitGlVariable);
    if (switchOff) g_setenv(ToolkitGlVariable, "disable", TRUE);
    // The checking variant returns false when no display can be opened, where gtk_init would end
    // the program.
    const bool opened = gtk_init_check(nullptr, nullptr);
    if (switchOff) g_unsetenv(ToolkitGlVariable);
    return opened;
}

GtkPlatformApplication::GtkPlatformApplication() {
    gdk_event_handler_set(event_handler_cb, this, nullptr);
    // Logging out or shutting down ends the program the way closing it does, so what the
    // engine keeps on disk is written out first.
    constexpr std::array<int, 3> Signals{SIGTERM, SIGHUP, SIGINT};
    for (std::size_t i = 0; i < Signals.size(); ++i) {
        // GLib calls terminate_cb from the main loop, not inside the signal handler, so Terminate
        // may call into GTK there.
        signalWatches_[i] = glib::SourceId(g_unix_signal_add(Signals[i], terminate_cb, this));
    }
}

gboolean GtkPlatformApplication::terminate_cb(gpointer self) {
    static_cast<GtkPlatformApplication*>(self)->Terminate();
    return G_SOURCE_CONTINUE;
}

GtkPlatformApplication::~GtkPlatformApplication() {
    // The installed handler holds a pointer to this object, so GTK's normal dispatch is put back
    // before the object goes.
    gdk_event_handler_set([](GdkEvent* event, gpointer) { gtk_main_do_event(event); }, nullptr,
                          nullptr);
}

void GtkPlatformApplication::SetMainForm(Form& form) {
    // The first form wins; later calls change nothing.
    if (!mainForm_) mainForm_ = &form;
}

void GtkPlatformApplication::Run() {
    // Terminate may have been called before the loop began, for instance while a dialog was open
    // during startup.
    if (terminated_) return;
    if (mainForm_) mainForm_->Show();
    WatchForFirstFrame();
    running_ = true;
    gtk_main();
    running_ = false;
}

// Arms two triggers for the same action: the main form's first draw, and a one-second deadline in
// case no draw comes. Without a main form only the deadline remains.
void GtkPlatformApplication::WatchForFirstFrame() {
    if (!afterFirstFrame_) return;
    constexpr guint FirstFrameDeadlineMs = 1000;
    firstFrameDeadline_ =
        glib::SourceId(g_timeout_add(FirstFrameDeadlineMs, first_frame_late_cb, this));
    if (!mainForm_) return;
    auto* window = static_cast<GtkWidget*>(const_cast<void*>(mainForm_->Handle()));
    g_signal_connect_after(window, "draw", G_CALLBACK(first_frame_drawn_cb), this);
}

gboolean GtkPlatformApplication::first_frame_drawn_cb(GtkWidget* widget, cairo_t*, gpointer self) {
    // Disconnecting first makes this a one-time hook; otherwise each redraw would add another
    // after-paint handler.
    g_signal_handlers_disconnect_by_func(widget, reinterpret_cast<gpointer>(first_frame_drawn_cb),
                                         self);
    // The frame goes to the display once the drawing is over: right after the paint, before
    // anything else the loop has waiting.
    g_signal_connect_swapped(gtk_widget_get_frame_clock(widget), "after-paint",
                             G_CALLBACK(first_frame_painted_cb), self);
    // Whoever draws after this still does.
    return FALSE;
}

// The swapped connection passes the user data first and the emitting clock second.
void GtkPlatformApplication::first_frame_painted_cb(gpointer self, GdkFrameClock* clock) {
    g_signal_handlers_disconnect_by_func(clock, reinterpret_cast<gpointer>(first_frame_painted_cb),
                                         self);
    // High idle priority puts the action ahead of ordinary idle work, yet outside the frame
    // clock's own signal emission.
    g_idle_add_full(G_PRIORITY_HIGH_IDLE, after_first_frame_cb, self, nullptr);
}

gboolean GtkPlatformApplication::after_first_frame_cb(gpointer self) {
    auto& application = *static_cast<GtkPlatformApplication*>(self);
    // The deadline may still be pending here, so it is cancelled.
    application.firstFrameDeadline_.reset();
    application.RunAfterFirstFrame();
    return G_SOURCE_REMOVE;
}

gboolean GtkPlatformApplication::first_frame_late_cb(gpointer self) {
    auto& application = *static_cast<GtkPlatformApplication*>(self);
    // Returning G_SOURCE_REMOVE destroys this source, so its id is only forgotten; a reset would
    // try to remove it a second time.
    application.firstFrameDeadline_.release();
    application.RunAfterFirstFrame();
    return G_SOURCE_REMOVE;
}

void GtkPlatformApplication::RunAfterFirstFrame() {
    // Emptying the member before the call makes the action run once, even if the first draw comes
    // after the deadline has already fired.
    if (auto then = std::exchange(afterFirstFrame_, nullptr)) {
        // Pushes buffered requests to the display first, so a slow action does not hold back the
        // frame just drawn.
        gdk_display_flush(gdk_display_get_default());
        then();
    }
}

void GtkPlatformApplication::Terminate() {
    // Remembered even when no loop is running, so that a later Run returns at once. gtk_main_quit
    // is valid only inside gtk_main, hence the check.
    terminated_ = true;
    if (running_) gtk_main_quit();
}

void GtkPlatformApplication::ShowException(const std::string& message) {
    // The text goes through "%s" so that a percent sign in it is not read as a format.
    GtkWidget* dialog = gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, GTK_MESSAGE_ERROR,
                                               GTK_BUTTONS_OK, "%s", message.c_str());
    gtk_window_set_title(GTK_WINDOW(dialog), "Tessarin");
    gtk_dialog_run(GTK_DIALOG(dialog));
    gtk_widget_destroy(dialog);
}

bool GtkPlatformApplication::AskYesNo(WindowHandle owner, const std::string& title,
                                      const std::string& question) {
    // The owner may be a control inside a window. For a widget in no window GTK returns the
    // topmost widget itself, so the result is checked before it serves as parent.
    GtkWidget* ownerWidget =
        owner ? gtk_widget_get_toplevel(GTK_WIDGET(const_cast<void*>(owner))) : nullptr;
    GtkWindow* parent =
        ownerWidget && GTK_IS_WINDOW(ownerWidget) ? GTK_WINDOW(ownerWidget) : nullptr;
    GtkWidget* dialog = gtk_message_dialog_new(parent, GTK_DIALOG_MODAL, GTK_MESSAGE_QUESTION,
                                               GTK_BUTTONS_YES_NO, "%s", question.c_str());
    gtk_window_set_title(GTK_WINDOW(dialog), title.c_str());
    gtk_window_set_keep_above(GTK_WINDOW(dialog), TRUE);
    const int answer = gtk_dialog_run(GTK_DIALOG(dialog));
    gtk_widget_destroy(dialog);
    // Closing the dialog or pressing Escape gives another response and so counts as no.
    return answer == GTK_RESPONSE_YES;
}

// Meant to be called by the filter while an event is in hand: passes that event to GTK early if it
// is aimed at the window or something inside it. A repeated call for the same event returns true
// without dispatching again.
bool GtkPlatformApplication::DeliverToWindow(WindowHandle window, const Msg& msg) {
    if (!currentEvent_ || delivered_) return delivered_;
    if (msg.target != window && !IsChild(window, msg.target)) return false;
    // Set before the dispatch, because GTK's handlers may call back here.
    delivered_ = true;
    gtk_main_do_event(currentEvent_);
    return true;
}

bool GtkPlatformApplication::IsKeyDown(std::uintptr_t virtualKey) const {
    GdkModifierType state = filterState_;
    // During filtering the event's own modifiers count, as the keyboard may have changed since it
    // was queued. They describe the moment before the event, so a press of Shift does not yet show
    // Shift as down.
    if (!filtering_) {
        GdkKeymap* keymap = gdk_keymap_get_for_display(gdk_display_get_default());
        state = static_cast<GdkModifierType>(gdk_keymap_get_modifier_state(keymap));
    }
    switch (virtualKey) {
        case 16:
            return state & GDK_SHIFT_MASK;
        case 17:
            return state & GDK_CONTROL_MASK;
        case 18:
            return state & GDK_MOD1_MASK;
        default:
            return false;
    }
}

bool GtkPlatformApplication::IsChild(WindowHandle parent, WindowHandle child) const {
    // A window is not its own child; descendants at any depth count.
    if (!parent || !child || parent == child) return false;
    auto* widget = GTK_WIDGET(const_cast<void*>(child));
    return gtk_widget_is_ancestor(widget, GTK_WIDGET(const_cast<void*>(parent)));
}

std::string GtkPlatformApplication::ToAnsiText(const std::string& utf8) const {
    const char* charset = nullptr;
    // True means the locale already uses UTF-8, so the text passes unchanged. Otherwise characters
    // the charset lacks become "?", and a failed conversion gives an empty string.
    if (g_get_charset(&charset)) return utf8;
    glib::GUniquePtr<char> converted(
        g_convert_with_fallback(utf8.data(), static_cast<gssize>(utf8.size()), charset, "UTF-8",
                                "?", nullptr, nullptr, nullptr));
    return converted ? converted.get() : std::string();
}

std::string GtkPlatformApplication::FromAnsiText(const std::string& ansi) const {
    const char* charset = nullptr;
    if (g_get_charset(&charset)) return ansi;
    glib::GUniquePtr<char> converted(
        g_convert_with_fallback(ansi.data(), static_cast<gssize>(ansi.size()), "UTF-8", charset,
                                "?", nullptr, nullptr, nullptr));
    return converted ? converted.get() : std::string();
}

Rect GtkPlatformApplication::WorkArea() const {
    GdkDisplay* display = gdk_display_get_default();
    GdkMonitor* monitor = gdk_display_get_primary_monitor(display);
    // A display need not name a primary monitor; the first one serves then, and a fixed size if
    // there is none.
    if (!monitor) monitor = gdk_display_get_monitor(display, 0);
    if (!monitor) return {0, 0, 800, 600};
    GdkRectangle area{};
    gdk_monitor_get_workarea(monitor, &area);
    return {area.x, area.y, area.width, area.height};
}

std::uint32_t GtkPlatformApplication::TickCount() const {
    // Milliseconds cut to 32 bits wrap to zero after about 49.7 days, so measure spans by unsigned
    // subtraction: 5 - 4294967290 gives 11.
    return static_cast<std::uint32_t>(g_get_monotonic_time() / 1000);
}

bool GtkPlatformApplication::FilterMessage(const Msg& msg, GdkModifierType state) {
    if (!filter_ || msg.message == 0) return false;
    bool handled = false;
    filtering_ = true;
    filterState_ = state;
    // The filter may replace itself; keep the one being run alive until it returns.
    MessageFilter filter = filter_;
    filter(msg, handled);
    filtering_ = false;
    return handled;
}

bool GtkPlatformApplication::FilterEvent(GdkEvent* event) {
    switch (event->type) {
        case GDK_KEY_PRESS: {
            auto* key = &event->key;
            const WindowHandle target = KeyTarget(key);
            const Msg keyDown{target, msg::KeyDown, VirtualKeyFor(key->keyval), 0};
            // The key press is offered first; a context menu message follows only if the filter
            // left the press unhandled.
            if (FilterMessage(keyDown, static_cast<GdkModifierType>(key->state))) return true;
            if (RequestsContextMenu(key)) {
                return FilterMessage({target, msg::ContextMenu, 0, -1},
                                     static_cast<GdkModifierType>(key->state));
            }
            return false;
        }
        case GDK_KEY_RELEASE: {
            auto* key = &event->key;
            return FilterMessage({KeyTarget(key), msg::KeyUp, VirtualKeyFor(key->keyval), 0},
                                 static_cast<GdkModifierType>(key->state));
        }
        case GDK_BUTTON_PRESS:
        case GDK_2BUTTON_PRESS:
        case GDK_3BUTTON_PRESS:  // the third press of a quick triple click is a press like any
                                 // other
        case GDK_BUTTON_RELEASE: {
            auto* button = &event->button;
            const auto x = static_cast<std::int16_t>(button->x_root);
            const auto y = static_cast<std::int16_t>(button->y_root);
            // Packs the screen position with x in the low 16 bits and y above: x 100, y 50 gives
            // 50 * 65536 + 100 = 3276900. Going through unsigned 16 bits keeps a negative x, on a
            // monitor to the left, from overwriting y.
            const auto lParam = static_cast<std::intptr_t>(
                static_cast<std::uint16_t>(x) |
                (static_cast<std::uint32_t>(static_cast<std::uint16_t>(y)) << 16));
            return FilterMessage({WidgetOfWindow(button->window), ButtonMessage(button), 0, lParam},
                                 static_cast<GdkModifierType>(button->state));
        }
        default:
            return false;
    }
}

void GtkPlatformApplication::event_handler_cb(GdkEvent* event, gpointer self) {
    auto* application = static_cast<GtkPlatformApplication*>(self);
    if (event->type == GDK_KEY_PRESS || event->type == GDK_BUTTON_PRESS) {
        application->caretBlink_.InputSeen();
    }
    // An event taken here reaches neither the filter nor GTK in this call.
    if (application->heldInput_.Take(event)) return;
    // The filter may open a dialog, whose loop enters this handler again. Each level saves the
    // outer event and its delivered flag and restores them afterwards.
    GdkEvent* outer = std::exchange(application->currentEvent_, event);
    const bool outerDelivered = std::exchange(application->delivered_, false);
    const bool handled = application->FilterEvent(event);
    // A message the filter delivered itself is not dispatched a second time.
    const bool dispatch = !handled && !application->delivered_;
    application->currentEvent_ = outer;
    application->delivered_ = outerDelivered;
    // Runs after the restore, so a DeliverToWindow call from GTK's handlers cannot dispatch this
    // same event again.
    if (dispatch) gtk_main_do_event(event);
}

std::unique_ptr<Subscription> GtkPlatformApplication::StartTimer(std::uint32_t ms,
                                                                 std::function<void()> fired) {
    // The caller owns the timer; this class keeps no pointer to it.
    return std::make_unique<LoopTimer>(ms, std::move(fired));
}

std::unique_ptr<Subscription> GtkPlatformApplication::WatchNetwork(std::function<void()> usable) {
    return std::make_unique<NetworkWatch>(std::move(usable));
}

}  // namespace platform::gtk
