#include "platform/win32/win32_form.h"

#include <windowsx.h>

#include <algorithm>
#include <utility>

#include "platform/win32/display_scale.h"
#include "platform/win32/form_properties.h"
#include "platform/win32/later_windows_functions.h"
#include "platform/win32/session_end.h"
#include "platform/win32/wide_text.h"
#include "platform/win32/win32_application.h"
#include "platform/win32/win32_bitmap.h"
#include "platform/win32/win32_control.h"

namespace platform::win32 {

namespace {

constexpr const wchar_t* FormClass = L"TessarinForm";

// Every form has a taskbar button of its own, the game window too although it is not the
// main form.
constexpr DWORD FormExStyle = WS_EX_APPWINDOW;

// Child windows send these to their parent; the control they come from answers them.
constexpr UINT ReflectedBase = 0x2000;  // OCM__BASE

void RegisterFormClass() {
    static const bool registered = [] {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.style = CS_DBLCLKS;
        windowClass.lpfnWndProc = DefWindowProcW;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        windowClass.lpszClassName = FormClass;
        return RegisterClassExW(&windowClass) != 0;
    }();
    (void)registered;
}

COLORREF ColorRefOf(Color color) {
    return RGB(color.red, color.green, color.blue);
}

HWND ReflectionTarget(UINT message, WPARAM, LPARAM lParam) {
    switch (message) {
        case WM_COMMAND:
        case WM_CTLCOLORBTN:
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORLISTBOX:
        case WM_CTLCOLORSTATIC:
        case WM_HSCROLL:
        case WM_VSCROLL:
            return reinterpret_cast<HWND>(lParam);
        case WM_NOTIFY:
            return reinterpret_cast<const NMHDR*>(lParam)->hwndFrom;
        case WM_DRAWITEM:
            return reinterpret_cast<const DRAWITEMSTRUCT*>(lParam)->hwndItem;
        default:
            return nullptr;
    }
}

// Child windows keep their device positions when the window moves to a display of another
// scale; each is moved in its parent by the ratio of the two scales, once. The program's own
// controls pass it on to theirs. Any other window (the browser control's host) fits what it holds
// to its own new size, so what lies inside it is left to it.
void RescaleChildren(HWND parent, UINT from, UINT to) {
    auto scale = [&](LONG v) { return MulDiv(v, static_cast<int>(to), static_cast<int>(from)); };
    for (HWND child = GetWindow(parent, GW_CHILD); child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT)) {
        RECT r{};
        GetWindowRect(child, &r);
        MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
        SetWindowPos(child, nullptr, scale(r.left), scale(r.top), scale(r.right - r.left),
                     scale(r.bottom - r.top), SWP_NOZORDER | SWP_NOACTIVATE);
        if (IsBackendControl(child)) RescaleChildren(child, from, to);
    }
}

}  // namespace

std::unique_ptr<Form> CreateWin32Form(Win32Application& application, const Rect& bounds) {
    return std::make_unique<Win32Form>(application, bounds);
}

Win32Form::Win32Form(Win32Application& application, const Rect& bounds)
    : application_(application), dpi_(DisplayScale::Of(nullptr).Dpi()) {
    RegisterFormClass();
    const Rect device = DisplayScale(dpi_).ToDevice(bounds);
    window_ = CreateWindowExW(FormExStyle, FormClass, L"", BorderlessStyle, device.left, device.top,
                              device.width, device.height, nullptr, nullptr,
                              GetModuleHandleW(nullptr), nullptr);
    if (!window_) return;
    SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    SetWindowLongPtrW(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(WindowProc));
    background_ = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
    // Placed again now that it has a display: the one at its place may have another scale.
    dpi_ = DisplayScale::Of(window_).Dpi();
    SetBounds(bounds);
}

Win32Form::~Win32Form() {
    if (window_) {
        RemovePropW(window_, FormFontProperty);
        RemovePropW(window_, DialogKeysProperty);
        SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
        DestroyWindow(window_);
    }
    if (background_) DeleteObject(background_);
    if (icon_) DestroyIcon(icon_);
    if (font_) DeleteObject(font_);
}

LRESULT CALLBACK Win32Form::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* form = reinterpret_cast<Win32Form*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!form) return DefWindowProcW(window, message, wParam, lParam);
    return form->Receive(message, wParam, lParam);
}

