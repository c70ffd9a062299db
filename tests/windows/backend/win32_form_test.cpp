/*
 * Exercises the Win32 form against real windows: each test makes its own application object and
 * form, acts on the form or sends messages to its HWND, then compares what the form reports with
 * what the system reports. Messages sent with SendMessageW are answered at once, so those checks
 * need no loop. Tests with real mouse input, posted keys or painted pixels must run the
 * application's loop between steps, or nothing would have arrived yet. The input and pixel tests
 * also use the shared pointer and screen, so they depend on their windows being in front at the
 * coordinates given.
 */
#include "platform/win32/win32_form.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "loop_runner.h"
#include "platform/win32/form_properties.h"
#include "platform/win32/win32_application.h"
#include "platform/win32/win32_bitmap.h"
#include "platform/win32/win32_controls.h"
#include "platform/win32/window_handle.h"

namespace {

using backend_test::RunFor;
using backend_test::RunLoop;
using platform::HitCode;
using platform::Point;
using platform::Rect;
using platform::win32::CreateWin32Form;
using platform::win32::HwndOf;
using platform::win32::Win32Application;

// A child window painted in one colour, standing for the art or a control.
HWND SolidChild(HWND parent, const RECT& place, COLORREF color) {
    // The initialiser of a function-local static runs once per process, so the class is registered
    // on the first call only. Registering the same name again would fail.
    static const ATOM solidClass = [] {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = [](HWND window, UINT message, WPARAM wParam,
                                     LPARAM lParam) -> LRESULT {
            // The colour is read from the window's user data at every erase, so one class serves
            // children of any colour. For this message wParam is the device context, and returning
            // 1 tells the system that the background is done.
            if (message == WM_ERASEBKGND) {
                RECT client{};
                GetClientRect(window, &client);
                const HBRUSH brush = CreateSolidBrush(
                    static_cast<COLORREF>(GetWindowLongPtrW(window, GWLP_USERDATA)));
                FillRect(reinterpret_cast<HDC>(wParam), &client, brush);
                DeleteObject(brush);
                return 1;
            }
            return DefWindowProcW(window, message, wParam, lParam);
        };
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = L"TessarinTestSolid";
        return RegisterClassExW(&windowClass);
    }();
    (void)solidClass;
    const HWND child = CreateWindowExW(0, L"TessarinTestSolid", L"", WS_CHILD | WS_VISIBLE,
                                       place.left, place.top, place.right - place.left,
                                       place.bottom - place.top, parent, nullptr, nullptr, nullptr);
    // The colour can only be stored once the window exists. Until then the user data is 0, which
    // would paint black, so the whole child is invalidated with erasing to get it painted again in
    // its own colour.
    SetWindowLongPtrW(child, GWLP_USERDATA, static_cast<LONG_PTR>(color));
    InvalidateRect(child, nullptr, TRUE);
    return child;
}

// Reads from the screen's device context rather than a window's, so the result is what finally
// shows at that point, including a window seen through another one.
COLORREF ScreenPixel(int x, int y) {
    const HDC screen = GetDC(nullptr);
    const COLORREF color = GetPixel(screen, x, y);
    ReleaseDC(nullptr, screen);
    return color;
}

TEST(Win32FormTest, IsATopLevelWindowWithoutTheSystemsCaptionAtItsBounds) {
    Win32Application application;
    const auto form = CreateWin32Form(application, {360, 125, 640, 480});
    const HWND window = HwndOf(form->Handle());
    ASSERT_TRUE(IsWindow(window));
    EXPECT_EQ(GetAncestor(window, GA_ROOT), window);
    const auto style = GetWindowLongPtrW(window, GWL_STYLE);
    // WS_CAPTION is made of two style bits, and this check fails if either of them is set.
    EXPECT_FALSE(style & WS_CAPTION);
    EXPECT_FALSE(style & WS_THICKFRAME);
    EXPECT_FALSE(form->Visible());
    EXPECT_EQ(form->Bounds(), (Rect{360, 125, 640, 480}));
    RECT outer{};
    GetWindowRect(window, &outer);
    // Without a frame the outer rectangle is the same as the form's bounds, as long as the window
    // is at 96 dpi, where one unit of the form is one pixel.
    EXPECT_EQ(outer.left, 360);
    EXPECT_EQ(outer.right - outer.left, 640);

    form->SetBounds({-200, 40, 900, 650});  // on a display left of the primary one
    EXPECT_EQ(form->Bounds(), (Rect{-200, 40, 900, 650}));
    form->SetCaption("清理缓存 Tessarin");
    EXPECT_EQ(form->Caption(), "清理缓存 Tessarin");
    wchar_t title[32]{};
    GetWindowTextW(window, title, 32);
    EXPECT_STREQ(title, L"清理缓存 Tessarin");
}

// A point in screen coordinates and the raw WM_NCHITTEST answer the window must give for it.
struct HitCase {
    Point screen;
    LRESULT expected;
};

TEST(Win32FormTest, AnswersTheHitTestWithTheFormsOwnAndLeavesTheRestToTheSystem) {
    Win32Application application;
    const auto form = CreateWin32Form(application, {100, 100, 1000, 600});
    form->Show();
    std::vector<Point> asked;
    // The game window's rules, in short: the border resizes, the top 30 rows move.
    form->OnHitTest = [&](Point p) -> std::optional<HitCode> {
        asked.push_back(p);
        const Rect b = form->Bounds();
        // The corners are tested before the edges because a corner point also satisfies the edge
        // rules: (100, 100) would otherwise come out as Left. For bounds {100, 100, 1000, 600}
        // this corner starts at (1098, 698), so (1099, 699) lies in it.
        if (p.x >= b.left + b.width - 2 && p.y >= b.top + b.height - 2) return HitCode::BottomRight;
        if (p.x <= b.left + 2 && p.y <= b.top + 2) return HitCode::TopLeft;
        if (p.x <= b.left + 2) return HitCode::Left;
        if (p.y <= b.top + 30) return HitCode::Caption;
        // With no answer from the form the system's default applies, which is HTCLIENT for the
        // point (500, 400).
        return std::nullopt;
    };
    const HWND window = HwndOf(form->Handle());
    for (const HitCase& c : {HitCase{{1099, 699}, HTBOTTOMRIGHT}, HitCase{{100, 100}, HTTOPLEFT},
                             HitCase{{101, 400}, HTLEFT}, HitCase{{500, 110}, HTCAPTION},
                             HitCase{{500, 400}, HTCLIENT}}) {
        // Cleared for each case, so that the size check proves the handler was asked exactly once
        // per message, with the point still in screen coordinates.
        asked.clear();
        const LRESULT answer =
            SendMessageW(window, WM_NCHITTEST, 0, MAKELPARAM(c.screen.x, c.screen.y));
        EXPECT_EQ(answer, c.expected) << c.screen.x << ", " << c.screen.y;
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0], c.screen);
    }
    // Coordinates left of the primary display arrive signed.
    form->SetBounds({-1100, 100, 1000, 600});
    asked.clear();
    // MAKELPARAM keeps 16 bits per coordinate, so -1099 travels as 64437. Only a signed reading
    // gives back -1099, which is within the left border (up to -1098); the unsigned value would
    // miss it.
    EXPECT_EQ(SendMessageW(window, WM_NCHITTEST, 0, MAKELPARAM(-1099, 400)), HTLEFT);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], (Point{-1099, 400}));
}

