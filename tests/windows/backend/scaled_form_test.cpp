// Forms on displays scaled above 100 %: Wine takes the scale from the registry when a process
// starts, so the test sets it and runs the scaled cases in a process of their own, one per scale.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/win32/display_scale.h"
#include "platform/win32/form_properties.h"
#include "platform/win32/win32_application.h"
#include "platform/win32/win32_bitmap.h"
#include "platform/win32/win32_controls.h"
#include "platform/win32/win32_form.h"
#include "platform/win32/window_handle.h"

namespace {

using platform::Bitmap;
using platform::HitCode;
using platform::Point;
using platform::Rect;
using platform::win32::CreateWin32Form;
using platform::win32::DisplayScale;
using platform::win32::HwndOf;
using platform::win32::Win32Application;
using platform::win32::Win32BitmapData;

// Holds the display's scale in a scaled run.
constexpr const char* ScaledRunVariable = "TESSARIN_TEST_SCALED_RUN";
constexpr DWORD ScaledDpi = 192;

// The scale this process was started at for its scaled cases; 0 in the first run.
DWORD ScaledRunDpi() {
    const char* dpi = std::getenv(ScaledRunVariable);
    return dpi != nullptr ? std::strtoul(dpi, nullptr, 10) : 0;
}

// Runs this program's cases matching `filter` in a new process, started after the display's
// scale has been set in the user's settings, and gives its exit code.
DWORD RunScaledCases(DWORD dpi, const std::wstring& filter) {
    HKEY desktop = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, L"Control Panel\\Desktop", 0, KEY_SET_VALUE, &desktop) !=
        ERROR_SUCCESS)
        return 100;
    RegSetValueExW(desktop, L"LogPixels", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&dpi),
                   sizeof dpi);
    wchar_t program[MAX_PATH]{};
    GetModuleFileNameW(nullptr, program, MAX_PATH);
    std::wstring command =
        L"\"" + std::wstring(program) + L"\" --gtest_brief=1 --gtest_filter=" + filter;
    SetEnvironmentVariableA(ScaledRunVariable, std::to_string(dpi).c_str());
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    DWORD exitCode = 101;
    if (CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                       &startup, &process)) {
        WaitForSingleObject(process.hProcess, 120000);
        GetExitCodeProcess(process.hProcess, &exitCode);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
    SetEnvironmentVariableA(ScaledRunVariable, nullptr);
    RegDeleteValueW(desktop, L"LogPixels");
    RegCloseKey(desktop);
    return exitCode;
}

TEST(ScaledFormsTest, PassOnADisplayScaledTo200Percent) {
    if (ScaledRunDpi() != 0) GTEST_SKIP() << "this is a scaled run itself";
    EXPECT_EQ(RunScaledCases(ScaledDpi, L"ScaledFormTest.*:SeeThroughEdgeTest.*"), 0u)
        << "the scaled cases failed; their output is above";
}

TEST(ScaledFormsTest, ShapedEdgesHoldOnDisplaysScaledBetween100And200Percent) {
    if (ScaledRunDpi() != 0) GTEST_SKIP() << "this is a scaled run itself";
    for (const DWORD dpi : {120u, 144u, 168u})
        EXPECT_EQ(RunScaledCases(dpi, L"SeeThroughEdgeTest.*"), 0u) << "at " << dpi << " dpi";
}

class ScaledFormTest : public testing::Test {
  protected:
    void SetUp() override {
        if (ScaledRunDpi() != ScaledDpi) GTEST_SKIP() << "runs in the run at 200 % only";
        // What the program's manifest asks for.
        SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
        ASSERT_EQ(DisplayScale::Of(nullptr).Dpi(), ScaledDpi);
    }
};