LRESULT Win32Form::Receive(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_NCHITTEST:
            return HitTest(lParam);
        case WM_CLOSE:
            CloseRequested();
            return 0;
        case WM_QUERYENDSESSION:
            // Nothing asks or waits here: a question would hold up the player's shut-down.
            return TRUE;
        case WM_ENDSESSION:
            // The session ends under the program, which Windows may end at any moment from
            // here on: what it holds of the system goes back now, and the program ends as
            // closing it does, as far as it gets.
            if (wParam) {
                RunSessionEndTasks();
                application_.Terminate();
            }
            return 0;
        case WM_SIZE:
            SizeChanged(wParam);
            return 0;
        case WM_GETMINMAXINFO: {
            const SIZE minimum = MinimumOuterSize(dpi_);
            auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
            info->ptMinTrackSize.x = std::max(info->ptMinTrackSize.x, minimum.cx);
            info->ptMinTrackSize.y = std::max(info->ptMinTrackSize.y, minimum.cy);
            return 0;
        }
        case WM_WINDOWPOSCHANGING: {
            // The system applies the minimum only to windows with a sizing border; the forms
            // rely on it for every size they set.
            auto* position = reinterpret_cast<WINDOWPOS*>(lParam);
            if (!(position->flags & SWP_NOSIZE) && !IsIconic(window_)) {
                const SIZE minimum = MinimumOuterSize(dpi_);
                position->cx = std::max(position->cx, static_cast<int>(minimum.cx));
                position->cy = std::max(position->cy, static_cast<int>(minimum.cy));
            }
            return DefWindowProcW(window_, message, wParam, lParam);
        }
        case WM_ERASEBKGND: {
            RECT client{};
            GetClientRect(window_, &client);
            FillRect(reinterpret_cast<HDC>(wParam), &client, background_);
            return 1;
        }
        case WM_SETCURSOR:
            if (busy_) {
                SetCursor(LoadCursorW(nullptr, IDC_WAIT));
                return TRUE;
            }
            break;
        case WM_DPICHANGED:
            DpiChanged(HIWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
            return 0;
        default:
            if (const HWND child = ReflectionTarget(message, wParam, lParam);
                child && child != window_ && ::IsChild(window_, child)) {
                if (const LRESULT answer =
                        SendMessageW(child, ReflectedBase + message, wParam, lParam))
                    return answer;
            }
            break;
    }
    return DefWindowProcW(window_, message, wParam, lParam);
}

