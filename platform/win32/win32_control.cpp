/*
 * Routes window messages to the objects behind the backend's controls through two subclass
 * procedures, one on the control's window and one on its parent. CreateControlWindow makes the
 * child and hooks the parent; AttachControlMessages then hooks the child and stores its
 * ControlMessages pointer as a window property. The parent's procedure and the focus report look
 * up that property to find a control. The remaining helpers serve fonts, mouse points and
 * painting.
 */
#include "platform/win32/win32_control.h"

#include <commctrl.h>

namespace platform::win32 {

namespace {

constexpr UINT_PTR ControlSubclass = 1;
constexpr UINT_PTR ReflectingSubclass = 2;
// Marks a window as a control of this backend and leads to what handles its messages.
constexpr const wchar_t* ControlProperty = L"TessarinControl";

LRESULT CALLBACK control_proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                              DWORD_PTR data) {
    auto* messages = reinterpret_cast<ControlMessages*>(data);
    // Among the last messages a window gets: hook and property go first, so nothing finds
    // `messages` through the window once WindowDestroyed has run.
    if (message == WM_NCDESTROY) {
        RemoveWindowSubclass(window, control_proc, id);
        RemovePropW(window, ControlProperty);
        messages->WindowDestroyed();
        return DefSubclassProc(window, message, wParam, lParam);
    }
    // Reported before OnMessage, so the panels around the control hear of the focus even when the
    // control answers WM_SETFOCUS itself.
    if (message == WM_SETFOCUS) ReportFocusEntered(window, reinterpret_cast<HWND>(wParam));
    // An answer of 0 still counts as one; only an empty optional falls through to the window's own
    // handling.
    if (const auto answer = messages->OnMessage(window, message, wParam, lParam)) return *answer;
    return DefSubclassProc(window, message, wParam, lParam);
}

ControlMessages* MessagesOf(HWND window) {
    return window != nullptr ? static_cast<ControlMessages*>(GetPropW(window, ControlProperty))
                             : nullptr;
}

bool ConcernsAChild(UINT message) {
    switch (message) {
        case WM_COMMAND:
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLORBTN:
        case WM_CTLCOLORLISTBOX:
            return true;
        default:
            return false;
    }
}

LRESULT CALLBACK reflecting_proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                 UINT_PTR id, DWORD_PTR) {
    if (message == WM_NCDESTROY) {
        RemoveWindowSubclass(window, reflecting_proc, id);
    } else if (ConcernsAChild(message)) {
        const auto child = reinterpret_cast<HWND>(lParam);
        // lParam is null for a WM_COMMAND from a menu or an accelerator, and only direct children
        // are served. WM_COMMAND (0x0111) reaches the child's OnMessage as 0x9d11.
        ControlMessages* messages =
            child != nullptr && GetParent(child) == window ? MessagesOf(child) : nullptr;
        if (messages != nullptr) {
            if (const auto answer =
                    messages->OnMessage(child, ReflectedMessage + message, wParam, lParam))
                return *answer;
        }
    }
    return DefSubclassProc(window, message, wParam, lParam);
}

}  // namespace

const wchar_t* RegisterControlClass(const wchar_t* name, UINT classStyle) {
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW known{};
    known.cbSize = sizeof(known);
    // A class is registered once; later calls find it and keep the style of the first, whatever
    // classStyle they pass.
    if (GetClassInfoExW(instance, name, &known)) return name;
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.style = classStyle;
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.lpszClassName = name;
    RegisterClassExW(&windowClass);
    return name;
}

HWND CreateControlWindow(const wchar_t* className, DWORD style, DWORD exStyle, Container& parent,
                         const Rect& bounds) {
    const HWND parentWindow = HwndOf(parent.Handle());
    const Rect device = DisplayScale::Of(parentWindow).ToDevice(bounds);
    const HWND window =
        CreateWindowExW(exStyle, className, L"", style | WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS,
                        device.left, device.top, device.width, device.height, parentWindow, nullptr,
                        GetModuleHandleW(nullptr), nullptr);
    if (window == nullptr) return nullptr;
    // Later controls lie over earlier ones, as the forms lay them out.
    SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    // The procedure and id are the same each time, so a parent with ten controls still has one
    // reflecting hook, not ten.
    SetWindowSubclass(parentWindow, reflecting_proc, ReflectingSubclass, 0);
    return window;
}

