/*
 * Creates the GTK versions of the portable controls, so callers deal with the abstract types and
 * own what they get. Forms and image views are given the same registry, which lets a shaped form
 * find the pictures among its children.
 */
#pragma once

#include "platform/gtk/gtk_application.h"
#include "platform/gtk/image_view_registry.h"
#include "platform/toolkit.h"

namespace platform::gtk {

class GtkToolkit : public Toolkit {
  public:
    // Keeps a reference, so the application must outlive the toolkit.
    explicit GtkToolkit(GtkPlatformApplication& application) : application_(application) {}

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
    GtkPlatformApplication& application_;
    // Outlives every form and image view it makes (see ImageViewRegistry).
    ImageViewRegistry imageViews_;
};

}  // namespace platform::gtk
