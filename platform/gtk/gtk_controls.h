#pragma once

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtk/gtk.h>

#include "platform/gtk/gtk_control.h"
#include "platform/gtk/image_view_registry.h"

namespace platform::gtk {

class GtkPanel : public GtkControl<Panel>, public ChildHost {
  public:
    GtkPanel(Container& parent, const Rect& bounds);
    void SetColor(Color color) override;
    void Refresh() override;
    void PutChild(GtkWidget* child, int x, int y) override { gtk_layout_put(layout_, child, x, y); }
    void MoveChild(GtkWidget* child, int x, int y) override {
        gtk_layout_move(layout_, child, x, y);
    }

  private:
    static gboolean button_press_cb(GtkWidget*, GdkEventButton* event, gpointer self);
    static gboolean after_draw_cb(GtkWidget*, cairo_t*, gpointer self);
    static void set_focus_child_cb(GtkContainer*, GtkWidget* child, gpointer self);
    // A layout, not a fixed: what overhangs the panel must not make the panel ask for more room.
    GtkLayout* layout_;
};

class GtkLabelControl : public GtkControl<Label> {
  public:
    GtkLabelControl(Container& parent, const Rect& bounds);
    void SetCaption(const std::string& caption) override;
    std::string Caption() const override;
    void SetFontColor(Color color) override;
    void SetWordWrap(bool wrap) override;
};

class GtkEditControl : public GtkControl<Edit> {
  public:
    GtkEditControl(Container& parent, const Rect& bounds);
    void SetText(const std::string& text) override;
    std::string Text() const override;

  private:
    static void changed_cb(GtkEditable*, gpointer self);
};

class GtkPushButtonControl : public GtkControl<PushButton> {
  public:
    GtkPushButtonControl(Container& parent, const Rect& bounds);
    void SetCaption(const std::string& caption) override;
    void SetEnabled(bool enabled) override { gtk_widget_set_sensitive(Widget(), enabled); }
    bool Enabled() const override { return gtk_widget_get_sensitive(Widget()); }

  private:
    static void clicked_cb(GtkButton*, gpointer self);
};

// Draws a picture on its parent's surface; it has no window, so the mouse goes to the parent.
class GtkImageView : public GtkControl<ImageView> {
  public:
    GtkImageView(Container& parent, const Rect& bounds, ImageViewRegistry& registry);
    ~GtkImageView() override;
    void SetPicture(const Bitmap& picture) override;
    void SetStretch(bool stretch) override;

    // The picture's pixels, for the window's outline.
    GdkPixbuf* Pixbuf() const;
    const Bitmap& Picture() const { return picture_; }

  private:
    static gboolean draw_cb(GtkWidget* widget, cairo_t* cr, gpointer self);
    ImageViewRegistry& registry_;
    Bitmap picture_;
    bool stretch_ = false;
};

class GtkGraphicSurface : public GtkControl<GraphicSurface> {
  public:
    GtkGraphicSurface(Container& parent, const Rect& bounds);
    void Draw(const Bitmap& bitmap) override;
    void Invalidate() override;

  private:
    static gboolean draw_cb(GtkWidget* widget, cairo_t* cr, gpointer self);
    static gboolean crossing_cb(GtkWidget* widget, GdkEventCrossing* event, gpointer self);
    static gboolean button_cb(GtkWidget* widget, GdkEventButton* event, gpointer self);

    Bitmap current_;
    // Set while a draw that the control asked for itself is on its way; any other draw is a
    // repaint by the platform, which shows the normal look.
    bool ownDrawPending_ = false;
    bool painting_ = false;
};

// The pixels of a picture loaded by the GTK toolkit, drawn at `scale` pixels per window pixel
// (2 for the art of displays scaled to 200 %). Its size is in window pixels, like every size the
// forms speak.
class PixbufBitmap : public BitmapData {
  public:
    explicit PixbufBitmap(glib::GRef<GdkPixbuf> pixbuf, int scale = 1)
        : pixbuf_(std::move(pixbuf)), scale_(scale) {}
    int Width() const override { return gdk_pixbuf_get_width(pixbuf_.get()) / scale_; }
    int Height() const override { return gdk_pixbuf_get_height(pixbuf_.get()) / scale_; }
    GdkPixbuf* Pixbuf() const { return pixbuf_.get(); }
    int Scale() const { return scale_; }

  private:
    glib::GRef<GdkPixbuf> pixbuf_;
    int scale_;
};

GdkPixbuf* PixbufOf(const Bitmap& bitmap);

// How many of the picture's pixels make one window pixel; 1 for pictures of other backends.
int PixelScaleOf(const Bitmap& bitmap);

// Makes the picture the source of `cr` with its top-left corner at the origin, sized in window
// pixels: a 2x picture on a display scaled to 200 % lands pixel for pixel on the device.
// False when there is no picture to draw.
bool SetSourcePicture(cairo_t* cr, const Bitmap& bitmap);

}  // namespace platform::gtk
