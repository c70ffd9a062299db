#include "platform/win32/win32_menus.h"

#include "platform/win32/display_scale.h"
#include "platform/win32/wide_text.h"
#include "platform/win32/win32_control.h"

namespace platform::win32 {

std::wstring Win32MenuItem::MenuText() const {
    std::wstring text = ToWide(caption_);
    if (!shortcut_.empty()) text += L'\t' + ToWide(shortcut_);
    return text;
}

Win32PopupMenu::~Win32PopupMenu() {
    if (owner_ != nullptr) DestroyWindow(owner_);
}

MenuItem& Win32PopupMenu::AddItem(const std::string& caption, const std::string& shortcut) {
    items_.push_back(std::make_unique<Win32MenuItem>(caption, shortcut));
    return *items_.back();
}

HMENU Win32PopupMenu::BuildMenu() const {
    const HMENU menu = CreatePopupMenu();
    if (menu == nullptr) return nullptr;
    for (std::size_t i = 0; i < items_.size(); ++i) {
        if (!items_[i]->Visible()) continue;
        AppendMenuW(menu, MF_STRING, i + 1, items_[i]->MenuText().c_str());
    }
    return menu;
}

HWND Win32PopupMenu::Owner() {
    // A menu needs a window of the program to belong to; a hidden one of its own, so that it
    // opens from the notification area as well as from a form.
    if (owner_ == nullptr) {
        owner_ = CreateWindowExW(WS_EX_TOOLWINDOW, RegisterControlClass(L"TessarinMenuOwner"), L"",
                                 WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, GetModuleHandleW(nullptr),
                                 nullptr);
    }
    return owner_;
}

void Win32PopupMenu::Popup(Point screen) {
    const HMENU menu = BuildMenu();
    if (menu == nullptr) return;
    const HWND owner = Owner();
    const Point at = DisplayScale::OfActiveWindow().ToDevice(screen);
    // Without the program in front, the menu would not close when the user clicks elsewhere
    // (opened from the notification area, the taskbar is in front).
    SetForegroundWindow(owner);
    const auto command = static_cast<std::size_t>(TrackPopupMenu(
        menu, TPM_RETURNCMD | TPM_NONOTIFY | TPM_RIGHTBUTTON | TPM_LEFTALIGN | TPM_TOPALIGN, at.x,
        at.y, 0, owner, nullptr));
    // The menu's loop ends properly when the owner gets a message after it.
    PostMessageW(owner, WM_NULL, 0, 0);
    DestroyMenu(menu);
    if (command == 0 || command > items_.size()) return;
    // A copy, and the last thing done: the item may end the program or destroy this menu.
    if (const auto onClick = items_[command - 1]->OnClick) onClick();
}

}  // namespace platform::win32
