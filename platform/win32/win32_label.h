#pragma once

#include <string>

#include "platform/win32/win32_control.h"

namespace platform::win32 {

// Text drawn on its parent's surface: no background of its own, and the mouse goes through it
// to the parent, as with a picture.
class Win32Label : public Win32Control<Label> {
  public:
    Win32Label(Container& parent, const Rect& bounds);
    void SetCaption(const std::string& caption) override;
    std::string Caption() const override { return caption_; }
    void SetFontColor(Color color) override;
    void SetWordWrap(bool wrap) override;

  private:
    std::optional<LRESULT> OnMessage(HWND window, UINT message, WPARAM wParam,
                                     LPARAM lParam) override;
    void Paint(HWND window, HDC dc) const;

    std::string caption_;
    std::wstring wideCaption_;
    COLORREF color_ = RGB(0, 0, 0);
    bool wrap_ = false;
    HFONT font_ = nullptr;
};

}  // namespace platform::win32
