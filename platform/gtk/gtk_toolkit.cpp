#include "platform/gtk/gtk_toolkit.h"

#include "platform/gtk/gtk_controls.h"
#include "platform/gtk/gtk_dialog_controls.h"
#include "platform/gtk/gtk_form.h"
#include "platform/gtk/gtk_menus.h"
#include "platform/gtk/tray/gtk_tray_icon.h"

namespace platform::gtk {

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
    // The pictures are compiled into the program as resources.
    const std::string path = "/org/tessarin/assets/" + name;
    GdkPixbuf* pixbuf = gdk_pixbuf_new_from_resource(path.c_str(), nullptr);
    if (!pixbuf) {
        g_warning("missing picture %s", path.c_str());
        return {};
    }
    return Bitmap(std::make_shared<PixbufBitmap>(glib::GRef<GdkPixbuf>::Adopt(pixbuf)));
}

}  // namespace platform::gtk