// `messages` is kept as a bare pointer, so it must outlive the window or be detached first. The
// font comes last so that its WM_SETFONT already passes through OnMessage.
void AttachControlMessages(HWND window, ControlMessages& messages) {
    SetPropW(window, ControlProperty, &messages);
    SetWindowSubclass(window, control_proc, ControlSubclass,
                      reinterpret_cast<DWORD_PTR>(&messages));
    TakeFormFont(window);
}

void DetachControlMessages(HWND window) {
    RemoveWindowSubclass(window, control_proc, ControlSubclass);
    RemovePropW(window, ControlProperty);
}

bool IsBackendControl(HWND window) {
    return MessagesOf(window) != nullptr;
}

void TakeFormFont(HWND control) {
    // Read once from the top-level window and not owned by the control; a font set there later
    // needs another call.
    auto font = static_cast<HFONT>(GetPropW(GetAncestor(control, GA_ROOT), L"TessarinFont"));
    if (font == nullptr) font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
}

std::optional<MouseButton> ButtonOfMessage(UINT message) {
    switch (message) {
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP:
        case WM_LBUTTONDBLCLK:
            return MouseButton::Left;
        case WM_RBUTTONDOWN:
        case WM_RBUTTONUP:
        case WM_RBUTTONDBLCLK:
            return MouseButton::Right;
        case WM_MBUTTONDOWN:
        case WM_MBUTTONUP:
        case WM_MBUTTONDBLCLK:
            return MouseButton::Middle;
        default:
            return std::nullopt;
    }
}

// The packed words are unsigned: 0xfff6 reads as 65526, and the cast to short makes it -10.
Point LogicalPointOf(HWND window, LPARAM lParam) {
    // Signed: with the mouse captured, a point left of or above the window is negative.
    const Point device{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    return DisplayScale::Of(window).ToLogical(device);
}

void PaintParentBackground(HWND control, HDC dc) {
    const HWND parent = GetParent(control);
    if (parent == nullptr) return;
    POINT origin{0, 0};
    // For a control at (30, 40) in its parent, origin becomes (30, 40), and the shift by (-30,
    // -40) puts that point of the parent at the control's (0, 0).
    MapWindowPoints(control, parent, &origin, 1);
    const int saved = SaveDC(dc);
    // The parent paints its client area as if the control's DC were its own.
    OffsetViewportOrgEx(dc, -origin.x, -origin.y, nullptr);
    SendMessageW(parent, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
    SendMessageW(parent, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
    RestoreDC(dc, saved);
}

std::optional<LRESULT> SeeThroughControlMessages(HWND window, UINT message, WPARAM wParam,
                                                 const std::function<void(HDC)>& paint) {
    switch (message) {
        case WM_NCHITTEST:
            return HTTRANSPARENT;
        case WM_ERASEBKGND:
            return 1;  // the parent's own surface is painted with the rest in WM_PAINT
        case WM_PAINT: {
            PAINTSTRUCT painting{};
            // BeginPaint also validates the window; without it WM_PAINT would keep coming.
            const HDC dc = BeginPaint(window, &painting);
            paint(dc);
            EndPaint(window, &painting);
            return 0;
        }
        case WM_PRINTCLIENT:
            paint(reinterpret_cast<HDC>(wParam));
            return 0;
        default:
            return std::nullopt;
    }
}

// Walks outwards from the focused window, innermost first, passing over windows without the
// property. The WS_CHILD test ends the walk at the form: GetParent of a top-level window can give
// its owner, which would carry the report into another form.
void ReportFocusEntered(HWND focused, HWND previous) {
    for (HWND holder = focused;
         holder != nullptr && (GetWindowLongPtrW(holder, GWL_STYLE) & WS_CHILD);
         holder = GetParent(holder)) {
        if (MessagesOf(holder) != nullptr)
            SendMessageW(holder, FocusEnteredMessage, reinterpret_cast<WPARAM>(previous), 0);
    }
}

}  // namespace platform::win32
