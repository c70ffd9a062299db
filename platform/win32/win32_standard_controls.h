/*
 * Declares four controls that put the toolkit's Edit, PushButton, CheckBox and ListBox interfaces
 * on top of Win32Control. Callers use the public overrides, while messages enter through the
 * private OnMessage that each class overrides for its own needs. Only the list box adds state of
 * its own.
 */
#pragma once

#include <string>

#include "platform/dialog_controls.h"
#include "platform/win32/win32_control.h"

// The controls that are Windows' own standard controls, with the form's font.
namespace platform::win32 {

class Win32Edit : public Win32Control<Edit> {
  public:
    Win32Edit(Container& parent, const Rect& bounds);
    void SetText(const std::string& text) override;
    std::string Text() const override;

  private:
    std::optional<LRESULT> OnMessage(HWND window, UINT message, WPARAM wParam,
                                     LPARAM lParam) override;
};

class Win32PushButton : public Win32Control<PushButton> {
  public:
    Win32PushButton(Container& parent, const Rect& bounds);
    void SetCaption(const std::string& caption) override;
    void SetEnabled(bool enabled) override;
    bool Enabled() const override;

  private:
    std::optional<LRESULT> OnMessage(HWND window, UINT message, WPARAM wParam,
                                     LPARAM lParam) override;
};

// Has no click handling: its OnMessage is there for the background, and Checked reads the mark
// from the window.
class Win32CheckBox : public Win32Control<CheckBox> {
  public:
    Win32CheckBox(Container& parent, const Rect& bounds);
    void SetCaption(const std::string& caption) override;
    std::string Caption() const override;
    void SetChecked(bool checked) override;
    bool Checked() const override;

  private:
    std::optional<LRESULT> OnMessage(HWND window, UINT message, WPARAM wParam,
                                     LPARAM lParam) override;
};

class Win32ListBox : public Win32Control<ListBox> {
  public:
    Win32ListBox(Container& parent, const Rect& bounds);
    void SetItemHeight(int itemHeight) override;
    void AddItem(const std::string& text) override;
    std::vector<std::string> Items() const override;

  private:
    std::optional<LRESULT> OnMessage(HWND window, UINT message, WPARAM wParam,
                                     LPARAM lParam) override;
    // Does nothing until a positive height is set; called for a new height and again after each
    // font change.
    void ApplyItemHeight(HWND window) const;

    // In logical units, turned into device pixels when applied; 0 leaves the items at the font's
    // height.
    int itemHeight_ = 0;
};

}  // namespace platform::win32
