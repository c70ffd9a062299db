// Forms on a display scaled to 200 %: Wine takes the scale from the registry when a process
// starts, so the test sets it and runs the scaled cases in a process of their own.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "platform/win32/display_scale.h"
#include "platform/win32/form_properties.h"
#include "platform/win32/win32_application.h"
#include "platform/win32/win32_form.h"
#include "platform/win32/window_handle.h"

namespace {

using platform::HitCode;
using platform::Point;
using platform::Rect;
using platform::win32::CreateWin32Form;
using platform::win32::DisplayScale;
using platform::win32::HwndOf;
using platform::win32::Win32Application;

constexpr const char* ScaledRunVariable = "TESSARIN_TEST_SCALED_RUN";
constexpr DWORD ScaledDpi = 192;

bool InScaledRun() {
    return std::getenv(ScaledRunVariable) != nullptr;
}

// Runs this program's scaled cases in a new process, started after the display's scale has been
// set to 200 % in the user's settings, and gives its exit code.
DWORD RunScaledCases() {
    HKEY desktop = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, L"Control Panel\\Desktop", 0, KEY_SET_VALUE, &desktop) !=
        ERROR_SUCCESS)
        return 100;
    RegSetValueExW(desktop, L"LogPixels", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&ScaledDpi),
                   sizeof ScaledDpi);
    wchar_t program[MAX_PATH]{};
    GetModuleFileNameW(nullptr, program, MAX_PATH);
    std::wstring command =
        L"\"" + std::wstring(program) + L"\" --gtest_brief=1 --gtest_filter=ScaledFormTest.*";
    SetEnvironmentVariableA(ScaledRunVariable, "1");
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
    if (InScaledRun()) GTEST_SKIP() << "this is the scaled run itself";
    EXPECT_EQ(RunScaledCases(), 0u) << "the scaled cases failed; their output is above";
}

class ScaledFormTest : public testing::Test {
  protected:
    void SetUp() override {
        if (!InScaledRun()) GTEST_SKIP() << "runs in the scaled process only";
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

}  // namespace
