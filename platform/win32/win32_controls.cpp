/*
 * Builds the backend's concrete controls and hands them out as the platform's interfaces, so that
 * callers need none of the concrete headers included here. Each function passes parent and bounds
 * unchanged to the control's constructor and keeps no state, so the calls need no order among
 * themselves.
 */
#include "platform/win32/win32_controls.h"

#include "platform/win32/win32_graphic_surface.h"
#include "platform/win32/win32_image_view.h"
#include "platform/win32/win32_label.h"
#include "platform/win32/win32_panel.h"
#include "platform/win32/win32_standard_controls.h"

namespace platform::win32 {

// The caller owns the result, here as in the functions below. It is never null: make_unique throws
// when memory runs out, and an exception from the constructor passes through.
std::unique_ptr<Panel> CreateWin32Panel(Container& parent, const Rect& bounds) {
    return std::make_unique<Win32Panel>(parent, bounds);
}

std::unique_ptr<Label> CreateWin32Label(Container& parent, const Rect& bounds) {
    return std::make_unique<Win32Label>(parent, bounds);
}

std::unique_ptr<Edit> CreateWin32Edit(Container& parent, const Rect& bounds) {
    return std::make_unique<Win32Edit>(parent, bounds);
}

std::unique_ptr<PushButton> CreateWin32PushButton(Container& parent, const Rect& bounds) {
    return std::make_unique<Win32PushButton>(parent, bounds);
}

std::unique_ptr<CheckBox> CreateWin32CheckBox(Container& parent, const Rect& bounds) {
    return std::make_unique<Win32CheckBox>(parent, bounds);
}

std::unique_ptr<ListBox> CreateWin32ListBox(Container& parent, const Rect& bounds) {
    return std::make_unique<Win32ListBox>(parent, bounds);
}

std::unique_ptr<ImageView> CreateWin32ImageView(Container& parent, const Rect& bounds) {
    return std::make_unique<Win32ImageView>(parent, bounds);
}

std::unique_ptr<GraphicSurface> CreateWin32GraphicSurface(Container& parent, const Rect& bounds) {
    return std::make_unique<Win32GraphicSurface>(parent, bounds);
}

}  // namespace platform::win32
