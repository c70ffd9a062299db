/*
 * Drives two kinds of tray icon as one. Pictures and hint go to both, and clicks on either reach
 * the same OnClick and menu, while Place decides which one is shown. When the item's host comes or
 * goes, the icon is placed anew and CheckHost reports if it can no longer be shown.
 */
#include "platform/gtk/tray/gtk_tray_icon.h"

#include <algorithm>

#include "platform/gtk/gtk_controls.h"

namespace platform::gtk {

GtkTrayIcon::GtkTrayIcon() {
    item_.OnActivate = [this] {
        if (OnClick) OnClick();
    };
    item_.OnContextMenu = [this](int x, int y) {
        if (menu_) menu_->Popup({x, y});
    };
    item_.OnHostChanged = [this] {
        Place();
        CheckHost();
    };
    xembed_.OnActivate = [this] {
        if (OnClick) OnClick();
    };
    xembed_.OnPopupMenu = [this] {
        if (menu_) menu_->PopupAtPointer();
    };
    xembed_.OnEmbeddedChanged = [this](bool embedded) {
        if (!embedded) CheckHost();
    };
}

void GtkTrayIcon::SetIcon(const Bitmap& icon) {
    pictures_.insert(pictures_.begin(), icon);
    Pictures();
}

void GtkTrayIcon::AddIconSize(const Bitmap& icon) {
    pictures_.push_back(icon);
    Pictures();
}

void GtkTrayIcon::Pictures() {
    std::vector<Bitmap> sorted = pictures_;
    // The sort is stable, so the picture from SetIcon, put in front, stays ahead of others of its
    // width.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const Bitmap& a, const Bitmap& b) { return a.Width() < b.Width(); });
    // Each icon gets its own list of shared pixbufs; a picture without one is left out.
    auto pixbufs = [&sorted] {
        std::vector<glib::GRef<GdkPixbuf>> shared;
        for (const auto& picture : sorted) {
            if (GdkPixbuf* pixbuf = PixbufOf(picture))
                shared.push_back(glib::GRef<GdkPixbuf>::Share(pixbuf));
        }
        return shared;
    };
    item_.SetPictures(pixbufs());
    xembed_.SetPictures(pixbufs());
}

void GtkTrayIcon::SetHint(const std::string& hint) {
    item_.SetTitle(hint);
    xembed_.SetTooltip(hint);
}

void GtkTrayIcon::SetPopupMenu(PopupMenu* menu) {
    // Null, or a menu of another class, leaves the icon without a menu.
    menu_ = dynamic_cast<GtkPopupMenu*>(menu);
    item_.SetMenu(menu_ ? GTK_MENU_SHELL(menu_->Widget()) : nullptr);
}

void GtkTrayIcon::SetVisible(bool visible) {
    visible_ = visible;
    Place();
}

bool GtkTrayIcon::CanShow() const {
    return item_.HostAvailable() || XEmbedIcon::TrayAvailable();
}

void GtkTrayIcon::Place() {
    // One icon at a time: the item where a host shows it, else the XEmbed icon.
    const bool asItem = item_.HostAvailable();
    item_.SetShown(visible_ && asItem);
    xembed_.SetShown(visible_ && !asItem);
}

void GtkTrayIcon::CheckHost() {
    // A hidden icon loses nothing, so the callback runs only while it should be visible.
    if (visible_ && !CanShow() && OnHostLost) OnHostLost();
}

}  // namespace platform::gtk
