/*
 * Runs each control as a real window inside a TestParent, feeds it mouse input, focus changes and
 * window messages, and checks its callbacks and the pixels it leaves on screen. Most tests follow
 * one path: create the control, set its callbacks, pump messages so that it is painted, act on it,
 * then compare. ScreenPointOf turns a point of a control into the screen point the mouse helpers
 * need, while ScreenPixel reads back in the control's own coordinates. Bounds are left, top, width
 * and height within the parent.
 */
#include "platform/win32/win32_controls.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include "platform/win32/win32_bitmap.h"
#include "test_window.h"

namespace {

using platform::Bitmap;
using platform::MouseButton;
using platform::Point;
using platform::Rect;
using platform::win32::HwndOf;
using platform::win32::Win32BitmapData;
using test_window::Click;
using test_window::MoveMouse;
using test_window::Pump;
using test_window::ScreenPointOf;
using test_window::SendMouse;
using test_window::TestParent;

// Makes a picture of one colour. The pixel count must be exactly width times height.
Bitmap Filled(int width, int height, std::uint32_t pixel) {
    return Bitmap(std::make_shared<Win32BitmapData>(
        width, height,
        std::vector<std::uint32_t>(static_cast<std::size_t>(width * height), pixel)));
}

// Reads what is on the screen now, without causing a paint, so a test that needs a repaint has to
// bring it about first. The result is a COLORREF and is compared with RGB(): a bitmap pixel of
// 0xff0000ff is opaque blue and reads back as RGB(0, 0, 255).
COLORREF ScreenPixel(platform::WindowHandle control, int x, int y) {
    const HWND window = HwndOf(control);
    const HDC dc = GetDC(window);
    const COLORREF pixel = GetPixel(dc, x, y);
    ReleaseDC(window, dc);
    return pixel;
}

struct Press {
    MouseButton button;
    Point at;
};

// A press on the panel itself, or on a picture or a label on it, is the panel's press, at the
// point of the panel where it happened.
struct PressCase {
    const char* name;
    bool imageOver;
    bool labelOver;
    // Mouse input flags for Click. The two must belong to the same button, the one named in the
    // last field.
    DWORD down;
    DWORD up;
    MouseButton button;
};

class PanelPressTest : public testing::TestWithParam<PressCase> {};

TEST_P(PanelPressTest, ThePanelReportsThePress) {
    const PressCase& c = GetParam();
    TestParent parent;
    auto panel = platform::win32::CreateWin32Panel(parent, {20, 20, 200, 100});
    panel->SetColor(platform::colors::Maroon);
    // Declared after the panel, so the picture and the label are destroyed before the panel they
    // lie on.
    std::unique_ptr<platform::ImageView> image;
    std::unique_ptr<platform::Label> label;
    if (c.imageOver) {
        image = platform::win32::CreateWin32ImageView(*panel, {10, 10, 100, 50});
        image->SetPicture(Filled(100, 50, 0xff00ff00));
    }
    if (c.labelOver) {
        label = platform::win32::CreateWin32Label(*panel, {10, 10, 100, 50});
        label->SetCaption("over the panel");
    }
    std::vector<Press> presses;
    panel->OnMouseDown = [&](MouseButton button, Point at) { presses.push_back({button, at}); };
    Pump(100);

    // The picture and the label start at 10, 10, so this point is 20, 15 in their own coordinates.
    // The panel must still report 30, 25, which shows that the point is translated and not just
    // passed up.
    Click(ScreenPointOf(panel->Handle(), 30, 25), c.down, c.up);

    ASSERT_EQ(presses.size(), 1u);
    EXPECT_EQ(presses[0].button, c.button);
    EXPECT_EQ(presses[0].at, (Point{30, 25}));
}

INSTANTIATE_TEST_SUITE_P(
    Presses, PanelPressTest,
    testing::Values(PressCase{"LeftOnThePanel", false, false, MOUSEEVENTF_LEFTDOWN,
                              MOUSEEVENTF_LEFTUP, MouseButton::Left},
                    PressCase{"RightOnThePanel", false, false, MOUSEEVENTF_RIGHTDOWN,
                              MOUSEEVENTF_RIGHTUP, MouseButton::Right},
                    PressCase{"LeftOnAPicture", true, false, MOUSEEVENTF_LEFTDOWN,
                              MOUSEEVENTF_LEFTUP, MouseButton::Left},
                    PressCase{"RightOnALabel", false, true, MOUSEEVENTF_RIGHTDOWN,
                              MOUSEEVENTF_RIGHTUP, MouseButton::Right}),
    [](const testing::TestParamInfo<PressCase>& test) { return test.param.name; });

TEST(Win32PanelTest, ADoubleClickIsReportedWithItsPresses) {
    TestParent parent;
    auto panel = platform::win32::CreateWin32Panel(parent, {20, 20, 200, 100});
    int presses = 0;
    int doubleClicks = 0;
    panel->OnMouseDown = [&](MouseButton, Point) { ++presses; };
    panel->OnDoubleClick = [&] { ++doubleClicks; };
    Pump(100);
    const POINT at = ScreenPointOf(panel->Handle(), 50, 50);
    Click(at);
    // The same point again at once, so that the system takes the two clicks as a double click.
    // Windows then sends a double click message in place of the second press message, and the
    // panel has to report it as a press too: 2 presses, 1 double click.
    Click(at);
    EXPECT_EQ(doubleClicks, 1);
    EXPECT_EQ(presses, 2);
}

TEST(Win32PanelTest, PaintsItsColourAndReportsEachPaint) {
    TestParent parent;
    auto panel = platform::win32::CreateWin32Panel(parent, {20, 20, 200, 100});
    int paints = 0;
    panel->OnPaint = [&] { ++paints; };
    panel->SetColor(platform::colors::Maroon);
    panel->Refresh();
    // At least one, because setting the colour may bring a paint of its own. No messages are
    // pumped here, so Refresh itself has to paint before it returns.
    EXPECT_GE(paints, 1);
    EXPECT_EQ(ScreenPixel(panel->Handle(), 100, 50), RGB(128, 0, 0));
}

TEST(Win32PanelTest, TheFocusEnteringAControlInsideIsThePanelsEnter) {
    TestParent parent;
    auto panel = platform::win32::CreateWin32Panel(parent, {20, 20, 200, 100});
    auto first = platform::win32::CreateWin32Edit(*panel, {10, 10, 100, 20});
    auto second = platform::win32::CreateWin32Edit(*panel, {10, 40, 100, 20});
    auto outside = platform::win32::CreateWin32Edit(parent, {20, 200, 100, 20});
    int enters = 0;
    panel->OnEnter = [&] { ++enters; };
    // Starts from a known place outside the panel, so that the next change of focus is an enter.
    // SetFocus sends its messages before it returns, so no pumping is needed.
    SetFocus(HwndOf(outside->Handle()));
    SetFocus(HwndOf(first->Handle()));
    EXPECT_EQ(enters, 1);
    SetFocus(HwndOf(second->Handle()));  // moving inside the panel is no new enter
    EXPECT_EQ(enters, 1);
    SetFocus(HwndOf(outside->Handle()));
    SetFocus(HwndOf(second->Handle()));
    EXPECT_EQ(enters, 2);
}

TEST(Win32ControlTest, BoundsAreThoseTheControlWasGiven) {
    TestParent parent;
    auto panel = platform::win32::CreateWin32Panel(parent, {20, 30, 200, 100});
    EXPECT_EQ(panel->Bounds(), (Rect{20, 30, 200, 100}));
    auto label = platform::win32::CreateWin32Label(*panel, {5, 6, 70, 16});
    label->SetBounds({7, 8, 90, 20});
    // Bounds stay relative to the parent: the label is at 7, 8 in the panel, not at 27, 38 in the
    // window that holds the panel.
    EXPECT_EQ(label->Bounds(), (Rect{7, 8, 90, 20}));
    EXPECT_TRUE(label->Visible());
    label->Hide();
    EXPECT_FALSE(label->Visible());
    EXPECT_EQ(GetParent(HwndOf(label->Handle())), HwndOf(panel->Handle()));
}

TEST(Win32ControlTest, ControlsMadeLaterLieOverEarlierOnes) {
    TestParent parent;
    auto under = platform::win32::CreateWin32Panel(parent, {20, 20, 100, 100});
    auto over = platform::win32::CreateWin32Panel(parent, {50, 50, 100, 100});
    under->SetColor(platform::colors::Black);
    over->SetColor(platform::colors::Maroon);
    UpdateWindow(parent.Window());
    Pump(100);
    // The first panel covers 20 to 119 both ways and the second 50 to 149, so 60, 60 lies in both
    // and shows the one on top.
    EXPECT_EQ(ScreenPixel(parent.Handle(), 60, 60), RGB(128, 0, 0));
}

// A form destroys its panels' windows with its own, before it destroys the controls' objects.
TEST(Win32ControlTest, AControlWhoseWindowIsGoneIsSafeToUseAndDestroy) {
    TestParent parent;
    auto panel = platform::win32::CreateWin32Panel(parent, {0, 0, 300, 200});
    auto label = platform::win32::CreateWin32Label(*panel, {0, 0, 50, 20});
    auto surface = platform::win32::CreateWin32GraphicSurface(*panel, {0, 20, 30, 30});
    int paints = 0;
    surface->OnPaint = [&] { ++paints; };
    const HWND labelWindow = HwndOf(label->Handle());
    // Windows destroys child windows with their parent, so the label and the surface lose their
    // windows here while their objects live on.
    panel.reset();
    EXPECT_FALSE(IsWindow(labelWindow));
    // The control has to notice the end of its window and give up the handle, since Windows may
    // use the same value again for another window.
    EXPECT_EQ(label->Handle(), nullptr);
    label->SetCaption("after");
    // There is no window left to hold the text, so the object itself must keep the caption.
    EXPECT_EQ(label->Caption(), "after");
    surface->Draw(Filled(30, 30, 0xff0000ff));
    surface->Invalidate();
    // Without a window, drawing and invalidating do nothing and must not call back.
    EXPECT_EQ(paints, 0);
    label.reset();
    surface.reset();
}

// Every control made in a form takes the form's font.
TEST(Win32ControlTest, EveryKindOfControlTakesTheFormsFont) {
    TestParent parent;
    LOGFONTW description{};
    description.lfHeight = -21;
    lstrcpyW(description.lfFaceName, L"Tahoma");
    const HFONT font = CreateFontIndirectW(&description);
    // The controls look for the form's font in this window property, so it must be set before they
    // are created.
    SetPropW(parent.Window(), L"TessarinFont", font);
    auto panel = platform::win32::CreateWin32Panel(parent, {0, 0, 300, 200});
    // Some are made on the panel and some on the parent itself, so the font must be found from
    // either depth.
    std::vector<std::unique_ptr<platform::Control>> controls;
    controls.push_back(platform::win32::CreateWin32Label(*panel, {0, 0, 50, 20}));
    controls.push_back(platform::win32::CreateWin32Edit(*panel, {0, 20, 50, 20}));
    controls.push_back(platform::win32::CreateWin32PushButton(*panel, {0, 40, 50, 20}));
    controls.push_back(platform::win32::CreateWin32CheckBox(parent, {0, 60, 50, 20}));
    controls.push_back(platform::win32::CreateWin32ListBox(parent, {0, 80, 50, 60}));
    for (const auto& control : controls) {
        // The handle itself is compared: the controls use the form's font and not a copy of it.
        EXPECT_EQ(
            reinterpret_cast<HFONT>(SendMessageW(HwndOf(control->Handle()), WM_GETFONT, 0, 0)),
            font);
    }
    // The test owns the font, so the controls that use it go before it is deleted.
    controls.clear();
    RemovePropW(parent.Window(), L"TessarinFont");
    DeleteObject(font);
}

TEST(Win32LabelTest, KeepsItsCaptionAndDrawsItInItsColourOnTheParent) {
    TestParent parent;
    auto panel = platform::win32::CreateWin32Panel(parent, {0, 0, 300, 100});
    panel->SetColor(platform::colors::Black);
    auto label = platform::win32::CreateWin32Label(*panel, {10, 10, 200, 40});
    label->SetCaption("游戏正在运行中");
    label->SetFontColor(platform::colors::InfoBackground);
    EXPECT_EQ(label->Caption(), "游戏正在运行中");
    wchar_t text[32]{};
    // The caption is UTF-8 in the program and UTF-16 in the window; both forms are checked.
    GetWindowTextW(HwndOf(label->Handle()), text, 32);
    EXPECT_STREQ(text, L"游戏正在运行中");
    UpdateWindow(parent.Window());
    Pump(100);
    // The label has no background of its own: the panel's black, and text in the label's colour.
    EXPECT_EQ(ScreenPixel(label->Handle(), 199, 39), RGB(0, 0, 0));
    int textPixels = 0;
    for (int y = 0; y < 20; ++y) {
        // Counts exact matches only. Smoothed edges of the letters mix with the black and do not
        // match, and the shapes depend on the font, so the test asks for more than 20 pixels and
        // not for a certain number.
        for (int x = 0; x < 120; ++x)
            textPixels += ScreenPixel(label->Handle(), x, y) == RGB(255, 255, 225);
    }
    EXPECT_GT(textPixels, 20);
}

TEST(Win32EditTest, EveryChangeTypedOrSetIsReported) {
    TestParent parent;
    auto edit = platform::win32::CreateWin32Edit(parent, {10, 10, 200, 24});
    int changes = 0;
    edit->OnChange = [&] { ++changes; };
    edit->SetText("http://127.0.0.1/登录");
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(edit->Text(), "http://127.0.0.1/登录");
    // 100 is past the 19 characters of the text, and the edit control limits it to the end.
    SendMessageW(HwndOf(edit->Handle()), EM_SETSEL, 100, 100);  // the caret at the end
    // WM_CHAR is what a typed key becomes, so this takes the user's way into the control and not
    // SetText's.
    SendMessageW(HwndOf(edit->Handle()), WM_CHAR, L'x', 0);
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(edit->Text(), "http://127.0.0.1/登录x");
}

TEST(Win32PushButtonTest, AClickReachesOnClickOnlyWhileEnabled) {
    TestParent parent;
    auto button = platform::win32::CreateWin32PushButton(parent, {10, 10, 100, 30});
    button->SetCaption("确定");
    int clicks = 0;
    button->OnClick = [&] { ++clicks; };
    Pump(100);
    const POINT middle = ScreenPointOf(button->Handle(), 50, 15);
    Click(middle);
    EXPECT_EQ(clicks, 1);
    button->SetEnabled(false);
    EXPECT_FALSE(button->Enabled());
    // The disabled button must swallow the click: the count stays at 1.
    Click(middle);
    EXPECT_EQ(clicks, 1);
    button->SetEnabled(true);
    EXPECT_TRUE(button->Enabled());
}

TEST(Win32CheckBoxTest, KeepsItsCaptionAndItsMarkOnItsParentsColour) {
    TestParent parent;
    auto panel = platform::win32::CreateWin32Panel(parent, {0, 0, 300, 100});
    panel->SetColor(platform::colors::Maroon);
    auto box = platform::win32::CreateWin32CheckBox(*panel, {10, 10, 200, 20});
    box->SetCaption("清除浏览器缓存");
    EXPECT_EQ(box->Caption(), "清除浏览器缓存");
    EXPECT_FALSE(box->Checked());
    box->SetChecked(true);
    EXPECT_TRUE(box->Checked());
    Pump(100);
    // Past the end of the caption, the panel's colour.
    EXPECT_EQ(ScreenPixel(box->Handle(), 195, 10), RGB(128, 0, 0));
    // A click on the square itself, near the left edge. The control flips its own mark, and
    // Checked must read the new state.
    Click(ScreenPointOf(box->Handle(), 6, 10));  // the user takes the mark away
    EXPECT_FALSE(box->Checked());
}

TEST(Win32ListBoxTest, ItemsKeepTheirOrderAndHeightThroughANewFont) {
    TestParent parent;
    auto list = platform::win32::CreateWin32ListBox(parent, {10, 10, 200, 100});
    list->SetItemHeight(17);
    list->AddItem("浏览器缓存已清除");
    list->AddItem("b");
    list->AddItem("a");
    EXPECT_EQ(list->Items(), (std::vector<std::string>{"浏览器缓存已清除", "b", "a"}));
    const HWND window = HwndOf(list->Handle());
    // The height is given in the form's units, and the window works in device pixels: 17 stays 17
    // at 100 % and becomes 34 at 200 %.
    const int expected = platform::win32::DisplayScale::Of(window).ToDevice(17);
    EXPECT_EQ(SendMessageW(window, LB_GETITEMHEIGHT, 0, 0), expected);
    // A list box works out its item height anew from each font it gets, so the control has to put
    // the height it was given back afterwards.
    SendMessageW(window, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(SYSTEM_FONT)), TRUE);
    EXPECT_EQ(SendMessageW(window, LB_GETITEMHEIGHT, 0, 0), expected);
}

