#pragma once

#include <functional>
#include <memory>

#include "platform/bitmap.h"
#include "platform/controls.h"
#include "platform/toolkit.h"

// The three-state image button behind every skinned button: normal, hover and pressed looks,
// and a click of its own.
class TGraphicControl1 {
  public:
    explicit TGraphicControl1(std::unique_ptr<platform::GraphicSurface> surface);
    TGraphicControl1(const TGraphicControl1&) = delete;
    TGraphicControl1& operator=(const TGraphicControl1&) = delete;

    // A null bitmap leaves the current look; otherwise the control keeps its own copy.
    void SetSkinNormal(const platform::Bitmap* bitmap);
    void SetSkinOver(const platform::Bitmap* bitmap);
    void SetSkinDown(const platform::Bitmap* bitmap);
    const platform::Bitmap& SkinNormal() const { return skinNormal_; }
    const platform::Bitmap& SkinOver() const { return skinOver_; }
    const platform::Bitmap& SkinDown() const { return skinDown_; }

    void SetOnClick(std::function<void(TGraphicControl1& sender)> handler);

    platform::GraphicSurface& Surface() { return *surface_; }

    // Repaint by the platform.
    void Paint();

  private:
    void drawBmp(const platform::Bitmap& bitmap);
    void GlyphChanged();
    void Button1MouseEnter();
    void Button1MouseLeave();
    void Button1MouseDown(platform::MouseButton button, platform::Point at);
    void Button1MouseUp(platform::MouseButton button, platform::Point at);

    std::unique_ptr<platform::GraphicSurface> surface_;
    platform::Bitmap skinNormal_;
    platform::Bitmap skinOver_;
    platform::Bitmap skinDown_;
    std::function<void(TGraphicControl1&)> onClick_;
};

// A skin button on `parent` with the three looks "<skinPrefix>-normal.png", "-over.png" and
// "-down.png" of the program's pictures.
std::unique_ptr<TGraphicControl1> MakeSkinButton(platform::Toolkit& toolkit,
                                                 platform::Container& parent,
                                                 const platform::Rect& bounds,
                                                 const std::string& skinPrefix);
