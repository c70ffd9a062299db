/*
 * Wraps the system's own edit, button and list box windows, with text crossing between UTF-8 and
 * UTF-16 at each call. The window holds the text, the enabled state, the check mark and the items,
 * so getters ask it instead of reading a member; the list's item height is the one value kept
 * here. Calls go to the window through Window(), and what the window reports comes back through
 * OnMessage, which answers the messages it knows and returns nullopt for the rest.
 */
#include "platform/win32/win32_standard_controls.h"

#include <commctrl.h>

#include "platform/win32/wide_text.h"

namespace platform::win32 {

namespace {

std::string TextOf(HWND window) {
    // One more than the length, for the null that GetWindowTextW writes. For "abc" the buffer
    // holds 4, the call returns 3 and the resize drops the null; an empty window gives 1, then 0.
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(
        GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return ToUtf8(text);
}

void SetTextOf(HWND window, const std::string& text) {
    SetWindowTextW(window, ToWide(text).c_str());
}

bool IsNotification(UINT message, WPARAM wParam, WORD code) {
    // The high word of WM_COMMAND's wParam is the notification code; the low word, the control's
    // id, is not looked at.
    return message == ReflectedMessage + WM_COMMAND && HIWORD(wParam) == code;
}

}  // namespace

Win32Edit::Win32Edit(Container& parent, const Rect& bounds)
    : Win32Control(WC_EDITW, WS_TABSTOP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE, parent, bounds) {
    // Called from this constructor's body because only here does a virtual call reach this class's
    // OnMessage; while the base is being constructed it would not.
    Attach();
}

void Win32Edit::SetText(const std::string& text) {
    SetTextOf(Window(), text);
}

std::string Win32Edit::Text() const {
    return TextOf(Window());
}

std::optional<LRESULT> Win32Edit::OnMessage(HWND, UINT message, WPARAM wParam, LPARAM) {
    // Typed or set, every change of the text.
    if (!IsNotification(message, wParam, EN_CHANGE)) return std::nullopt;
    // SetText raises EN_CHANGE too, so a handler that sets this edit's text can be entered again.
    if (OnChange) OnChange();
    return 0;
}

Win32PushButton::Win32PushButton(Container& parent, const Rect& bounds)
    : Win32Control(WC_BUTTONW, WS_TABSTOP | BS_PUSHBUTTON, 0, parent, bounds) {
    Attach();
}

void Win32PushButton::SetCaption(const std::string& caption) {
    SetTextOf(Window(), caption);
}

void Win32PushButton::SetEnabled(bool enabled) {
    EnableWindow(Window(), enabled);
}

bool Win32PushButton::Enabled() const {
    // Tells of the button's own state only: a button in a disabled parent still counts as enabled.
    return IsWindowEnabled(Window()) != FALSE;
}

std::optional<LRESULT> Win32PushButton::OnMessage(HWND, UINT message, WPARAM wParam, LPARAM) {
    if (!IsNotification(message, wParam, BN_CLICKED)) return std::nullopt;
    if (OnClick) OnClick();
    return 0;
}

// BS_AUTOCHECKBOX makes the window turn its own mark on a click, so no click is handled here.
Win32CheckBox::Win32CheckBox(Container& parent, const Rect& bounds)
    : Win32Control(WC_BUTTONW, WS_TABSTOP | BS_AUTOCHECKBOX, 0, parent, bounds) {
    Attach();
}

void Win32CheckBox::SetCaption(const std::string& caption) {
    SetTextOf(Window(), caption);
}

std::string Win32CheckBox::Caption() const {
    return TextOf(Window());
}

void Win32CheckBox::SetChecked(bool checked) {
    SendMessageW(Window(), BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

bool Win32CheckBox::Checked() const {
    return SendMessageW(Window(), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

std::optional<LRESULT> Win32CheckBox::OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM) {
    if (message != ReflectedMessage + WM_CTLCOLORSTATIC) return std::nullopt;
    // No box of the system's colour around the mark and the caption: the parent shows through,
    // whatever its colour.
    const auto dc = reinterpret_cast<HDC>(wParam);
    // Has to come before the return: the control draws its mark and caption over what is painted
    // here, and the null brush then erases nothing.
    PaintParentBackground(window, dc);
    SetBkMode(dc, TRANSPARENT);
    return reinterpret_cast<LRESULT>(GetStockObject(NULL_BRUSH));
}

Win32ListBox::Win32ListBox(Container& parent, const Rect& bounds)
    : Win32Control(WC_LISTBOXW, WS_VSCROLL | LBS_NOINTEGRALHEIGHT | LBS_NOSEL, WS_EX_CLIENTEDGE,
                   parent, bounds) {
    Attach();
}

void Win32ListBox::SetItemHeight(int itemHeight) {
    itemHeight_ = itemHeight;
    ApplyItemHeight(Window());
}

void Win32ListBox::ApplyItemHeight(HWND window) const {
    if (itemHeight_ <= 0) return;
    const int device = DisplayScale::Of(window).ToDevice(itemHeight_);
    // Index 0 stands for the whole list, as its items all share one height.
    SendMessageW(window, LB_SETITEMHEIGHT, 0, MAKELPARAM(device, 0));
}

void Win32ListBox::AddItem(const std::string& text) {
    // Without LBS_SORT the text goes to the end, so Items returns the order of adding.
    SendMessageW(Window(), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(ToWide(text).c_str()));
}

std::vector<std::string> Win32ListBox::Items() const {
    std::vector<std::string> items;
    // An error is negative, so the loop does not run and the result is empty.
    const auto count = SendMessageW(Window(), LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        const auto length = SendMessageW(Window(), LB_GETTEXTLEN, static_cast<WPARAM>(i), 0);
        if (length < 0) break;
        std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
        const auto got = SendMessageW(Window(), LB_GETTEXT, static_cast<WPARAM>(i),
                                      reinterpret_cast<LPARAM>(text.data()));
        text.resize(got < 0 ? 0 : static_cast<std::size_t>(got));
        items.push_back(ToUtf8(text));
    }
    return items;
}

std::optional<LRESULT> Win32ListBox::OnMessage(HWND window, UINT message, WPARAM wParam,
                                               LPARAM lParam) {
    // A new font gives the items the font's height again; the list keeps the one it was given.
    if (message != WM_SETFONT) return std::nullopt;
    // The default handling goes first; applied before it, the height would be lost to the font's.
    const LRESULT result = DefSubclassProc(window, message, wParam, lParam);
    ApplyItemHeight(window);
    return result;
}

}  // namespace platform::win32