// Queues one mouse event as real input. The position counts only with MOUSEEVENTF_ABSOLUTE; button
// events leave x and y at zero and happen wherever the pointer already is.
void SendMouse(DWORD flags, int x = 0, int y = 0) {
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = flags;
    if (flags & MOUSEEVENTF_ABSOLUTE) {
        // Absolute positions are in 1/65536ths of the primary display.
        input.mi.dx = MulDiv(x, 65536, GetSystemMetrics(SM_CXSCREEN));
        input.mi.dy = MulDiv(y, 65536, GetSystemMetrics(SM_CYSCREEN));
    }
    SendInput(1, &input, sizeof input);
}

TEST(Win32FormTest, APressThatStartsAMoveDragsTheWindowWithTheMouse) {
    Win32Application application;
    const auto form = CreateWin32Form(application, {100, 100, 400, 300});
    form->Show();
    form->BringToFront();
    // Gives the window time to be shown and come to the front, so that the press lands on it and
    // not on whatever was there before.
    RunFor(application, 100);
    // The title panel's handler: a left press on it starts the move.
    static platform::Form* pressed = nullptr;
    // A window procedure is a plain function pointer, so the lambda below cannot capture anything.
    // It reaches the form and the procedure it replaces through these two statics.
    static WNDPROC original = nullptr;
    pressed = form.get();
    original = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(HwndOf(form->Handle()), GWLP_WNDPROC,
                          reinterpret_cast<LONG_PTR>(+[](HWND window, UINT message, WPARAM wParam,
                                                         LPARAM lParam) -> LRESULT {
                              if (message == WM_LBUTTONDOWN) {
                                  pressed->BeginMoveDrag();
                                  // The press ends here and never reaches the form's own
                                  // procedure, so the move can only come from BeginMoveDrag.
                                  return 0;
                              }
                              return CallWindowProcW(original, window, message, wParam, lParam);
                          })));
    SendMouse(MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_MOVE, 200, 150);
    RunFor(application, 100);
    // The press, both moves and the release are all queued before the loop runs again. A move loop
    // that blocks until the button comes up therefore finds the release already waiting.
    SendMouse(MOUSEEVENTF_LEFTDOWN);
    SendMouse(MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_MOVE, 230, 170);
    SendMouse(MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_MOVE, 260, 190);
    SendMouse(MOUSEEVENTF_LEFTUP);
    // Waits only for the first change of position, which may be the halfway point at 130; the
    // further run after it lets the rest of the drag arrive.
    RunLoop(
        application, [&] { return form->Bounds().left != 100; }, 2000);
    RunFor(application, 100);
    // The pointer went from (200, 150) to (260, 190), so the form moves by (60, 40) from (100,
    // 100) and keeps its size.
    EXPECT_EQ(form->Bounds(), (Rect{160, 140, 400, 300}));
    // The form's own procedure is put back while the window still exists, so the messages of its
    // destruction no longer pass through the replacement and its static pointer to the form.
    SetWindowLongPtrW(HwndOf(form->Handle()), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original));
}

