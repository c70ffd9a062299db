#pragma once

#include <functional>
#include <string>

#include "platform/bitmap.h"
#include "platform/geometry.h"

namespace platform {

class MenuItem {
  public:
    virtual ~MenuItem() = default;
    virtual void SetCaption(const std::string& caption) = 0;
    virtual std::string Caption() const = 0;
    virtual void SetVisible(bool visible) = 0;
    virtual bool Visible() const = 0;
    std::function<void()> OnClick;
};

// A menu that pops up at a point. Its items belong to it.
class PopupMenu {
  public:
    virtual ~PopupMenu() = default;
    // The shortcut is only shown beside the caption; it fires nothing.
    virtual MenuItem& AddItem(const std::string& caption, const std::string& shortcut = {}) = 0;
    virtual void Popup(Point screen) = 0;
};

// An icon in the desktop's notification area.
class TrayIcon {
  public:
    virtual ~TrayIcon() = default;
    virtual void SetIcon(const Bitmap& icon) = 0;
    // The same picture drawn larger, for panels that show their icons bigger.
    virtual void AddIconSize(const Bitmap& icon) = 0;
    virtual void SetHint(const std::string& hint) = 0;
    virtual void SetVisible(bool visible) = 0;
    virtual bool Visible() const = 0;
    // Opened at the pointer when the right button is released over the icon.
    virtual void SetPopupMenu(PopupMenu* menu) = 0;
    // Whether the desktop has somewhere to show the icon now. A window hidden to an icon that
    // nothing shows could never be brought back.
    virtual bool CanShow() const = 0;

    // A left click on the icon.
    std::function<void()> OnClick;
    // The desktop stopped showing the icon while it was visible, and has nowhere else for it.
    std::function<void()> OnHostLost;
};

}  // namespace platform
