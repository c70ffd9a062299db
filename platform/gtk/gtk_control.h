#pragma once

#include <gtk/gtk.h>

#include "glib/gobject_ptr.h"
#include "platform/controls.h"

namespace platform::gtk {

// The GTK side of a control that holds others: children sit at their bounds.
class ChildHost {
  public:
    virtual ~ChildHost() = default;
    virtual void PutChild(GtkWidget* child, int x, int y) = 0;
    virtual void MoveChild(GtkWidget* child, int x, int y) = 0;
    // A child was moved, resized, shown or hidden.
    virtual void ChildGeometryChanged() {}
};

ChildHost& HostOf(Container& parent);

// Places a widget in its parent at bounds and keeps it there; the widget is destroyed with the
// control. Every GTK control builds on this.
template <typename Base>
class GtkControl : public Base {
  public:
    GtkControl(GtkWidget* widget, Container& parent, const Rect& bounds)
        : widget_(glib::GRef<GtkWidget>::Share(widget)), host_(&HostOf(parent)), bounds_(bounds) {
        host_->PutChild(widget, bounds.left, bounds.top);
        gtk_widget_set_size_request(widget, bounds.width, bounds.height);
        gtk_widget_show(widget);
        host_->ChildGeometryChanged();
    }
    ~GtkControl() override { gtk_widget_destroy(widget_.get()); }

    void SetBounds(const Rect& bounds) override {
        bounds_ = bounds;
        host_->MoveChild(widget_.get(), bounds.left, bounds.top);
        gtk_widget_set_size_request(widget_.get(), bounds.width, bounds.height);
        host_->ChildGeometryChanged();
    }
    Rect Bounds() const override { return bounds_; }
    void SetVisible(bool visible) override {
        gtk_widget_set_visible(widget_.get(), visible);
        host_->ChildGeometryChanged();
    }
    bool Visible() const override { return gtk_widget_get_visible(widget_.get()); }
    WindowHandle Handle() const override { return widget_.get(); }

    GtkWidget* Widget() const { return widget_.get(); }

  protected:
    void NotifyGeometryChanged() { host_->ChildGeometryChanged(); }

  private:
    glib::GRef<GtkWidget> widget_;
    ChildHost* host_;
    Rect bounds_;
};

// Paints a widget's background in one colour.
void PaintBackground(GtkWidget* widget, const Color& color);

}  // namespace platform::gtk