struct DragCase {
    const char* name;
    HitCode code;
    Point press;  // in the form at (100, 100), 400 x 300
    Rect after;   // after the mouse has moved by (+60, +40) with the button held
};

class SurfaceDragTest : public testing::TestWithParam<DragCase> {};

TEST_P(SurfaceDragTest, APressWhereTheHitTestAnswersMovesOrResizesTheWindow) {
    const DragCase drag = GetParam();
    Win32Application application;
    const auto form = CreateWin32Form(application, {100, 100, 400, 300});
    int resized = 0;
    // Counting starts before Show, so in the Caption case even showing the form must not report a
    // resize.
    form->OnResize = [&] { ++resized; };
    // The same code is answered for every point, so the press position only has to lie inside the
    // form; the code alone decides what the drag does.
    form->OnHitTest = [&](Point) -> std::optional<HitCode> { return drag.code; };
    form->Show();
    form->BringToFront();
    RunFor(application, 100);
    SendMouse(MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_MOVE, drag.press.x, drag.press.y);
    RunFor(application, 100);
    SendMouse(MOUSEEVENTF_LEFTDOWN);
    SendMouse(MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_MOVE, drag.press.x + 30, drag.press.y + 20);
    SendMouse(MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_MOVE, drag.press.x + 60, drag.press.y + 40);
    SendMouse(MOUSEEVENTF_LEFTUP);
    // Waits for the final bounds rather than for the first change, so that the position after the
    // first of the two moves does not end the wait.
    RunLoop(
        application, [&] { return form->Bounds() == drag.after; }, 2000);
    EXPECT_EQ(form->Bounds(), drag.after);
    EXPECT_EQ(resized > 0, drag.code != HitCode::Caption);
}

// FIXME: the edges (HitCode::Right: {498, 200} to {100, 100, 460, 300}, and the others) are
// not driven here: under Wine 8 the system's sizing loop, started the same way, never returns.
INSTANTIATE_TEST_SUITE_P(
    Win32FormTest, SurfaceDragTest,
    testing::Values(DragCase{"Caption", HitCode::Caption, {300, 200}, {160, 140, 400, 300}}),
    [](const testing::TestParamInfo<DragCase>& input) { return std::string(input.param.name); });

