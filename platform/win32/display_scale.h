#pragma once

#include <windows.h>

#include "platform/geometry.h"

namespace platform::win32 {

// The forms lay themselves out in pixels of a display at 100 %. A window on a display scaled to
// 150 % gets every size and position times 1.5 from the backend, so that it is as large on screen
// as the forms meant and its text and art are drawn sharp at the display's own resolution.
class DisplayScale {
  public:
    static constexpr UINT NormalDpi = USER_DEFAULT_SCREEN_DPI;  // 96, 100 %

    explicit DisplayScale(UINT dpi = NormalDpi) : dpi_(dpi == 0 ? NormalDpi : dpi) {}

    // The scale of the display the window is on; of the primary display without a window.
    static DisplayScale Of(HWND window);
    // The scale of the program's window in front, which a menu opens for and whose pixels the
    // forms place it in; the primary display's when none of the program's windows is.
    static DisplayScale OfActiveWindow() { return Of(GetActiveWindow()); }

    UINT Dpi() const { return dpi_; }
    int ToDevice(int logical) const { return MulDiv(logical, static_cast<int>(dpi_), NormalDpi); }
    int ToLogical(int device) const { return MulDiv(device, NormalDpi, static_cast<int>(dpi_)); }
    Point ToDevice(Point p) const { return {ToDevice(p.x), ToDevice(p.y)}; }
    Point ToLogical(Point p) const { return {ToLogical(p.x), ToLogical(p.y)}; }
    Rect ToDevice(const Rect& r) const {
        return {ToDevice(r.left), ToDevice(r.top), ToDevice(r.width), ToDevice(r.height)};
    }
    Rect ToLogical(const Rect& r) const {
        return {ToLogical(r.left), ToLogical(r.top), ToLogical(r.width), ToLogical(r.height)};
    }

  private:
    UINT dpi_;
};

}  // namespace platform::win32
