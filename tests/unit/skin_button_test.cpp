/*
 * Drives a skinned button by calling the mouse and paint events of its headless surface directly,
 * then checks which bitmap the surface is showing and how often the click handler ran. The button
 * owns the surface and the fixture keeps a raw pointer to it, so events go in and drawings come
 * out through the same object. Bitmaps are told apart by the names they are made with.
 */
#include "controls/skin_button.h"

#include <gtest/gtest.h>

#include "platform/headless/headless_platform.h"

using platform::MouseButton;
using platform::Point;
using platform::headless::BitmapName;
using platform::headless::HeadlessApplication;
using platform::headless::HeadlessGraphicSurface;
using platform::headless::HeadlessPanel;
using platform::headless::MakeBitmap;

namespace {

struct SkinButtonTest : testing::Test {
    // Declaration order matters: the parent is built on the application's tree, and destruction in
    // reverse order ends the button, with the surface it owns, before either of them.
    HeadlessApplication application;
    HeadlessPanel parent{application.tree, nullptr, {0, 0, 100, 100}};
    HeadlessGraphicSurface* surface = nullptr;
    std::unique_ptr<TGraphicControl1> button;
    int clicks = 0;

    void SetUp() override {
        auto owned = std::make_unique<HeadlessGraphicSurface>(application.tree, parent.Handle(),
                                                              platform::Rect{0, 0, 50, 50});
        // Taken before the move below, which leaves owned null. The pointer is valid only as long
        // as the button lives.
        surface = owned.get();
        button = std::make_unique<TGraphicControl1>(std::move(owned));
        const auto normal = MakeBitmap(30, 20, "normal");
        const auto over = MakeBitmap(30, 20, "over");
        const auto down = MakeBitmap(30, 20, "down");
        // The three bitmaps are locals of SetUp, so every test that sees them later relies on the
        // setters having copied them.
        button->SetSkinNormal(&normal);
        button->SetSkinOver(&over);
        button->SetSkinDown(&down);
        button->SetOnClick([this](TGraphicControl1& sender) {
            EXPECT_EQ(&sender, button.get());
            ++clicks;
        });
        // Setting the normal look draws at once. Clearing that here lets the tests check for an
        // empty list.
        surface->drawn.clear();
    }

    std::string Showing() const { return BitmapName(surface->Showing()); }
};

TEST_F(SkinButtonTest, LooksFollowThePointer) {
    surface->OnMouseEnter();
    EXPECT_EQ(Showing(), "over");
    surface->OnMouseDown(MouseButton::Left, {5, 5});
    EXPECT_EQ(Showing(), "down");
    surface->OnMouseUp(MouseButton::Left, {5, 5});
    EXPECT_EQ(Showing(), "over");
    EXPECT_EQ(clicks, 1);
    surface->OnMouseLeave();
    EXPECT_EQ(Showing(), "normal");
}

TEST_F(SkinButtonTest, OtherButtonsDrawNothingOnPressAndNeverClick) {
    for (auto other : {MouseButton::Right, MouseButton::Middle}) {
        // The release at the end of the first round draws the hover look, which would still be
        // listed in the second.
        surface->drawn.clear();
        surface->OnMouseDown(other, {5, 5});
        EXPECT_TRUE(surface->drawn.empty());
        surface->OnMouseUp(other, {5, 5});
        EXPECT_EQ(Showing(), "over");
    }
    EXPECT_EQ(clicks, 0);
}

struct ReleaseCase {
    Point at;
    bool clicks;
};

TEST_F(SkinButtonTest, ClickAreaIsTheNormalLookEdgesIncluded) {
    // The normal look is 30 x 20 although the control is 50 x 50.
    const ReleaseCase cases[] = {
        {{0, 0}, true},    {{30, 20}, true},  {{30, 0}, true},  {{0, 20}, true},  {{15, 10}, true},
        {{31, 10}, false}, {{15, 21}, false}, {{-1, 5}, false}, {{5, -1}, false}, {{45, 45}, false},
    };
    // Both limits are inclusive: x = 30 still clicks and x = 31 does not. The point 45,45 lies
    // inside the control but outside the look, so it must not click.
    for (const auto& c : cases) {
        clicks = 0;
        surface->OnMouseDown(MouseButton::Left, {1, 1});
        surface->OnMouseUp(MouseButton::Left, c.at);
        EXPECT_EQ(clicks == 1, c.clicks) << c.at.x << "," << c.at.y;
        // Released outside, the hover look shows all the same.
        EXPECT_EQ(Showing(), "over");
    }
}

TEST_F(SkinButtonTest, EmptyNormalLookClicksOnlyAtTheOrigin) {
    // A bitmap without pixels is still a look, unlike a null pointer, and replaces the old one.
    // With width and height 0 the inclusive limits leave only 0,0.
    const platform::Bitmap empty;
    button->SetSkinNormal(&empty);
    for (const auto& [at, fires] :
         {std::pair{Point{0, 0}, true}, {Point{1, 0}, false}, {Point{0, 1}, false}}) {
        clicks = 0;
        // No press comes first: the release alone decides the click.
        surface->OnMouseUp(MouseButton::Left, at);
        EXPECT_EQ(clicks == 1, fires);
    }
}

TEST_F(SkinButtonTest, WithoutHandlerAClickDoesNothing) {
    button->SetOnClick(nullptr);
    surface->OnMouseUp(MouseButton::Left, {1, 1});
    EXPECT_EQ(Showing(), "over");
    EXPECT_EQ(clicks, 0);
}

TEST_F(SkinButtonTest, RepaintShowsTheNormalLookEvenWhileHovered) {
    surface->OnMouseEnter();
    surface->OnPaint();
    EXPECT_EQ(Showing(), "normal");
}

TEST_F(SkinButtonTest, NewNormalLookRepaintsAtOnceOtherLooksWaitForTheirEvent) {
    const auto over2 = MakeBitmap(30, 20, "over2");
    const auto down2 = MakeBitmap(30, 20, "down2");
    button->SetSkinOver(&over2);
    button->SetSkinDown(&down2);
    EXPECT_TRUE(surface->drawn.empty());

    // 40,40 is outside the old 30 x 20 look but on the inclusive corner of this one.
    const auto normal2 = MakeBitmap(40, 40, "normal2");
    button->SetSkinNormal(&normal2);
    EXPECT_EQ(Showing(), "normal2");
    // The new size bounds the click from now on.
    surface->OnMouseUp(MouseButton::Left, {40, 40});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(Showing(), "over2");
}

TEST_F(SkinButtonTest, NullBitmapKeepsTheCurrentLook) {
    button->SetSkinNormal(nullptr);
    button->SetSkinOver(nullptr);
    button->SetSkinDown(nullptr);
    EXPECT_EQ(BitmapName(button->SkinNormal()), "normal");
    EXPECT_EQ(BitmapName(button->SkinOver()), "over");
    EXPECT_EQ(BitmapName(button->SkinDown()), "down");
    EXPECT_TRUE(surface->drawn.empty());
}

TEST_F(SkinButtonTest, SettersKeepTheirOwnCopy) {
    {
        // The inner scope destroys the bitmap before the press draws it.
        const auto temporary = MakeBitmap(10, 10, "temporary");
        button->SetSkinDown(&temporary);
    }
    surface->OnMouseDown(MouseButton::Left, {1, 1});
    EXPECT_EQ(Showing(), "temporary");
}

}  // namespace
