#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/bitmap.h"
#include "platform/geometry.h"
#include "platform/message.h"

namespace platform {

// Something placed in a form: bounds relative to its parent, visibility, an identity.
class Control {
  public:
    virtual ~Control() = default;

    virtual void SetBounds(const Rect& bounds) = 0;
    virtual Rect Bounds() const = 0;
    virtual void SetVisible(bool visible) = 0;
    virtual bool Visible() const = 0;
    virtual WindowHandle Handle() const = 0;

    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }
    void SetLeft(int left) {
        Rect r = Bounds();
        r.left = left;
        SetBounds(r);
    }
};

// A control that holds other controls; children are clipped to it.
class Container : public Control {};

enum class MouseButton { Left, Right, Middle };

class Panel : public Container {
  public:
    virtual void SetColor(Color color) = 0;
    // Invalidates the panel and repaints it at once.
    virtual void Refresh() = 0;

    // Presses and double-clicks on the panel's own surface, or on pictures on it.
    std::function<void(MouseButton, Point)> OnMouseDown;
    std::function<void()> OnDoubleClick;
    // After each paint of the panel.
    std::function<void()> OnPaint;
    // When the keyboard focus enters the panel or a control inside it.
    std::function<void()> OnEnter;
};

class Label : public Control {
  public:
    virtual void SetCaption(const std::string& caption) = 0;
    virtual std::string Caption() const = 0;
    virtual void SetFontColor(Color color) = 0;
    // Long captions break into lines at the label's width.
    virtual void SetWordWrap(bool wrap) = 0;
};

class Edit : public Control {
  public:
    virtual void SetText(const std::string& text) = 0;
    virtual std::string Text() const = 0;
    // After every change of the text, typed or set.
    std::function<void()> OnChange;
};

class PushButton : public Control {
  public:
    virtual void SetCaption(const std::string& caption) = 0;
    // A disabled button is greyed and takes no clicks.
    virtual void SetEnabled(bool enabled) = 0;
    virtual bool Enabled() const = 0;
    std::function<void()> OnClick;
};

// A picture on its parent's surface, with no input of its own.
class ImageView : public Control {
  public:
    virtual void SetPicture(const Bitmap& picture) = 0;
    virtual void SetStretch(bool stretch) = 0;
};

// A drawing surface that reports the pointer: what a skinned button is built on. Drawing
// shows the bitmap at once, at the top-left corner and at its own size.
class GraphicSurface : public Control {
  public:
    virtual void Draw(const Bitmap& bitmap) = 0;
    // Ask the platform to repaint the surface; OnPaint follows.
    virtual void Invalidate() = 0;

    std::function<void()> OnPaint;
    std::function<void()> OnMouseEnter;
    std::function<void()> OnMouseLeave;
    std::function<void(MouseButton, Point)> OnMouseDown;
    std::function<void(MouseButton, Point)> OnMouseUp;
};

// A top-level window. Its bounds are in screen coordinates.
class Form : public Container {
  public:
    virtual void SetCaption(const std::string& caption) = 0;
    virtual std::string Caption() const = 0;
    virtual void SetColor(Color color) = 0;
    // Pixels that show exactly this colour, and places where nothing opaque is drawn, become
    // see-through and let the mouse through to what lies below.
    virtual void SetTransparentColor(Color key) = 0;
    virtual void SetIcon(const Bitmap& icon) = 0;
    // Asks the form to close: OnCloseQuery decides, and closing the application's main form
    // ends the application.
    virtual void Close() = 0;
    virtual void Minimize() = 0;
    // Shows the window and raises it above the others.
    virtual void BringToFront() = 0;
    // The platform raises any smaller size to this one.
    virtual void SetMinimumSize(int width, int height) = 0;
    // Starts moving the window with the mouse, from the press being handled now.
    virtual void BeginMoveDrag() = 0;

    // The font of every control in the form, those made later too: the family, or the closest
    // face installed, with glyphs `pixels` high (the font's em).
    virtual void SetFont(const std::string& family, int pixels) = 0;
    // A dialog's frame: a fixed size (no resizing, minimising or maximising) and one font,
    // whose character cell is `fontPixels` high, for every control in it.
    virtual void SetDialogFrame(const std::string& fontFamily, int fontPixels) = 0;
    // The busy cursor over the whole window while true; the default one after.
    virtual void SetBusyCursor(bool busy) = 0;
    // The order in which Tab moves the focus through the form's own controls.
    virtual void SetTabOrder(const std::vector<Control*>& order) = 0;

    // After the window's size has changed.
    std::function<void()> OnResize;
    // After the window has come back from being minimised, whoever brought it back.
    std::function<void()> OnRestore;

    // Answers where a screen point falls on the form's own surface (not on a child control);
    // no answer means the platform's own handling.
    std::function<std::optional<HitCode>(Point screen)> OnHitTest;
    // Asked before the form closes; answer false to keep it open.
    std::function<bool()> OnCloseQuery;
};

}  // namespace platform