TEST(Win32FormTest, TheTransparentColourIsTheLayeredWindowsColourKeyAndShowsWhatLiesBelow) {
    Win32Application application;
    // Something green behind the launcher, to be seen through it.
    const auto below = CreateWin32Form(application, {100, 100, 400, 300});
    below->SetColor({0, 160, 0});
    below->Show();
    const auto launcher = CreateWin32Form(application, {100, 100, 400, 300});
    // The form's own colour and its transparent colour are the same, so whatever the form paints
    // as background becomes see-through and only its children stay visible.
    launcher->SetColor(platform::colors::Blue);
    launcher->SetTransparentColor(platform::colors::Blue);
    const HWND window = HwndOf(launcher->Handle());
    SolidChild(window, {0, 0, 200, 300}, RGB(200, 30, 30));  // the art's opaque part
    launcher->Show();
    // Both windows have to be painted before pixels are read from the screen.
    RunFor(application, 300);

    EXPECT_TRUE(GetWindowLongPtrW(window, GWL_EXSTYLE) & WS_EX_LAYERED);
    COLORREF key = 0;
    BYTE alpha = 0;
    DWORD flags = 0;
    ASSERT_TRUE(GetLayeredWindowAttributes(window, &key, &alpha, &flags));
    EXPECT_EQ(key, RGB(0, 0, 255));
    EXPECT_TRUE(flags & LWA_COLORKEY);
    EXPECT_EQ(alpha, 255);

    // The art shows; where the form shows its key colour, the window below does.
    EXPECT_EQ(ScreenPixel(150, 250), RGB(200, 30, 30));
    EXPECT_EQ(ScreenPixel(400, 250), RGB(0, 160, 0));
}

TEST(Win32FormTest, KeepsTheMinimumSizeForEverySizeItIsGiven) {
    Win32Application application;
    const auto form = CreateWin32Form(application, {0, 0, 1000, 700});
    form->SetMinimumSize(800, 600);
    form->SetBounds({10, 20, 640, 480});
    EXPECT_EQ(form->Bounds(), (Rect{10, 20, 800, 600}));
    form->SetBounds({10, 20, 1092, 582});
    // Each dimension is held to the minimum separately: the height 582 is raised to 600, while the
    // width 1092 stays as given.
    EXPECT_EQ(form->Bounds(), (Rect{10, 20, 1092, 600}));
    MINMAXINFO info{};
    // The system sends this message to learn the limits for sizing by the user, a path that does
    // not go through SetBounds. The structure starts at zero, so 800 and 600 must come from the
    // window's answer.
    SendMessageW(HwndOf(form->Handle()), WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    EXPECT_EQ(info.ptMinTrackSize.x, 800);
    EXPECT_EQ(info.ptMinTrackSize.y, 600);
    // A form already smaller than a new minimum grows to it.
    form->SetMinimumSize(1200, 600);
    EXPECT_EQ(form->Bounds().width, 1200);
}

TEST(Win32FormTest, ReportsResizesAndTheWayBackFromMinimised) {
    Win32Application application;
    const auto form = CreateWin32Form(application, {50, 50, 500, 400});
    int resized = 0;
    int restored = 0;
    form->OnResize = [&] { ++resized; };
    form->OnRestore = [&] { ++restored; };
    form->Show();
    form->SetBounds({50, 50, 600, 400});
    // Exactly one report for the change from 500 to 600 wide, which also means that Show reported
    // none.
    EXPECT_EQ(resized, 1);
    form->SetBounds({80, 90, 600, 400});  // moved, not resized
    EXPECT_EQ(resized, 1);
    form->Minimize();
    EXPECT_TRUE(IsIconic(HwndOf(form->Handle())));
    // While minimised, the form still reports the place it will return to, not the position the
    // system gives the iconic window.
    EXPECT_EQ(form->Bounds(), (Rect{80, 90, 600, 400}));
    EXPECT_EQ(restored, 0);
    form->BringToFront();
    EXPECT_FALSE(IsIconic(HwndOf(form->Handle())));
    // BringToFront also brings a minimised form back. This counts as one restore and no resize,
    // since the size is the same as before; the resize count of 1 after it covers the minimising
    // too.
    EXPECT_EQ(restored, 1);
    EXPECT_EQ(resized, 1);
    EXPECT_EQ(form->Bounds(), (Rect{80, 90, 600, 400}));
}

TEST(Win32FormTest, OneFontReachesEveryControlThoseMadeLaterThroughTheProperty) {
    Win32Application application;
    const auto form = CreateWin32Form(application, {50, 50, 400, 300});
    const HWND window = HwndOf(form->Handle());
    const HWND before = CreateWindowExW(0, L"STATIC", L"label", WS_CHILD | WS_VISIBLE, 0, 0, 100,
                                        20, window, nullptr, nullptr, nullptr);
    // A child of the label, not of the form, so the font only gets here if it is passed on below
    // the first level of children.
    const HWND nested = CreateWindowExW(0, L"BUTTON", L"ok", WS_CHILD | WS_VISIBLE, 0, 0, 50, 20,
                                        before, nullptr, nullptr, nullptr);
    form->SetFont("Tahoma", 11);
    // The font handle is kept as a property on the form's window, where a control made later can
    // find it. The controls below must hold this very handle, not a font that merely looks the
    // same.
    const auto font = static_cast<HFONT>(GetPropW(window, platform::win32::FormFontProperty));
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageW(before, WM_GETFONT, 0, 0)), font);
    EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageW(nested, WM_GETFONT, 0, 0)), font);
    LOGFONTW description{};
    ASSERT_NE(GetObjectW(font, sizeof description, &description), 0);
    EXPECT_EQ(description.lfHeight, -11);  // glyphs 11 pixels high
    EXPECT_STREQ(description.lfFaceName, L"Tahoma");
}

