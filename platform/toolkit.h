#pragma once

#include <memory>
#include <string>

#include "platform/bitmap.h"
#include "platform/controls.h"
#include "platform/dialog_controls.h"
#include "platform/menus.h"

namespace platform {

// Makes forms and controls. A control is placed in its parent at the given bounds and is
// visible unless hidden; the caller owns what it gets and keeps it for the life of the parent.
class Toolkit {
  public:
    virtual ~Toolkit() = default;

    virtual std::unique_ptr<Form> CreateForm(const Rect& bounds) = 0;
    virtual std::unique_ptr<Panel> CreatePanel(Container& parent, const Rect& bounds) = 0;
    virtual std::unique_ptr<Label> CreateLabel(Container& parent, const Rect& bounds) = 0;
    virtual std::unique_ptr<Edit> CreateEdit(Container& parent, const Rect& bounds) = 0;
    virtual std::unique_ptr<PushButton> CreatePushButton(Container& parent, const Rect& bounds) = 0;
    virtual std::unique_ptr<CheckBox> CreateCheckBox(Container& parent, const Rect& bounds) = 0;
    virtual std::unique_ptr<ListBox> CreateListBox(Container& parent, const Rect& bounds) = 0;
    virtual std::unique_ptr<ImageView> CreateImageView(Container& parent, const Rect& bounds) = 0;
    virtual std::unique_ptr<GraphicSurface> CreateGraphicSurface(Container& parent,
                                                                 const Rect& bounds) = 0;

    virtual std::unique_ptr<PopupMenu> CreatePopupMenu() = 0;
    virtual std::unique_ptr<TrayIcon> CreateTrayIcon() = 0;

    // A picture compiled into the program, by its name under assets/ ("launcher/close-normal.png").
    // An unknown name gives the empty picture.
    virtual Bitmap LoadBitmap(const std::string& name) = 0;
};

}  // namespace platform
