#pragma once

#include "platform/win32/win32_control.h"

namespace platform::win32 {

// A window painted in one colour that holds other controls and reports the presses on it, and on
// the pictures and labels on it, which let the mouse through.
class Win32Panel : public Win32Control<Panel> {
  public:
    Win32Panel(Container& parent, const Rect& bounds);
    ~Win32Panel() override;
    void SetColor(Color color) override;
    void Refresh() override;

  private:
    std::optional<LRESULT> OnMessage(HWND window, UINT message, WPARAM wParam,
                                     LPARAM lParam) override;
    void Fill(HWND window, HDC dc) const;

    HBRUSH brush_;
};

}  // namespace platform::win32
