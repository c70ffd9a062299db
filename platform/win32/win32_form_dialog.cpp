// What makes a form a small dialog: a fixed frame with the system's title bar, one font for
// every control, a busy cursor and a tab order of its own.
#include <algorithm>
#include <cwchar>
#include <utility>

#include "platform/win32/display_scale.h"
#include "platform/win32/form_properties.h"
#include "platform/win32/wide_text.h"
#include "platform/win32/win32_form.h"
#include "platform/win32/window_handle.h"

namespace platform::win32 {

namespace {

BOOL CALLBACK set_font_cb(HWND child, LPARAM font) {
    SendMessageW(child, WM_SETFONT, static_cast<WPARAM>(font), TRUE);
    return TRUE;
}

}  // namespace

void Win32Form::SetFont(const std::string& family, int pixels) {
    fontRequest_ = FontRequest{ToWide(family), pixels, false};
    ApplyFont(dpi_);
}

void Win32Form::ApplyFont(UINT dpi) {
    if (!fontRequest_) return;
    LOGFONTW description{};
    const int height = DisplayScale(dpi).ToDevice(fontRequest_->pixels);
    // A negative height asks for the em, a positive one for the character cell.
    description.lfHeight = fontRequest_->cell ? height : -height;
    description.lfWeight = FW_NORMAL;
    // The face's own character set, so that Chinese captions find their glyphs.
    description.lfCharSet = DEFAULT_CHARSET;
    description.lfQuality = CLEARTYPE_QUALITY;
    // The system picks the closest face installed when this one is not.
    wcsncpy(description.lfFaceName, fontRequest_->family.c_str(), LF_FACESIZE - 1);
    const HFONT made = CreateFontIndirectW(&description);
    if (!made) return;
    // The controls made later read the form's font from here.
    SetPropW(window_, FormFontProperty, made);
    EnumChildWindows(window_, set_font_cb, reinterpret_cast<LPARAM>(made));
    if (const HFONT old = std::exchange(font_, made)) DeleteObject(old);
}

void Win32Form::SetDialogFrame(const std::string& fontFamily, int fontPixels) {
    // The client area keeps the size the form asked for; the frame is added around it.
    const Rect bounds = Bounds();
    SetWindowLongPtrW(window_, GWL_STYLE,
                      DialogStyle | (GetWindowLongPtrW(window_, GWL_STYLE) & WS_VISIBLE));
    SetWindowPos(window_, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    SetBounds(bounds);
    // Tab and the arrows move the focus through its controls, as in every dialog.
    SetPropW(window_, DialogKeysProperty, window_);
    fontRequest_ = FontRequest{ToWide(fontFamily), fontPixels, true};
    ApplyFont(dpi_);
}

void Win32Form::SetBusyCursor(bool busy) {
    busy_ = busy;
    // Shown now: the command that asked for it may keep the loop busy.
    POINT cursor{};
    GetCursorPos(&cursor);
    const HWND under = WindowFromPoint(cursor);
    if (under && (under == window_ || ::IsChild(window_, under)))
        SetCursor(LoadCursorW(nullptr, busy ? IDC_WAIT : IDC_ARROW));
}

void Win32Form::SetTabOrder(const std::vector<Control*>& order) {
    // The dialog keys go through the controls in their z-order; the first of the list goes on
    // top, each next one right below the one before.
    HWND previous = HWND_TOP;
    for (Control* control : order) {
        const HWND window = HwndOf(control->Handle());
        if (!window || GetParent(window) != window_) continue;
        SetWindowLongPtrW(window, GWL_STYLE, GetWindowLongPtrW(window, GWL_STYLE) | WS_TABSTOP);
        SetWindowPos(window, previous, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        previous = window;
    }
    SetPropW(window_, DialogKeysProperty, window_);
}

}  // namespace platform::win32
