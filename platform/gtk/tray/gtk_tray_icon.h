#pragma once

#include <vector>

#include "platform/gtk/gtk_menus.h"
#include "platform/gtk/tray/status_notifier_item.h"
#include "platform/gtk/tray/xembed_icon.h"
#include "platform/menus.h"

namespace platform::gtk {

// The notification icon on every Linux desktop: the program's StatusNotifierItem where a
// watcher is on the session bus, the XEmbed icon where only an XEmbed tray runs. It moves from
// one to the other when the watcher comes or goes.
class GtkTrayIcon : public TrayIcon {
  public:
    GtkTrayIcon();
    void SetIcon(const Bitmap& icon) override;
    void AddIconSize(const Bitmap& icon) override;
    void SetHint(const std::string& hint) override;
    void SetVisible(bool visible) override;
    bool Visible() const override { return visible_; }
    void SetPopupMenu(PopupMenu* menu) override;
    bool CanShow() const override;

  private:
    void Place();
    void Pictures();
    void CheckHost();

    StatusNotifierItem item_;
    XEmbedIcon xembed_;
    GtkPopupMenu* menu_ = nullptr;
    std::vector<Bitmap> pictures_;
    bool visible_ = false;
};

}  // namespace platform::gtk
