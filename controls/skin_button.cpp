/*
 * Draws an image button by hand on a platform surface. The constructor routes the surface's paint
 * and mouse events to this object, and each handled event draws one of three stored bitmaps
 * straight away. Which look is showing is not remembered, so a repaint draws the normal look even
 * while the pointer rests on the button. MakeSkinButton returns a button with its pictures set but
 * no click handler yet.
 */
#include "controls/skin_button.h"

using platform::Bitmap;
using platform::MouseButton;
using platform::Point;

TGraphicControl1::TGraphicControl1(std::unique_ptr<platform::GraphicSurface> surface)
    : surface_(std::move(surface)) {
    // These callbacks capture this, so the object must stay at one address while the surface can
    // call them; the deleted copy operations see to that.
    surface_->OnPaint = [this] { Paint(); };
    surface_->OnMouseEnter = [this] { Button1MouseEnter(); };
    surface_->OnMouseLeave = [this] { Button1MouseLeave(); };
    surface_->OnMouseDown = [this](MouseButton b, Point p) { Button1MouseDown(b, p); };
    surface_->OnMouseUp = [this](MouseButton b, Point p) { Button1MouseUp(b, p); };
}

// Unlike the other two setters this one asks for a repaint, because Paint draws only the normal
// look.
void TGraphicControl1::SetSkinNormal(const Bitmap* bitmap) {
    if (!bitmap) return;
    skinNormal_ = *bitmap;
    GlyphChanged();
}

void TGraphicControl1::SetSkinOver(const Bitmap* bitmap) {
    if (bitmap) skinOver_ = *bitmap;
}

void TGraphicControl1::SetSkinDown(const Bitmap* bitmap) {
    if (bitmap) skinDown_ = *bitmap;
}

void TGraphicControl1::SetOnClick(std::function<void(TGraphicControl1&)> handler) {
    onClick_ = std::move(handler);
}

void TGraphicControl1::Paint() {
    drawBmp(skinNormal_);
}

void TGraphicControl1::drawBmp(const Bitmap& bitmap) {
    surface_->Draw(bitmap);
}

void TGraphicControl1::GlyphChanged() {
    surface_->Invalidate();
}

void TGraphicControl1::Button1MouseEnter() {
    drawBmp(skinOver_);
}

void TGraphicControl1::Button1MouseLeave() {
    drawBmp(skinNormal_);
}

void TGraphicControl1::Button1MouseDown(MouseButton button, Point) {
    if (button == MouseButton::Left) drawBmp(skinDown_);
}

void TGraphicControl1::Button1MouseUp(MouseButton button, Point at) {
    drawBmp(skinOver_);
    // The normal look's size bounds the click, edges included; the control's own size does not.
    const bool inside =
        0 <= at.x && at.x <= skinNormal_.Width() && 0 <= at.y && at.y <= skinNormal_.Height();
    // With a normal look of 100 by 30, a release at (100, 30) clicks and one at (101, 30) does
    // not. The handler is tested first because calling an empty std::function throws.
    if (button == MouseButton::Left && onClick_ && inside) onClick_(*this);
}

std::unique_ptr<TGraphicControl1> MakeSkinButton(platform::Toolkit& toolkit,
                                                 platform::Container& parent,
                                                 const platform::Rect& bounds,
                                                 const std::string& skinPrefix) {
    auto button = std::make_unique<TGraphicControl1>(toolkit.CreateGraphicSurface(parent, bounds));
    const auto normal = toolkit.LoadBitmap(skinPrefix + "-normal.png");
    const auto over = toolkit.LoadBitmap(skinPrefix + "-over.png");
    const auto down = toolkit.LoadBitmap(skinPrefix + "-down.png");
    button->SetSkinNormal(&normal);
    button->SetSkinOver(&over);
    button->SetSkinDown(&down);
    return button;
}