TEST_F(ScaledFormTest, AFormIsTwiceAsLargeOnScreenAndReportsTheFormsPixels) {
    Win32Application application;
    const auto form = CreateWin32Form(application, {100, 100, 400, 300});
    const HWND window = HwndOf(form->Handle());
    EXPECT_EQ(GetDpiForWindow(window), ScaledDpi);
    RECT outer{};
    GetWindowRect(window, &outer);
    EXPECT_EQ(outer.left, 200);
    EXPECT_EQ(outer.top, 200);
    EXPECT_EQ(outer.right - outer.left, 800);
    EXPECT_EQ(outer.bottom - outer.top, 600);
    EXPECT_EQ(form->Bounds(), (Rect{100, 100, 400, 300}));

    form->SetMinimumSize(300, 350);
    EXPECT_EQ(form->Bounds(), (Rect{100, 100, 400, 350}));
    MINMAXINFO info{};
    SendMessageW(window, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    EXPECT_EQ(info.ptMinTrackSize.x, 600);
    EXPECT_EQ(info.ptMinTrackSize.y, 700);
}

TEST_F(ScaledFormTest, TextIsMadeAtTheDisplaysResolution) {
    Win32Application application;
    const auto form = CreateWin32Form(application, {100, 100, 400, 300});
    form->SetFont("Tahoma", 11);
    LOGFONTW description{};
    GetObjectW(GetPropW(HwndOf(form->Handle()), platform::win32::FormFontProperty),
               sizeof description, &description);
    EXPECT_EQ(description.lfHeight, -22);
}

TEST_F(ScaledFormTest, TheHitTestAndTheWorkAreaAreInTheFormsPixels) {
    Win32Application application;
    const auto form = CreateWin32Form(application, {100, 100, 400, 300});
    std::vector<Point> asked;
    form->OnHitTest = [&](Point p) -> std::optional<HitCode> {
        asked.push_back(p);
        return HitCode::BottomRight;
    };
    EXPECT_EQ(SendMessageW(HwndOf(form->Handle()), WM_NCHITTEST, 0, MAKELPARAM(998, 798)),
              HTBOTTOMRIGHT);
    EXPECT_EQ(asked, (std::vector<Point>{{499, 399}}));

    RECT area{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    const Rect work = application.WorkArea();
    EXPECT_EQ(work.width, (area.right - area.left) / 2);
    EXPECT_EQ(work.height, (area.bottom - area.top) / 2);
}

// An orange disc (no blue in it) whose alpha falls from opaque to nothing over its last three
// pixels: drawn at any scale, its edge has alphas of every kind.
Bitmap SoftDisc(int size) {
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(size) * size);
    const double radius = size / 2.0;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const double distance = std::hypot(x + 0.5 - radius, y + 0.5 - radius);
            const auto alpha = static_cast<std::uint32_t>(
                std::lround(255 * std::clamp((radius - distance) / 3.0, 0.0, 1.0)));
            pixels[static_cast<std::size_t>(y) * size + x] =
                (alpha << 24) | (alpha << 16) | ((alpha / 2) << 8);
        }
    }
    return Bitmap(std::make_shared<Win32BitmapData>(size, size, std::move(pixels)));
}

// What the window shows, blue-green-red, rows from the top.
std::vector<std::uint32_t> ShownPixels(HWND window, int width, int height) {
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height);
    const HDC dc = GetDC(window);
    const HDC copy = CreateCompatibleDC(dc);
    const HBITMAP bitmap = CreateCompatibleBitmap(dc, width, height);
    const HGDIOBJ previous = SelectObject(copy, bitmap);
    BitBlt(copy, 0, 0, width, height, dc, 0, 0, SRCCOPY);
    SelectObject(copy, previous);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    GetDIBits(copy, bitmap, 0, static_cast<UINT>(height), pixels.data(), &info, DIB_RGB_COLORS);
    DeleteObject(bitmap);
    DeleteDC(copy);
    ReleaseDC(window, dc);
    return pixels;
}

// In every process: at 100 % here, and at 125 %, 150 %, 175 % and 200 % in the scaled runs.
TEST(SeeThroughEdgeTest, AShapedFormsArtMeetsItsSeeThroughColourWithoutAFringe) {
    // What the program's manifest asks for.
    SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
    const UINT dpi = DisplayScale::Of(nullptr).Dpi();
    ASSERT_EQ(dpi, ScaledRunDpi() != 0 ? ScaledRunDpi() : DisplayScale::NormalDpi);
    Win32Application application;
    const auto form = CreateWin32Form(application, {100, 100, 60, 60});
    form->SetColor(platform::colors::Blue);
    form->SetTransparentColor(platform::colors::Blue);
    const auto image = platform::win32::CreateWin32ImageView(*form, {0, 0, 60, 60});
    image->SetPicture(SoftDisc(60));
    form->SetVisible(true);
    const HWND window = HwndOf(form->Handle());
    RedrawWindow(window, nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);

    const int size = DisplayScale(dpi).ToDevice(60);
    const auto shown = ShownPixels(HwndOf(image->Handle()), size, size);
    // The art has no blue; a blue share in a pixel that is not wholly see-through is a fringe.
    int seeThrough = 0;
    int art = 0;
    std::vector<std::string> fringe;
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const std::uint32_t pixel = shown[i] & 0xffffff;
        if (pixel == 0x0000ff) {
            ++seeThrough;
        } else if ((pixel & 0xff) == 0) {
            ++art;
        } else if (fringe.size() < 5) {
            char place[40];
            std::snprintf(place, sizeof place, "(%zu, %zu): %06x", i % size, i / size,
                          static_cast<unsigned>(pixel));
            fringe.push_back(place);
        }
    }
    EXPECT_TRUE(fringe.empty()) << "at " << dpi << " dpi, neither the art nor see-through: "
                                << testing::PrintToString(fringe);
    EXPECT_GT(seeThrough, 0);
    EXPECT_GT(art, seeThrough);
}

}  // namespace