// The skin button's surface: what it is given shows at once, and the pointer is reported.
TEST(Win32GraphicSurfaceTest, DrawShowsTheBitmapAtOnceAtItsOwnSize) {
    TestParent parent;
    auto surface = platform::win32::CreateWin32GraphicSurface(parent, {10, 10, 60, 60});
    Pump(100);
    surface->Draw(Filled(30, 30, 0xff0000ff));  // opaque blue
    // Read straight after Draw with no messages pumped, so Draw must reach the screen by itself.
    // The bitmap's last pixel is 29, 29; the point 45, 45 is on the surface but past the bitmap
    // and must not be blue.
    EXPECT_EQ(ScreenPixel(surface->Handle(), 29, 29), RGB(0, 0, 255));
    EXPECT_NE(ScreenPixel(surface->Handle(), 45, 45), RGB(0, 0, 255));
}

TEST(Win32GraphicSurfaceTest, ARepaintAsksOnPaintWhatToDraw) {
    TestParent parent;
    auto surface = platform::win32::CreateWin32GraphicSurface(parent, {10, 10, 30, 30});
    Pump(100);
    const Bitmap normal = Filled(30, 30, 0xffff0000);  // opaque red
    int paints = 0;
    // Set after the first pump, so the paints of the window's appearance are not counted.
    surface->OnPaint = [&] {
        ++paints;
        surface->Draw(normal);
    };
    surface->Draw(Filled(30, 30, 0xff0000ff));
    // Invalidate only marks the surface; UpdateWindow then sends the paint at once. The final
    // count of 1 also shows that Draw, outside or inside OnPaint, does not ask for another paint.
    surface->Invalidate();
    UpdateWindow(HwndOf(surface->Handle()));
    EXPECT_EQ(paints, 1);
    EXPECT_EQ(ScreenPixel(surface->Handle(), 15, 15), RGB(255, 0, 0));
}

