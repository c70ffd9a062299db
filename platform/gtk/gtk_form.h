/*
 * Gives the portable form interface a GTK window that is also the host its child controls are
 * placed in. Positions for children go straight to the GtkFixed, so they count from that
 * container's top left corner. GTK signals are C callbacks, so the static handlers receive the
 * form as `self` and must not run once the form is gone. The dialog methods build on the same
 * state: SetDialogFrame takes its size from `bounds_` and then sets the font through SetFont.
 */
#pragma once

#include <gtk/gtk.h>

#include <optional>

#include "glib/gobject_ptr.h"
#include "platform/controls.h"
#include "platform/gtk/gtk_control.h"
#include "platform/gtk/image_view_registry.h"

namespace platform::gtk {

class GtkPlatformApplication;

// A top-level window without decorations; its controls sit on a GtkFixed. A shaped form
// takes its outline from the pictures among its controls (found in `imageViews`) and the
// bounds of the others.
class GtkForm : public Form, public ChildHost {
  public:
    // The application and the registry are kept as references, so both must outlive the form.
    GtkForm(GtkPlatformApplication& application, const ImageViewRegistry& imageViews,
            const Rect& bounds);
    ~GtkForm() override;

    void SetBounds(const Rect& bounds) override;
    Rect Bounds() const override;
    void SetVisible(bool visible) override;
    bool Visible() const override;
    // This is the GtkWidget itself as an opaque handle; GtkShell::OpenAddress casts such a handle
    // back to a widget.
    WindowHandle Handle() const override { return window_; }

    void SetCaption(const std::string& caption) override;
    std::string Caption() const override;
    void SetColor(Color color) override;
    void SetTransparentColor(Color key) override;
    void SetIcon(const Bitmap& icon) override;
    void Close() override;
    void Minimize() override;
    void BringToFront() override;
    void SetMinimumSize(int width, int height) override;
    void BeginMoveDrag() override;
    // A later call loads its rule into the same provider, so the new font replaces the old one
    // instead of adding a second rule.
    void SetFont(const std::string& family, int pixels) override;
    // Call it once the bounds are final, since the content size is requested from them here. The
    // font size is cut to a whole number: a cell of 13 gives 13 * 4 / 5 = 10 pixels.
    void SetDialogFrame(const std::string& fontFamily, int fontPixels) override;
    // Does nothing until the window is realized, because there is no GdkWindow to carry a cursor
    // before that.
    void SetBusyCursor(bool busy) override;
    void SetTabOrder(const std::vector<Control*>& order) override;

    void PutChild(GtkWidget* child, int x, int y) override { gtk_fixed_put(fixed_, child, x, y); }
    void MoveChild(GtkWidget* child, int x, int y) override { gtk_fixed_move(fixed_, child, x, y); }
    void ChildGeometryChanged() override;

    GtkWindow* Window() const { return GTK_WINDOW(window_); }

  private:
    void ApplyShape();
    static gboolean apply_shape_cb(gpointer self);
    static void realize_cb(GtkWidget*, gpointer self);
    static void size_allocate_cb(GtkWidget*, GdkRectangle* allocation, gpointer self);
    // In the event handlers TRUE ends the handling of the event, and FALSE lets GTK pass it on.
    static gboolean delete_cb(GtkWidget*, GdkEvent*, gpointer self);
    static gboolean window_state_cb(GtkWidget*, GdkEventWindowState* event, gpointer self);
    static gboolean button_press_cb(GtkWidget*, GdkEventButton* event, gpointer self);
    static gboolean button_release_cb(GtkWidget*, GdkEventButton*, gpointer self);
    void ArmDrag(HitCode code, guint button, double xRoot, double yRoot, guint32 time);
    void StartPendingDrag(double xRoot, double yRoot);
    static gboolean motion_cb(GtkWidget*, GdkEventMotion* event, gpointer self);
    std::optional<HitCode> HitTestOwnSurface(GdkWindow* eventWindow, double xRoot,
                                             double yRoot) const;

    GtkPlatformApplication& application_;
    const ImageViewRegistry& imageViews_;
    GtkWidget* window_;
    GtkFixed* fixed_;
    Rect bounds_;
    // The form's font rule, made with the first font.
    glib::GRef<GtkCssProvider> fontStyle_;
    struct {
        int width = 0;
        int height = 0;
    } allocated_;
    // Positions here are root coordinates, which count from the screen and not the window, so they
    // stay comparable when the window moves.
    struct PendingDrag {
        HitCode code;
        guint button;
        double xRoot;
        double yRoot;
        guint32 time;
    };
    static constexpr double DragThreshold = 3;
    std::optional<PendingDrag> pendingDrag_;
    bool shaped_ = false;
    // An outline at the device's pixels waits for the window to be realized.
    bool deviceShapePending_ = false;
    glib::SourceId shapeIdle_;
};

}  // namespace platform::gtk
