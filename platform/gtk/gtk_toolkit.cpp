#include "platform/gtk/gtk_toolkit.h"

#include <string>

#include "platform/gtk/gtk_controls.h"
#include "platform/gtk/gtk_dialog_controls.h"
#include "platform/gtk/gtk_form.h"
#include "platform/gtk/gtk_menus.h"
#include "platform/gtk/tray/gtk_tray_icon.h"

namespace platform::gtk {

namespace {

// The display's scale (GDK_SCALE, or what the desktop set), which is whole in GTK 3 and the same
// for every window of an X display.
int DisplayScale() {
    GdkDisplay* display = gdk_display_get_default();
    if (!display) return 1;
    GdkMonitor* monitor = gdk_display_get_primary_monitor(display);
    if (!monitor) monitor = gdk_display_get_monitor(display, 0);
    return monitor ? gdk_monitor_get_scale_factor(monitor) : 1;
}

// "game/logo.png" -> "game/logo@2x.png": the art tool's name for a picture drawn at 2x, which the
// Windows build picks up as well.
std::string DoubledPictureName(const std::string& path) {
    const std::string::size_type dot = path.rfind('.');
    const std::string::size_type slash = path.rfind('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return path + "@2x";
    return path.substr(0, dot) + "@2x" + path.substr(dot);
}

}  // namespace

std::unique_ptr<Form> GtkToolkit::CreateForm(const Rect& bounds) {
    return std::make_unique<GtkForm>(application_, imageViews_, bounds);
}

std::unique_ptr<Panel> GtkToolkit::CreatePanel(Container& parent, const Rect& bounds) {
    return std::make_unique<GtkPanel>(parent, bounds);
}

std::unique_ptr<Label> GtkToolkit::CreateLabel(Container& parent, const Rect& bounds) {
    return std::make_unique<GtkLabelControl>(parent, bounds);
}

std::unique_ptr<Edit> GtkToolkit::CreateEdit(Container& parent, const Rect& bounds) {
    return std::make_unique<GtkEditControl>(parent, bounds);
}

std::unique_ptr<PushButton> GtkToolkit::CreatePushButton(Container& parent, const Rect& bounds) {
    return std::make_unique<GtkPushButtonControl>(parent, bounds);
}

std::unique_ptr<CheckBox> GtkToolkit::CreateCheckBox(Container& parent, const Rect& bounds) {
    return std::make_unique<GtkCheckBoxControl>(parent, bounds);
}

std::unique_ptr<ListBox> GtkToolkit::CreateListBox(Container& parent, const Rect& bounds) {
    return std::make_unique<GtkListBoxControl>(parent, bounds);
}

std::unique_ptr<ImageView> GtkToolkit::CreateImageView(Container& parent, const Rect& bounds) {
    return std::make_unique<GtkImageView>(parent, bounds, imageViews_);
}

std::unique_ptr<GraphicSurface> GtkToolkit::CreateGraphicSurface(Container& parent,
                                                                 const Rect& bounds) {
    return std::make_unique<GtkGraphicSurface>(parent, bounds);
}

std::unique_ptr<PopupMenu> GtkToolkit::CreatePopupMenu() {
    return std::make_unique<GtkPopupMenu>();
}

std::unique_ptr<TrayIcon> GtkToolkit::CreateTrayIcon() {
    return std::make_unique<GtkTrayIcon>();
}

Bitmap GtkToolkit::LoadBitmap(const std::string& name) {
    // The pictures are compiled into the program as resources. A display scaled to 200 % or
    // more gets the art drawn at twice the size where there is one; only that one is decoded,
    // so a display at 100 % pays nothing for it.
    const std::string path = "/org/tessarin/assets/" + name;
    if (DisplayScale() >= 2) {
        const std::string doubled = DoubledPictureName(path);
        if (g_resources_get_info(doubled.c_str(), G_RESOURCE_LOOKUP_FLAGS_NONE, nullptr, nullptr,
                                 nullptr)) {
            if (GdkPixbuf* pixbuf = gdk_pixbuf_new_from_resource(doubled.c_str(), nullptr))
                return Bitmap(
                    std::make_shared<PixbufBitmap>(glib::GRef<GdkPixbuf>::Adopt(pixbuf), 2));
            g_warning("unreadable picture %s", doubled.c_str());
        }
    }
    GdkPixbuf* pixbuf = gdk_pixbuf_new_from_resource(path.c_str(), nullptr);
    if (!pixbuf) {
        g_warning("missing picture %s", path.c_str());
        return {};
    }
    return Bitmap(std::make_shared<PixbufBitmap>(glib::GRef<GdkPixbuf>::Adopt(pixbuf)));
}

}  // namespace platform::gtk