TEST(Win32FormTest, ADialogFrameIsFixedWithTheCaptionAndKeepsItsClientSize) {
    Win32Application application;
    const auto form = CreateWin32Form(application, {0, 0, 330, 337});
    form->SetCaption("清理缓存");
    form->SetDialogFrame("Tahoma", 16);
    const HWND window = HwndOf(form->Handle());
    const auto style = GetWindowLongPtrW(window, GWL_STYLE);
    // Two bits make up WS_CAPTION, so the masked value is compared with the whole mask; a plain
    // truth test would pass with just one of them.
    EXPECT_TRUE((style & WS_CAPTION) == WS_CAPTION);
    EXPECT_FALSE(style & (WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX));
    RECT client{};
    GetClientRect(window, &client);
    // The frame is added around the content: the outer window grows and the client area stays 330
    // by 337. Bounds reports that client size here.
    EXPECT_EQ(client.right, 330);
    EXPECT_EQ(client.bottom, 337);
    EXPECT_EQ(form->Bounds(), (Rect{0, 0, 330, 337}));
    LOGFONTW description{};
    GetObjectW(GetPropW(window, platform::win32::FormFontProperty), sizeof description,
               &description);
    // A positive height selects by cell and a negative one by glyph height, so the dialog's 16 and
    // the -11 that SetFont gives are different measures.
    EXPECT_EQ(description.lfHeight, 16);  // the character cell
}

TEST(Win32FormTest, TheTabOrderIsTheOrderGivenThroughTheDialogKeys) {
    Win32Application application;
    const auto form = CreateWin32Form(application, {0, 0, 330, 337});
    form->SetDialogFrame("Tahoma", 16);
    const HWND window = HwndOf(form->Handle());
    // The least that passes as a Control: a bare HWND behind Handle, with the other members left
    // inert. It does not own the window, which goes when its parent is destroyed.
    struct Child : platform::Control {
        HWND window;
        explicit Child(HWND w) : window(w) {}
        void SetBounds(const Rect&) override {}
        Rect Bounds() const override { return {}; }
        void SetVisible(bool) override {}
        bool Visible() const override { return true; }
        platform::WindowHandle Handle() const override { return window; }
    };
    std::vector<Child> children;
    for (int i = 0; i < 3; ++i)
        children.emplace_back(CreateWindowExW(0, L"EDIT", L"", WS_CHILD | WS_VISIBLE, 10,
                                              10 + 30 * i, 100, 20, window, nullptr, nullptr,
                                              nullptr));
    // The pointers are taken only after the vector is full, because growing it would move its
    // elements. The order 2, 0, 1 differs from the order of creation, so the system's default
    // order could not pass.
    form->SetTabOrder({&children[2], &children[0], &children[1]});
    form->Show();
    SetFocus(children[2].window);
    std::vector<HWND> visited;
    for (int i = 0; i < 3; ++i) {
        // Posted rather than sent, so that the key passes through the application's message loop,
        // where dialog keys are handled before a message reaches its window.
        PostMessageW(GetFocus(), WM_KEYDOWN, VK_TAB, 0x000F0001);
        RunFor(application, 30);
        visited.push_back(GetFocus());
    }
    // Starting from child 2, the order leads to 0 and then 1, and the third Tab wraps round to 2.
    EXPECT_EQ(visited,
              (std::vector<HWND>{children[0].window, children[1].window, children[2].window}));
}