TEST(Win32GraphicSurfaceTest, ReportsEnterDownUpAndLeaveWithTheButtonAndThePoint) {
    TestParent parent;
    auto surface = platform::win32::CreateWin32GraphicSurface(parent, {10, 10, 30, 30});
    std::vector<std::string> events;
    std::vector<Press> downs;
    std::vector<Press> ups;
    surface->OnMouseEnter = [&] { events.push_back("enter"); };
    surface->OnMouseLeave = [&] { events.push_back("leave"); };
    surface->OnMouseDown = [&](MouseButton b, Point p) {
        events.push_back("down");
        downs.push_back({b, p});
    };
    surface->OnMouseUp = [&](MouseButton b, Point p) {
        events.push_back("up");
        ups.push_back({b, p});
    };
    Pump(100);
    // From outside: Wine notices the pointer leaving a little after it has left.
    MoveMouse(ScreenPointOf(parent.Handle(), 200, 200));
    Pump(300);
    // The pointer may have been over the surface when it appeared, so whatever was reported until
    // now is dropped.
    events.clear();

    // In, press, drag out past the right edge, release there, and the pointer has left.
    MoveMouse(ScreenPointOf(surface->Handle(), 5, 6));
    SendMouse(MOUSEEVENTF_LEFTDOWN, ScreenPointOf(surface->Handle(), 5, 6));
    // The surface is 30 wide, so x = 50 is outside. It must hold the mouse from press to release
    // to get the release at all, and the leave is reported only after that.
    MoveMouse(ScreenPointOf(surface->Handle(), 50, 7));
    SendMouse(MOUSEEVENTF_LEFTUP, ScreenPointOf(surface->Handle(), 50, 7));
    // The leave may come late, so this waits for it, but not for ever.
    Pump(300, [&] { return !events.empty() && events.back() == "leave"; });

    EXPECT_EQ(events, (std::vector<std::string>{"enter", "down", "up", "leave"}));
    ASSERT_EQ(downs.size(), 1u);
    EXPECT_EQ(downs[0].button, MouseButton::Left);
    EXPECT_EQ(downs[0].at, (Point{5, 6}));
    ASSERT_EQ(ups.size(), 1u);
    EXPECT_EQ(ups[0].button, MouseButton::Left);
    EXPECT_EQ(ups[0].at, (Point{50, 7}));

    // The right button is reported as such.
    Click(ScreenPointOf(surface->Handle(), 3, 4), MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP);
    ASSERT_EQ(ups.size(), 2u);
    EXPECT_EQ(ups[1].button, MouseButton::Right);
    EXPECT_EQ(ups[1].at, (Point{3, 4}));
}

