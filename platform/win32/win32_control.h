#pragma once

#include <windows.h>

#include <functional>
#include <optional>

#include "platform/controls.h"
#include "platform/win32/display_scale.h"
#include "platform/win32/window_handle.h"

namespace platform::win32 {

// What a control does with the messages of its window. Its answer replaces the window's own
// handling; no answer lets the window (or the standard control) handle the message as usual.
class ControlMessages {
  public:
    virtual ~ControlMessages() = default;
    virtual std::optional<LRESULT> OnMessage(HWND window, UINT message, WPARAM wParam,
                                             LPARAM lParam) = 0;
    // The window is gone (WM_NCDESTROY): its parent destroyed it before the control.
    virtual void WindowDestroyed() {}
};

// Standard controls tell their parent what happened to them (WM_COMMAND, WM_CTLCOLOR...). The
// parent is not always ours (a form is made elsewhere), so the parent sends these messages back
// to the control they concern as ReflectedMessage + the message, and the control answers them.
inline constexpr UINT ReflectedMessage = WM_APP + 0x1c00;
// Sent to every control of this backend that holds the window which has just got the keyboard
// focus, with the window that lost it in wParam (see ReportFocusEntered).
inline constexpr UINT FocusEnteredMessage = WM_APP + 0x1b00;

// A window class of this backend whose windows draw and handle everything themselves.
const wchar_t* RegisterControlClass(const wchar_t* name, UINT classStyle = 0);

// A child window of `parent` at `bounds` (pixels of a display at 100 %), visible, above the
// controls made before it.
HWND CreateControlWindow(const wchar_t* className, DWORD style, DWORD exStyle, Container& parent,
                         const Rect& bounds);
// From now on the window's messages go to `messages` first, the messages its parent gets about
// it come back to it (ReflectedMessage), and it has the form's font.
void AttachControlMessages(HWND window, ControlMessages& messages);
void DetachControlMessages(HWND window);

// Whether the window is a control of this backend, whose own children the program placed too;
// a window of another component (the browser control's host) places its children itself.
bool IsBackendControl(HWND window);

// The font of the form the control is in, set on the control: the form keeps it as a property of
// its window (L"TessarinFont"); the system's dialog font where there is none.
void TakeFormFont(HWND control);

// The mouse buttons of the messages that report them.
std::optional<MouseButton> ButtonOfMessage(UINT message);
// The point of a mouse message, in pixels of a display at 100 %, relative to the window.
Point LogicalPointOf(HWND window, LPARAM lParam);

// Paints what lies under the control on its parent (the parent's colour or picture), so that a
// control without a background of its own shows its parent through.
void PaintParentBackground(HWND control, HDC dc);

// The messages of a control drawn over its parent's surface that takes no input of its own
// (a label, a picture): the mouse goes through to the parent, and `paint` draws the whole of it,
// for the system (WM_PAINT) and for a window that prints it (WM_PRINTCLIENT). No answer for any
// other message.
std::optional<LRESULT> SeeThroughControlMessages(HWND window, UINT message, WPARAM wParam,
                                                 const std::function<void(HDC)>& paint);

// Panels report the keyboard focus entering them or a control inside them: `focused` has just
// got the focus, from `previous`.
void ReportFocusEntered(HWND focused, HWND previous);

// A control of this backend: a child window of its own, whose Handle() is that window. Every size
// and position the forms give or get is in pixels of a display at 100 %; the window itself has
// them at the scale of the display it is on.
template <typename Base>
class Win32Control : public Base, protected ControlMessages {
  public:
    ~Win32Control() override {
        if (window_ == nullptr) return;
        // What handles the messages is gone already; those of the destruction go to the window.
        DetachControlMessages(window_);
        DestroyWindow(window_);
    }
    Win32Control(const Win32Control&) = delete;
    Win32Control& operator=(const Win32Control&) = delete;

    void SetBounds(const Rect& bounds) override {
        const Rect device = DisplayScale::Of(window_).ToDevice(bounds);
        SetWindowPos(window_, nullptr, device.left, device.top, device.width, device.height,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    }
    Rect Bounds() const override {
        RECT r{};
        GetWindowRect(window_, &r);
        MapWindowPoints(HWND_DESKTOP, GetParent(window_), reinterpret_cast<POINT*>(&r), 2);
        return DisplayScale::Of(window_).ToLogical(
            Rect{r.left, r.top, r.right - r.left, r.bottom - r.top});
    }
    void SetVisible(bool visible) override { ShowWindow(window_, visible ? SW_SHOWNA : SW_HIDE); }
    bool Visible() const override {
        return (GetWindowLongPtrW(window_, GWL_STYLE) & WS_VISIBLE) != 0;
    }
    WindowHandle Handle() const override { return HandleOf(window_); }

    HWND Window() const { return window_; }

  protected:
    Win32Control(const wchar_t* className, DWORD style, DWORD exStyle, Container& parent,
                 const Rect& bounds)
        : window_(CreateControlWindow(className, style, exStyle, parent, bounds)) {}
    // Asks for a paint of the control; nothing once its window is gone (a null window would
    // mean every window of the desktop).
    void Repaint() const {
        if (window_ != nullptr) InvalidateRect(window_, nullptr, FALSE);
    }
    // The last step of every control's constructor: its messages only reach it once it is whole.
    void Attach() {
        if (window_ != nullptr) AttachControlMessages(window_, *this);
    }

    void WindowDestroyed() override { window_ = nullptr; }

  private:
    HWND window_;
};

}  // namespace platform::win32
