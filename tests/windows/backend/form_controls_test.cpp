// The forms and the controls of the Windows backend together, as the program puts them: a
// control's notification reaches it once, whichever of the two passes it on.

#include <gtest/gtest.h>

#include "loop_runner.h"
#include "platform/win32/win32_application.h"
#include "platform/win32/win32_controls.h"
#include "platform/win32/win32_form.h"
#include "platform/win32/window_handle.h"

namespace {

using platform::win32::CreateWin32Form;
using platform::win32::HwndOf;
using platform::win32::Win32Application;

TEST(FormControlsTest, AControlOnAFormHearsEachOfItsNotificationsOnce) {
    Win32Application application;
    const auto form = CreateWin32Form(application, {100, 100, 400, 300});
    auto button = platform::win32::CreateWin32PushButton(*form, {20, 20, 120, 30});
    auto edit = platform::win32::CreateWin32Edit(*form, {20, 70, 200, 24});
    auto check = platform::win32::CreateWin32CheckBox(*form, {20, 110, 200, 24});
    int clicks = 0;
    int changes = 0;
    button->OnClick = [&] { ++clicks; };
    edit->OnChange = [&] { ++changes; };
    form->Show();
    backend_test::RunFor(application, 100);

    SendMessageW(HwndOf(button->Handle()), BM_CLICK, 0, 0);
    backend_test::RunFor(application, 100);
    EXPECT_EQ(clicks, 1);

    changes = 0;
    SetWindowTextW(HwndOf(edit->Handle()), L"yes");
    backend_test::RunFor(application, 100);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(edit->Text(), "yes");

    SendMessageW(HwndOf(check->Handle()), BM_CLICK, 0, 0);
    backend_test::RunFor(application, 100);
    EXPECT_TRUE(check->Checked());
}

}  // namespace