TEST(Win32FormTest, TheBusyCursorCoversTheWholeWindow) {
    Win32Application application;
    const auto form = CreateWin32Form(application, {50, 50, 400, 300});
    const HWND window = HwndOf(form->Handle());
    const HWND child = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE, 0, 0, 100, 100,
                                       window, nullptr, nullptr, nullptr);
    form->Show();
    form->SetBusyCursor(true);
    // A control asks its form first, as every control's default handling does.
    SendMessageW(child, WM_SETCURSOR, reinterpret_cast<WPARAM>(child),
                 MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    // Loading a system cursor yields a shared handle, the same one each time, so comparing handles
    // is enough.
    EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, IDC_WAIT));
    form->SetBusyCursor(false);
    // Passes if the window leaves the message unhandled or if the cursor then set is not the wait
    // cursor; only both together would mean that the busy state persists.
    EXPECT_FALSE(SendMessageW(window, WM_SETCURSOR, reinterpret_cast<WPARAM>(window),
                              MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)) &&
                 GetCursor() == LoadCursorW(nullptr, IDC_WAIT));
}

TEST(Win32FormTest, MovingToADisplayOfAnotherScaleTakesTheSuggestedPlaceAndScalesTheContent) {
    Win32Application application;
    const auto form = CreateWin32Form(application, {100, 100, 400, 300});
    const HWND window = HwndOf(form->Handle());
    const HWND child = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE, 10, 20, 100, 30,
                                       window, nullptr, nullptr, nullptr);
    form->SetFont("Tahoma", 11);
    // What the system sends when the window has been dragged onto a display at 200 %.
    RECT suggested{1500, 100, 2300, 700};
    // The message carries the new dpi for both axes; 192 against the usual 96 doubles everything.
    SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(192, 192), reinterpret_cast<LPARAM>(&suggested));
    RECT outer{};
    GetWindowRect(window, &outer);
    EXPECT_EQ(outer.left, 1500);
    EXPECT_EQ(outer.right - outer.left, 800);
    // Bounds stays in 96 dpi units while the window is in pixels: 1500, 100, 800 and 600 are
    // halved to 750, 50, 400 and 300. The form's logical size is therefore unchanged by the move.
    EXPECT_EQ(form->Bounds(), (Rect{750, 50, 400, 300}));
    RECT place{};
    GetWindowRect(child, &place);
    // GetWindowRect answers in screen coordinates. Mapping the rectangle as two points gives the
    // child's place in the form's client area, where 10, 20, 100, 30 has doubled.
    MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&place), 2);
    EXPECT_EQ(place.left, 20);
    EXPECT_EQ(place.top, 40);
    EXPECT_EQ(place.right - place.left, 200);
    EXPECT_EQ(place.bottom - place.top, 60);
    LOGFONTW description{};
    GetObjectW(reinterpret_cast<HFONT>(SendMessageW(child, WM_GETFONT, 0, 0)), sizeof description,
               &description);
    // Twice the -11 set before, read through the child: it must have been given a font made for
    // the new scale.
    EXPECT_EQ(description.lfHeight, -22);
}

