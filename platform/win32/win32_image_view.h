#pragma once

#include "platform/win32/win32_control.h"

namespace platform::win32 {

// A picture drawn with its alpha over its parent; the mouse goes through it to the parent.
class Win32ImageView : public Win32Control<ImageView> {
  public:
    Win32ImageView(Container& parent, const Rect& bounds);
    void SetPicture(const Bitmap& picture) override;
    void SetStretch(bool stretch) override;

  private:
    std::optional<LRESULT> OnMessage(HWND window, UINT message, WPARAM wParam,
                                     LPARAM lParam) override;
    void Paint(HWND window, HDC dc) const;

    Bitmap picture_;
    bool stretch_ = false;
};

}  // namespace platform::win32
