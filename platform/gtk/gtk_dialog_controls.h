#pragma once

#include <gtk/gtk.h>

#include "platform/dialog_controls.h"
#include "platform/gtk/gtk_control.h"

namespace platform::gtk {

class GtkCheckBoxControl : public GtkControl<CheckBox> {
  public:
    GtkCheckBoxControl(Container& parent, const Rect& bounds);
    void SetCaption(const std::string& caption) override;
    std::string Caption() const override;
    void SetChecked(bool checked) override;
    bool Checked() const override;
};

// A list box: text rows of one height in a scrolled, framed list.
class GtkListBoxControl : public GtkControl<ListBox> {
  public:
    GtkListBoxControl(Container& parent, const Rect& bounds);
    void SetItemHeight(int itemHeight) override { itemHeight_ = itemHeight; }
    void AddItem(const std::string& text) override;
    std::vector<std::string> Items() const override;

  private:
    GtkWidget* list_;  // owned by the scrolled window
    int itemHeight_ = 19;
};

}  // namespace platform::gtk