LRESULT Win32Form::HitTest(LPARAM lParam) {
    if (OnHitTest) {
        // The point is signed: a window on a display left of or above the primary one has
        // negative coordinates.
        const Point device{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        if (const auto code = OnHitTest(DisplayScale(dpi_).ToLogical(device)))
            return static_cast<LRESULT>(*code);
    }
    return DefWindowProcW(window_, WM_NCHITTEST, 0, lParam);
}

void Win32Form::SetBounds(const Rect& bounds) {
    const Rect device = DisplayScale(dpi_).ToDevice(bounds);
    const SIZE outer = OuterSize(device.width, device.height, dpi_);
    SetWindowPos(window_, nullptr, device.left, device.top, outer.cx, outer.cy,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

Rect Win32Form::Bounds() const {
    RECT outer{};
    if (IsIconic(window_)) {
        WINDOWPLACEMENT placement{};
        placement.length = sizeof placement;
        GetWindowPlacement(window_, &placement);
        outer = placement.rcNormalPosition;
    } else {
        GetWindowRect(window_, &outer);
    }
    // The position is the window's, the size that of its client area: the same for a form
    // without a frame, and what a dialog is laid out in.
    const SIZE frame = OuterSize(0, 0, dpi_);
    const Rect device{outer.left, outer.top, outer.right - outer.left - frame.cx,
                      outer.bottom - outer.top - frame.cy};
    return DisplayScale(dpi_).ToLogical(device);
}

SIZE Win32Form::OuterSize(int clientWidth, int clientHeight, UINT dpi) const {
    RECT r{0, 0, clientWidth, clientHeight};
    const auto style = static_cast<DWORD>(GetWindowLongPtrW(window_, GWL_STYLE));
    const auto exStyle = static_cast<DWORD>(GetWindowLongPtrW(window_, GWL_EXSTYLE));
    AdjustWindowRectForDpi(&r, style, exStyle, dpi);
    return {r.right - r.left, r.bottom - r.top};
}

SIZE Win32Form::MinimumOuterSize(UINT dpi) const {
    // The minimum is the window's size, as the forms give their own sizes.
    const DisplayScale scale(dpi);
    return {scale.ToDevice(minimumWidth_), scale.ToDevice(minimumHeight_)};
}

void Win32Form::SetVisible(bool visible) {
    ShowWindow(window_, visible ? SW_SHOW : SW_HIDE);
}

bool Win32Form::Visible() const {
    return IsWindowVisible(window_);
}

void Win32Form::SetCaption(const std::string& caption) {
    SetWindowTextW(window_, ToWide(caption).c_str());
}

std::string Win32Form::Caption() const {
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window_)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(
        GetWindowTextW(window_, text.data(), static_cast<int>(text.size()))));
    return ToUtf8(text);
}

void Win32Form::SetColor(Color color) {
    const HBRUSH old = std::exchange(background_, CreateSolidBrush(ColorRefOf(color)));
    if (old) DeleteObject(old);
    InvalidateRect(window_, nullptr, TRUE);
}

void Win32Form::SetTransparentColor(Color key) {
    const auto exStyle = GetWindowLongPtrW(window_, GWL_EXSTYLE);
    SetWindowLongPtrW(window_, GWL_EXSTYLE, exStyle | WS_EX_LAYERED);
    // Fully opaque everywhere else; the key colour lets both the eye and the mouse through.
    SetLayeredWindowAttributes(window_, ColorRefOf(key), 255, LWA_COLORKEY | LWA_ALPHA);
}

void Win32Form::SetIcon(const Bitmap& icon) {
    const HICON made = CreateIconFromBitmap(icon);
    if (!made) return;
    // The system draws the taskbar's and the title's sizes from the one picture.
    SendMessageW(window_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(made));
    SendMessageW(window_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(made));
    if (const HICON old = std::exchange(icon_, made)) DestroyIcon(old);
}

void Win32Form::Close() {
    SendMessageW(window_, WM_CLOSE, 0, 0);
}

void Win32Form::CloseRequested() {
    if (OnCloseQuery && !OnCloseQuery()) return;
    // The form lives on with its owner; closing hides it.
    ShowWindow(window_, SW_HIDE);
    if (application_.MainForm() == this) application_.Terminate();
}

void Win32Form::Minimize() {
    ShowWindow(window_, SW_MINIMIZE);
}

void Win32Form::BringToFront() {
    ShowWindow(window_, IsIconic(window_) ? SW_RESTORE : SW_SHOW);
    BringWindowToTop(window_);
    SetForegroundWindow(window_);
}

void Win32Form::SizeChanged(WPARAM kind) {
    if (kind == SIZE_MINIMIZED) {
        minimized_ = true;
        return;
    }
    RECT client{};
    GetClientRect(window_, &client);
    const SIZE size{client.right, client.bottom};
    const bool resized = size.cx != clientSize_.cx || size.cy != clientSize_.cy;
    clientSize_ = size;
    const bool restored = std::exchange(minimized_, false);
    if (resized && OnResize) OnResize();
    if (restored && OnRestore) OnRestore();
}

void Win32Form::SetMinimumSize(int width, int height) {
    minimumWidth_ = std::max(width, 0);
    minimumHeight_ = std::max(height, 0);
    // A window already smaller grows now.
    if (!IsIconic(window_)) SetBounds(Bounds());
}

void Win32Form::BeginMoveDrag() {
    // The press being handled holds the mouse; the system's move takes it over from there.
    ReleaseCapture();
    SendMessageW(window_, WM_SYSCOMMAND, SC_MOVE | HTCAPTION, static_cast<LPARAM>(GetMessagePos()));
}

void Win32Form::DpiChanged(UINT dpi, const RECT& suggested) {
    // The controls first: the window's new size then lets the form lay out what it places itself
    // (OnResize) at the new scale, over what the rescaling gave, not scaled a second time.
    const UINT from = std::exchange(dpi_, dpi);
    if (from != dpi) RescaleChildren(window_, from, dpi);
    SetWindowPos(window_, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                 suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
    if (fontRequest_) ApplyFont(dpi);
}

}  // namespace platform::win32
