#pragma once

#include "platform/win32/win32_control.h"

namespace platform::win32 {

// The skin button's surface: draws at once what it is given, and reports the pointer entering,
// leaving, pressing and releasing (a release outside too: the press captures the mouse).
class Win32GraphicSurface : public Win32Control<GraphicSurface> {
  public:
    Win32GraphicSurface(Container& parent, const Rect& bounds);
    void Draw(const Bitmap& bitmap) override;
    void Invalidate() override;

  private:
    std::optional<LRESULT> OnMessage(HWND window, UINT message, WPARAM wParam,
                                     LPARAM lParam) override;
    void Show(HWND window, HDC dc) const;

    Bitmap current_;
    bool painting_ = false;
    bool pointerInside_ = false;
};

}  // namespace platform::win32
