#pragma once

#include <windows.h>
// <windows.h> renames LoadBitmap to LoadBitmapW, the toolkit's method included: every file that
// sees both includes this header before the toolkit's.
#undef LoadBitmap

#include "platform/toolkit.h"
#include "platform/win32/win32_application.h"

namespace platform::win32 {

// Makes the Windows backend's forms and controls: each a window of its own.
class Win32Toolkit : public Toolkit {
  public:
    explicit Win32Toolkit(Win32Application& application) : application_(application) {}

    std::unique_ptr<Form> CreateForm(const Rect& bounds) override;
    std::unique_ptr<Panel> CreatePanel(Container& parent, const Rect& bounds) override;
    std::unique_ptr<Label> CreateLabel(Container& parent, const Rect& bounds) override;
    std::unique_ptr<Edit> CreateEdit(Container& parent, const Rect& bounds) override;
    std::unique_ptr<PushButton> CreatePushButton(Container& parent, const Rect& bounds) override;
    std::unique_ptr<CheckBox> CreateCheckBox(Container& parent, const Rect& bounds) override;
    std::unique_ptr<ListBox> CreateListBox(Container& parent, const Rect& bounds) override;
    std::unique_ptr<ImageView> CreateImageView(Container& parent, const Rect& bounds) override;
    std::unique_ptr<GraphicSurface> CreateGraphicSurface(Container& parent,
                                                         const Rect& bounds) override;
    std::unique_ptr<PopupMenu> CreatePopupMenu() override;
    std::unique_ptr<TrayIcon> CreateTrayIcon() override;
    Bitmap LoadBitmap(const std::string& name) override;

  private:
    Win32Application& application_;
};

}  // namespace platform::win32