TEST(Win32ImageViewTest, DrawsThePictureWithItsAlphaOverTheParent) {
    TestParent parent;
    auto panel = platform::win32::CreateWin32Panel(parent, {0, 0, 300, 200});
    panel->SetColor(platform::colors::Black);
    auto image = platform::win32::CreateWin32ImageView(*panel, {10, 10, 40, 40});
    // Left half opaque red; right half white at half alpha (premultiplied: 0x80 each).
    std::vector<std::uint32_t> pixels(20 * 20);
    for (int y = 0; y < 20; ++y) {
        // 0x80808080 is white at half alpha: each colour byte is 0xff scaled by 0x80 / 0xff. Over
        // black nothing is added, so the screen shows 128 in each colour.
        for (int x = 0; x < 20; ++x) pixels[y * 20 + x] = x < 10 ? 0xffff0000 : 0x80808080;
    }
    image->SetPicture(Bitmap(std::make_shared<Win32BitmapData>(20, 20, std::move(pixels))));
    UpdateWindow(parent.Window());
    Pump(100);
    EXPECT_EQ(ScreenPixel(image->Handle(), 5, 5), RGB(255, 0, 0));
    EXPECT_EQ(ScreenPixel(image->Handle(), 15, 5), RGB(128, 128, 128));  // half white over black
    EXPECT_EQ(ScreenPixel(image->Handle(), 30, 30), RGB(0, 0, 0));       // not stretched
    // The test itself invalidates nothing, so SetStretch has to ask for the repaint.
    image->SetStretch(true);
    UpdateWindow(parent.Window());
    Pump(100);
    // The 20 by 20 picture now fills 40 by 40, so view column 10 shows picture column 5, which is
    // red, and column 35 shows column 17, in the white half. Row 35 was past the picture before.
    EXPECT_EQ(ScreenPixel(image->Handle(), 10, 35), RGB(255, 0, 0));
    EXPECT_EQ(ScreenPixel(image->Handle(), 35, 35), RGB(128, 128, 128));
}

}  // namespace