// A window of another component that fits what it holds to its own size, as the browser
// control's host does.
LRESULT CALLBACK fitting_host_proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_SIZE) {
        // There may be no child yet, as the host can get its first WM_SIZE before anything has
        // been created in it.
        if (const HWND inner = GetWindow(window, GW_CHILD))
            MoveWindow(inner, 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// A child's rectangle in the client coordinates of its direct parent, so a nested window is
// measured against its own container and not the form.
RECT PlaceInParent(HWND child) {
    RECT place{};
    GetWindowRect(child, &place);
    MapWindowPoints(nullptr, GetParent(child), reinterpret_cast<POINT*>(&place), 2);
    return place;
}

TEST(Win32FormTest, MovingBetweenScalesPlacesEachChildOnceAndLeavesAHostsInsideToIt) {
    Win32Application application;
    const auto form = CreateWin32Form(application, {100, 100, 400, 300});
    const HWND window = HwndOf(form->Handle());
    WNDCLASSEXW hostClass{};
    hostClass.cbSize = sizeof hostClass;
    hostClass.lpfnWndProc = fitting_host_proc;
    hostClass.hInstance = GetModuleHandleW(nullptr);
    hostClass.lpszClassName = L"TessarinTestFittingHost";
    RegisterClassExW(&hostClass);
    const HWND host = CreateWindowExW(0, hostClass.lpszClassName, L"", WS_CHILD | WS_VISIBLE, 10,
                                      20, 200, 100, window, nullptr, nullptr, nullptr);
    const HWND inner = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE, 0, 0, 200, 100,
                                       host, nullptr, nullptr, nullptr);
    // The program's own control passes the change on to what it holds.
    const auto panel = platform::win32::CreateWin32Panel(*form, {220, 20, 120, 80});
    const HWND panelWindow = HwndOf(panel->Handle());
    const HWND label = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE, 8, 4, 40, 20,
                                       panelWindow, nullptr, nullptr, nullptr);
    // The expected places, as pixel edges, after the change to this dpi. The panel made at {220,
    // 20, 120, 80} has edges 220, 20, 340, 100, which at 144 dpi become 330, 30, 510, 150.
    struct Step {
        UINT dpi;
        RECT host;
        RECT panel;
        RECT label;
    };
    // Goes up to 144 dpi and back to 96, so the second step starts from scaled places and must
    // return exactly to the first ones. Scaling a child twice would show at once: the host's left
    // edge would be near 22 instead of 15.
    for (const Step& step : {Step{144, {15, 30, 315, 180}, {330, 30, 510, 150}, {12, 6, 72, 36}},
                             Step{96, {10, 20, 210, 120}, {220, 20, 340, 100}, {8, 4, 48, 24}}}) {
        RECT suggested{};
        GetWindowRect(window, &suggested);
        // Worked out from the size at 96 dpi, not from the current rectangle, so no error builds
        // up over the steps: 600 by 450 at 144 dpi and 400 by 300 again at 96.
        suggested.right = suggested.left + MulDiv(400, static_cast<int>(step.dpi), 96);
        suggested.bottom = suggested.top + MulDiv(300, static_cast<int>(step.dpi), 96);
        SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(step.dpi, step.dpi),
                     reinterpret_cast<LPARAM>(&suggested));
        auto same = [](const RECT& a, const RECT& b) { return EqualRect(&a, &b) != FALSE; };
        EXPECT_PRED2(same, PlaceInParent(host), step.host) << step.dpi;
        EXPECT_PRED2(same, PlaceInParent(panelWindow), step.panel) << step.dpi;
        EXPECT_PRED2(same, PlaceInParent(label), step.label) << step.dpi;
        // The inner window must fill its host exactly, 300 by 150 at 144 dpi. Were the form to
        // scale it again after the host had fitted it, it would be 450 by 225.
        const RECT fitted{0, 0, step.host.right - step.host.left, step.host.bottom - step.host.top};
        EXPECT_PRED2(same, PlaceInParent(inner), fitted) << step.dpi << ": fitted by its host";
    }
}

TEST(Win32FormTest, TheIconIsSetBigAndSmall) {
    Win32Application application;
    const auto form = CreateWin32Form(application, {50, 50, 400, 300});
    const platform::Bitmap icon(std::make_shared<platform::win32::Win32BitmapData>(
        32, 32, std::vector<std::uint32_t>(32 * 32, 0xFF800000)));
    form->SetIcon(icon);
    const HWND window = HwndOf(form->Handle());
    // Both sizes are asked for separately because a window keeps its big and small icons apart,
    // and setting one does not set the other.
    EXPECT_NE(SendMessageW(window, WM_GETICON, ICON_BIG, 0), 0);
    EXPECT_NE(SendMessageW(window, WM_GETICON, ICON_SMALL, 0), 0);
    form->SetIcon(platform::Bitmap());  // the empty picture changes nothing
    EXPECT_NE(SendMessageW(window, WM_GETICON, ICON_BIG, 0), 0);
}

}  // namespace
