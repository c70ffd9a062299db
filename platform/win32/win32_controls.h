#pragma once

#include <memory>

#include "platform/controls.h"
#include "platform/dialog_controls.h"

// The controls of the Windows backend, for the toolkit to hand out: each is a child window of its
// parent's window, placed at bounds given in pixels of a display at 100 %.
namespace platform::win32 {

std::unique_ptr<Panel> CreateWin32Panel(Container& parent, const Rect& bounds);
std::unique_ptr<Label> CreateWin32Label(Container& parent, const Rect& bounds);
std::unique_ptr<Edit> CreateWin32Edit(Container& parent, const Rect& bounds);
std::unique_ptr<PushButton> CreateWin32PushButton(Container& parent, const Rect& bounds);
std::unique_ptr<CheckBox> CreateWin32CheckBox(Container& parent, const Rect& bounds);
std::unique_ptr<ListBox> CreateWin32ListBox(Container& parent, const Rect& bounds);
std::unique_ptr<ImageView> CreateWin32ImageView(Container& parent, const Rect& bounds);
std::unique_ptr<GraphicSurface> CreateWin32GraphicSurface(Container& parent, const Rect& bounds);

}  // namespace platform::win32
