#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/menus.h"

namespace platform::win32 {

class Win32MenuItem : public MenuItem {
  public:
    Win32MenuItem(std::string caption, std::string shortcut)
        : caption_(std::move(caption)), shortcut_(std::move(shortcut)) {}
    void SetCaption(const std::string& caption) override { caption_ = caption; }
    std::string Caption() const override { return caption_; }
    void SetVisible(bool visible) override { visible_ = visible; }
    bool Visible() const override { return visible_; }

    // The item's line in the menu: the caption, and the shortcut after a tab, which Windows
    // aligns at the menu's right.
    std::wstring MenuText() const;

  private:
    std::string caption_;
    std::string shortcut_;
    bool visible_ = true;
};

// A menu of Windows' own, made afresh from the visible items each time it pops up.
class Win32PopupMenu : public PopupMenu {
  public:
    Win32PopupMenu() = default;
    ~Win32PopupMenu() override;
    Win32PopupMenu(const Win32PopupMenu&) = delete;
    Win32PopupMenu& operator=(const Win32PopupMenu&) = delete;

    MenuItem& AddItem(const std::string& caption, const std::string& shortcut = {}) override;
    // Opens the menu at a point of the screen (pixels of a display at 100 %, at the scale of the
    // program's window in front, as that window's form gives its places) and waits until it is
    // closed; then the chosen item's OnClick runs.
    void Popup(Point screen) override;

    // The visible items, in order; an item's command is its place among all items plus one.
    HMENU BuildMenu() const;

  private:
    HWND Owner();

    std::vector<std::unique_ptr<Win32MenuItem>> items_;
    HWND owner_ = nullptr;
};

}  // namespace platform::win32
