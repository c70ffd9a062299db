/*
 * Builds a check box on GTK's check button and a text list on a GtkListBox inside a scrolled
 * window. Captions, check marks and items live in the widgets and are read back from them; only
 * the row height is kept in the control.
 */
#include "platform/gtk/gtk_dialog_controls.h"

namespace platform::gtk {

GtkCheckBoxControl::GtkCheckBoxControl(Container& parent, const Rect& bounds)
    : GtkControl(gtk_check_button_new_with_label(""), parent, bounds) {}

void GtkCheckBoxControl::SetCaption(const std::string& caption) {
    gtk_button_set_label(GTK_BUTTON(Widget()), caption.c_str());
}

std::string GtkCheckBoxControl::Caption() const {
    const char* label = gtk_button_get_label(GTK_BUTTON(Widget()));
    // GTK may return null for a label, which std::string cannot be built from.
    return label ? label : "";
}

void GtkCheckBoxControl::SetChecked(bool checked) {
    gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(Widget()), checked);
}

bool GtkCheckBoxControl::Checked() const {
    return gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(Widget()));
}

GtkListBoxControl::GtkListBoxControl(Container& parent, const Rect& bounds)
    : GtkControl(gtk_scrolled_window_new(nullptr, nullptr), parent, bounds),
      list_(gtk_list_box_new()) {
    gtk_scrolled_window_set_shadow_type(GTK_SCROLLED_WINDOW(Widget()), GTK_SHADOW_IN);
    gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(Widget()), GTK_POLICY_NEVER,
                                   GTK_POLICY_AUTOMATIC);
    gtk_container_add(GTK_CONTAINER(Widget()), list_);
    gtk_widget_show(list_);
}

void GtkListBoxControl::AddItem(const std::string& text) {
    GtkWidget* label = gtk_label_new(text.c_str());
    gtk_label_set_xalign(GTK_LABEL(label), 0.0f);
    gtk_widget_set_margin_start(label, 2);
    // The height is a minimum fixed when the row is added, so SetItemHeight affects later rows
    // only; -1 leaves the width to the text.
    gtk_widget_set_size_request(label, -1, itemHeight_);
    gtk_widget_show(label);
    // Position -1 appends. GTK wraps the label in a row of its own, which Items() has to unwrap.
    gtk_list_box_insert(GTK_LIST_BOX(list_), label, -1);
}

std::vector<std::string> GtkListBoxControl::Items() const {
    std::vector<std::string> items;
    for (int i = 0;; ++i) {
        GtkListBoxRow* row = gtk_list_box_get_row_at_index(GTK_LIST_BOX(list_), i);
        // An index past the last row gives null, so an empty list returns no items.
        if (!row) break;
        items.emplace_back(gtk_label_get_text(GTK_LABEL(gtk_bin_get_child(GTK_BIN(row)))));
    }
    return items;
}

}  // namespace platform::gtk
