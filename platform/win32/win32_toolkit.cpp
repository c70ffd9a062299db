/*
 * Hands each request for a form, control, menu, tray icon or picture to the Windows code that
 * makes it. The toolkit keeps no list of what it made: the caller owns each object through the
 * returned unique_ptr, and a picture comes back by value. Controls are given their parent and
 * bounds, passed on unchanged.
 */
#include "platform/win32/win32_toolkit.h"

#include "platform/win32/art_pictures.h"
#include "platform/win32/win32_controls.h"
#include "platform/win32/win32_form.h"
#include "platform/win32/win32_menus.h"
#include "platform/win32/win32_tray_icon.h"

namespace platform::win32 {

std::unique_ptr<Form> Win32Toolkit::CreateForm(const Rect& bounds) {
    // The one place the application is used. It is held by reference, so it must still exist when
    // a form is made.
    return CreateWin32Form(application_, bounds);
}

std::unique_ptr<Panel> Win32Toolkit::CreatePanel(Container& parent, const Rect& bounds) {
    return CreateWin32Panel(parent, bounds);
}

std::unique_ptr<Label> Win32Toolkit::CreateLabel(Container& parent, const Rect& bounds) {
    return CreateWin32Label(parent, bounds);
}

std::unique_ptr<Edit> Win32Toolkit::CreateEdit(Container& parent, const Rect& bounds) {
    return CreateWin32Edit(parent, bounds);
}

std::unique_ptr<PushButton> Win32Toolkit::CreatePushButton(Container& parent, const Rect& bounds) {
    return CreateWin32PushButton(parent, bounds);
}

std::unique_ptr<CheckBox> Win32Toolkit::CreateCheckBox(Container& parent, const Rect& bounds) {
    return CreateWin32CheckBox(parent, bounds);
}

std::unique_ptr<ListBox> Win32Toolkit::CreateListBox(Container& parent, const Rect& bounds) {
    return CreateWin32ListBox(parent, bounds);
}

std::unique_ptr<ImageView> Win32Toolkit::CreateImageView(Container& parent, const Rect& bounds) {
    return CreateWin32ImageView(parent, bounds);
}

std::unique_ptr<GraphicSurface> Win32Toolkit::CreateGraphicSurface(Container& parent,
                                                                   const Rect& bounds) {
    return CreateWin32GraphicSurface(parent, bounds);
}

std::unique_ptr<PopupMenu> Win32Toolkit::CreatePopupMenu() {
    // Menus and tray icons take neither parent nor bounds, since they do not lie inside a form.
    return std::make_unique<Win32PopupMenu>();
}

std::unique_ptr<TrayIcon> Win32Toolkit::CreateTrayIcon() {
    return std::make_unique<Win32TrayIcon>();
}

Bitmap Win32Toolkit::LoadBitmap(const std::string& name) {
    return LoadWin32Bitmap(name);
}

}  // namespace platform::win32
