#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <string>
#include <vector>

#include "glib/gobject_ptr.h"

namespace platform::gtk {

// The notification icon of the older desktops' XEmbed trays (GtkStatusIcon): the fallback when
// no StatusNotifierWatcher is on the bus.
class XEmbedIcon {
  public:
    XEmbedIcon();
    ~XEmbedIcon();
    XEmbedIcon(const XEmbedIcon&) = delete;
    XEmbedIcon& operator=(const XEmbedIcon&) = delete;

    // The same picture in every size there is, smallest first; the tray gets the one that
    // fits its size best.
    void SetPictures(std::vector<glib::GRef<GdkPixbuf>> pictures);
    void SetTooltip(const std::string& text);
    void SetShown(bool shown);

    // Whether an XEmbed tray runs on the display now.
    static bool TrayAvailable();

    std::function<void()> OnActivate;
    std::function<void()> OnPopupMenu;
    // The tray took the icon in, or let it go.
    std::function<void(bool embedded)> OnEmbeddedChanged;

  private:
    static void activate_cb(GtkStatusIcon*, gpointer self);
    static void popup_menu_cb(GtkStatusIcon*, guint, guint, gpointer self);
    static gboolean size_changed_cb(GtkStatusIcon*, gint size, gpointer self);
    static void embedded_cb(GObject*, GParamSpec*, gpointer self);
    void ShowPictureFor(int size);

    glib::GRef<GtkStatusIcon> icon_;
    std::vector<glib::GRef<GdkPixbuf>> pictures_;
};

}  // namespace platform::gtk
