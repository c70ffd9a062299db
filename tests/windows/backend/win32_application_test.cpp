/*
 * Drives the application's message loop with real windows and posted messages, and checks its
 * message filter, timers, main form, question box and system queries. A posted message waits until
 * RunLoop, RunFor, Run or AskYesNo turns the loop, so a test sets its callbacks first, posts or
 * starts something, then lets the loop deliver it. DispatchCounter sits in front of a window's own
 * procedure and shows whether a message was still dispatched after the filter saw it. Callbacks
 * capture locals by reference, so those locals must outlive the last turn of the loop.
 */
#include "platform/win32/win32_application.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "loop_runner.h"
#include "platform/win32/loop_subscriptions.h"
#include "platform/win32/win32_form.h"
#include "platform/win32/window_handle.h"

namespace {

using backend_test::RunFor;
using backend_test::RunLoop;
using platform::Msg;
using platform::win32::HandleOf;
using platform::win32::HwndOf;
using platform::win32::Win32Application;

// Counts the messages that reach a window's procedure, before passing them on.
class DispatchCounter {
  public:
    explicit DispatchCounter(HWND window) : window_(window) {
        // The entry goes in before the procedure is swapped: from then on a message to the window
        // runs Counting, whose at() throws if the window has no entry. The map has one entry per
        // window, so a window takes one counter at a time.
        Counters()[window] = this;
        original_ = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(Counting)));
    }
    ~DispatchCounter() {
        // The old procedure is back before the entry goes, so no message can reach Counting
        // without its counter.
        SetWindowLongPtrW(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original_));
        Counters().erase(window_);
    }
    int Count(UINT message) const {
        // Looked up with find, so a message that never came counts as 0 and the map is not
        // changed.
        const auto found = counts_.find(message);
        return found == counts_.end() ? 0 : found->second;
    }

  private:
    // A window procedure is a plain function without an object, so the window handle is the way
    // back to its counter.
    static std::map<HWND, DispatchCounter*>& Counters() {
        static std::map<HWND, DispatchCounter*> counters;
        return counters;
    }
    static LRESULT CALLBACK Counting(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        DispatchCounter* counter = Counters().at(window);
        ++counter->counts_[message];
        // The value that SetWindowLongPtrW returned may be a handle instead of a callable address,
        // so it has to go through CallWindowProcW.
        return CallWindowProcW(counter->original_, window, message, wParam, lParam);
    }

    HWND window_;
    WNDPROC original_ = nullptr;
    std::map<UINT, int> counts_;
};

struct PostedInput {
    // Ends the generated test's name, so it may hold no spaces or punctuation.
    const char* name;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

class FilterTest : public testing::TestWithParam<PostedInput> {};

TEST_P(FilterTest, SeesThePostedMessageWithItsNumbersAndDropsItWhenHandled) {
    const PostedInput input = GetParam();
    // Each round has its own application and form, so nothing of the first is left in the second.
    for (const bool handle : {false, true}) {
        SCOPED_TRACE(handle ? "handled" : "passed on");
        Win32Application application;
        const auto form = platform::win32::CreateWin32Form(application, {50, 50, 300, 200});
        form->Show();
        const HWND window = HwndOf(form->Handle());
        DispatchCounter counter(window);
        std::vector<Msg> seen;
        application.SetMessageFilter([&](const Msg& msg, bool& handled) {
            // The loop also carries messages the test did not post, such as paints; those stay
            // unrecorded and unhandled.
            if (msg.message != input.message) return;
            seen.push_back(msg);
            handled = handle;
        });
        ASSERT_TRUE(PostMessageW(window, input.message, input.wParam, input.lParam));
        ASSERT_TRUE(RunLoop(application, [&] { return !seen.empty(); }));
        // RunLoop may stop as soon as the filter has seen the message. The extra run leaves time
        // for the dispatch, or for a wrong second sighting, before the counts are read.
        RunFor(application, 50);

        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].target, HandleOf(window));
        EXPECT_EQ(seen[0].message, input.message);
        EXPECT_EQ(seen[0].wParam, input.wParam);
        EXPECT_EQ(seen[0].lParam, input.lParam);
        EXPECT_EQ(counter.Count(input.message), handle ? 0 : 1);
    }
}

// In the key messages the low word of lParam is the repeat count, 1. The -1 of the context menu is
// what Windows sends when the keyboard asks for it, and shows that a negative lParam comes through
// whole.
INSTANTIATE_TEST_SUITE_P(
    Win32Application, FilterTest,
    testing::Values(PostedInput{"F5", WM_KEYDOWN, VK_F5, 0x003F0001},
                    PostedInput{"CtrlN", WM_KEYDOWN, 'N', 0x00310001},
                    PostedInput{"RightButton", WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(40, 30)},
                    PostedInput{"RightDoubleClick", WM_RBUTTONDBLCLK, MK_RBUTTON, MAKELPARAM(7, 9)},
                    PostedInput{"ContextMenu", WM_CONTEXTMENU, 0, -1}),
    [](const testing::TestParamInfo<PostedInput>& input) { return std::string(input.param.name); });

TEST(Win32ApplicationTest, DeliversToAWindowOnlyWhatIsAimedAtItOrInside) {
    Win32Application application;
    const auto form = platform::win32::CreateWin32Form(application, {50, 50, 300, 200});
    form->Show();
    const HWND formWindow = HwndOf(form->Handle());
    // A host with a control inside, as the browser control has its page's window inside.
    const HWND host = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE, 0, 0, 100, 100,
                                      formWindow, nullptr, nullptr, nullptr);
    const HWND inner = CreateWindowExW(0, L"EDIT", L"", WS_CHILD | WS_VISIBLE, 0, 0, 80, 20, host,
                                       nullptr, nullptr, nullptr);
    // This covers host as well, since a WS_CHILD window cannot be created without a parent.
    ASSERT_NE(inner, nullptr);
    DispatchCounter innerCount(inner);
    DispatchCounter formCount(formWindow);
    std::vector<std::pair<HWND, bool>> answers;
    application.SetMessageFilter([&](const Msg& msg, bool& handled) {
        if (msg.message != WM_KEYDOWN) return;
        // The answer becomes the filter's own: true for the key aimed at inner, false for the
        // form's, because the form is the parent of host and not inside it.
        handled = application.DeliverToWindow(HandleOf(host), msg);
        answers.emplace_back(HwndOf(msg.target), handled);
    });
    PostMessageW(inner, WM_KEYDOWN, 'A', 0x001E0001);
    PostMessageW(formWindow, WM_KEYDOWN, 'B', 0x00300001);
    ASSERT_TRUE(RunLoop(application, [&] { return answers.size() == 2; }));
    RunFor(application, 50);

    EXPECT_EQ(answers[0], std::make_pair(inner, true));
    EXPECT_EQ(answers[1], std::make_pair(formWindow, false));
    // Delivered once, by the filter, and not dispatched again; the other one went its way.
    EXPECT_EQ(innerCount.Count(WM_KEYDOWN), 1);
    EXPECT_EQ(formCount.Count(WM_KEYDOWN), 1);
    // Takes inner down too. Its counter is still registered, so the closing messages find their
    // entry in the map.
    DestroyWindow(host);
}

TEST(Win32ApplicationTest, ATimerFiresOnceAndADroppedOneNever) {
    Win32Application application;
    int fired = 0;
    int droppedFired = 0;
    // The returned subscription keeps the timer going, so it is held until the test ends.
    const auto timer = application.StartTimer(20, [&] { ++fired; });
    // Dropping the subscription before the loop has had a turn must cancel the timer.
    application.StartTimer(20, [&] { ++droppedFired; }).reset();
    ASSERT_TRUE(RunLoop(application, [&] { return fired > 0; }));
    // 150 is over seven times the delay of 20, so a repeating timer would have raised fired past 1
    // by now.
    RunFor(application, 150);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(droppedFired, 0);
}

TEST(Win32ApplicationTest, ATimerMayDropItselfWhenItFires) {
    Win32Application application;
    int fired = 0;
    std::unique_ptr<platform::Subscription> timer;
    timer = application.StartTimer(10, [&] {
        ++fired;
        // Destroys the subscription while its own callback is still running. Nothing captured is
        // used after this line.
        timer.reset();
    });
    ASSERT_TRUE(RunLoop(application, [&] { return fired > 0; }));
    EXPECT_EQ(timer, nullptr);
}

TEST(Win32ApplicationTest, ClosingTheMainFormEndsTheLoop) {
    Win32Application application;
    const auto main = platform::win32::CreateWin32Form(application, {50, 50, 300, 200});
    const auto other = platform::win32::CreateWin32Form(application, {400, 50, 300, 200});
    application.SetMainForm(*main);
    application.SetMainForm(*other);  // the first form stays the main one
    EXPECT_EQ(application.MainForm(), main.get());
    bool shownWhenRun = false;
    // The test never calls Show, so the form is visible here only if Run showed it. The timer has
    // to start first because Run returns only after the close. The other form is still open then
    // and must not keep the loop going.
    const auto closer = application.StartTimer(30, [&] {
        shownWhenRun = main->Visible();
        main->Close();
    });
    application.Run();
    EXPECT_TRUE(shownWhenRun);
    EXPECT_TRUE(application.Terminated());
    EXPECT_FALSE(main->Visible());
    // Nothing of the loop's end is left behind for what is shown after it (the error box).
    MSG left{};
    EXPECT_FALSE(PeekMessageW(&left, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE));
}

TEST(Win32ApplicationTest, AFormThatRefusesToCloseStaysAndTheLoopGoesOn) {
    Win32Application application;
    const auto main = platform::win32::CreateWin32Form(application, {50, 50, 300, 200});
    application.SetMainForm(*main);
    main->Show();
    int asked = 0;
    // Returning false refuses the close. One question comes from Close, the other from the posted
    // WM_CLOSE once the loop delivers it.
    main->OnCloseQuery = [&] {
        ++asked;
        return false;
    };
    main->Close();
    // A close from outside the program (the taskbar, Alt+F4) asks the same question.
    PostMessageW(HwndOf(main->Handle()), WM_CLOSE, 0, 0);
    RunLoop(application, [&] { return asked == 2; });
    EXPECT_EQ(asked, 2);
    EXPECT_TRUE(main->Visible());
    EXPECT_FALSE(application.Terminated());
}

TEST(Win32ApplicationTest, TerminateBeforeRunMeansRunReturnsAtOnce) {
    Win32Application application;
    const auto main = platform::win32::CreateWin32Form(application, {50, 50, 300, 200});
    application.SetMainForm(*main);
    // Nothing here would close the form, so if Run ignored the earlier Terminate, the test would
    // never end.
    application.Terminate();
    application.Run();
    EXPECT_TRUE(application.Terminated());
    EXPECT_FALSE(main->Visible());
}

class AskYesNoTest : public testing::TestWithParam<int> {};

TEST_P(AskYesNoTest, AsksWithTheCallersTitleAndGivesTheAnswer) {
    const int button = GetParam();
    Win32Application application;
    const auto form = platform::win32::CreateWin32Form(application, {50, 50, 300, 200});
    form->Show();
    const HWND formWindow = HwndOf(form->Handle());
    const std::string title = "退出 Tessarin";
    bool found = false;
    // The asking form owns the box and takes no click while it is up: no second box.
    HWND owner = nullptr;
    bool formEnabled = true;
    int tries = 0;
    // The question's own loop runs the program's timers, so one of them answers it.
    std::unique_ptr<platform::Subscription> answer;
    // It names itself to start the next timer, which is why it is a std::function declared by its
    // type and not by auto.
    std::function<void()> tryAnswer = [&] {
        if (const HWND box = FindWindowW(L"#32770", L"退出 Tessarin")) {
            found = true;
            owner = GetWindow(box, GW_OWNER);
            formEnabled = IsWindowEnabled(formWindow) != FALSE;
            // A dialog gets WM_COMMAND with the button's id when that button is pressed. The owner
            // and the form's enabled state are read before this, because they can only be seen
            // while the box is up.
            PostMessageW(box, WM_COMMAND, static_cast<WPARAM>(button), 0);
        } else if (++tries < 100) {
            // A timer fires once, so each miss starts the next one. The first 99 misses come here
            // and the 100th goes to the branch below.
            answer = application.StartTimer(50, tryAnswer);
        } else {
            // Not found by its title: whatever box there is gets No, and the test fails
            // rather than waits for ever.
            EnumThreadWindows(
                GetCurrentThreadId(),
                [](HWND window, LPARAM) {
                    PostMessageW(window, WM_COMMAND, IDNO, 0);
                    return TRUE;
                },
                0);
        }
    };
    answer = application.StartTimer(50, tryAnswer);
    // Blocks until the box is answered, so the first timer must already be running.
    const bool yes = application.AskYesNo(form->Handle(), title, "确定要退出游戏？");
    EXPECT_TRUE(found);
    EXPECT_EQ(owner, formWindow);
    EXPECT_FALSE(formEnabled);
    EXPECT_TRUE(IsWindowEnabled(formWindow)) << "the form takes input again once answered";
    EXPECT_EQ(yes, button == IDYES);
}

INSTANTIATE_TEST_SUITE_P(Win32Application, AskYesNoTest, testing::Values(IDYES, IDNO));

TEST(Win32ApplicationTest, IsChildIsTrueOnlyForWindowsInsideAtAnyDepth) {
    Win32Application application;
    const auto form = platform::win32::CreateWin32Form(application, {50, 50, 300, 200});
    const auto other = platform::win32::CreateWin32Form(application, {50, 50, 300, 200});
    const HWND top = HwndOf(form->Handle());
    const HWND child =
        CreateWindowExW(0, L"STATIC", L"", WS_CHILD, 0, 0, 10, 10, top, nullptr, nullptr, nullptr);
    const HWND grandchild =
        CreateWindowExW(0, L"STATIC", L"", WS_CHILD, 0, 0, 5, 5, child, nullptr, nullptr, nullptr);
    struct Case {
        HWND parent;
        HWND child;
        bool inside;
    };
    // Inside means strictly below: a grandchild counts, the window itself and its parent do not,
    // and a null on either side gives false.
    for (const Case& c : {Case{top, child, true}, Case{top, grandchild, true},
                          Case{child, grandchild, true}, Case{top, top, false},
                          Case{child, top, false}, Case{HwndOf(other->Handle()), child, false},
                          Case{top, nullptr, false}, Case{nullptr, child, false}}) {
        EXPECT_EQ(application.IsChild(HandleOf(c.parent), HandleOf(c.child)), c.inside)
            << c.parent << " / " << c.child;
    }
}

TEST(Win32ApplicationTest, KeyStateIsTheSystemsAtTheFilteredMessage) {
    Win32Application application;
    const auto form = platform::win32::CreateWin32Form(application, {50, 50, 300, 200});
    form->Show();
    std::optional<bool> controlDown;
    application.SetMessageFilter([&](const Msg& msg, bool& handled) {
        if (msg.message != WM_KEYDOWN || msg.wParam != 'N') return;
        controlDown = application.IsKeyDown(VK_CONTROL);
        handled = true;
    });
    BYTE keys[256]{};
    // The high bit of an entry marks the key as down. A posted key message does not change this
    // table, so the filter reads what is set here.
    keys[VK_CONTROL] = 0x80;
    SetKeyboardState(keys);
    PostMessageW(HwndOf(form->Handle()), WM_KEYDOWN, 'N', 0x00310001);
    ASSERT_TRUE(RunLoop(application, [&] { return controlDown.has_value(); }));
    EXPECT_TRUE(*controlDown);
    keys[VK_CONTROL] = 0;
    SetKeyboardState(keys);
    EXPECT_FALSE(application.IsKeyDown(VK_CONTROL));
}

TEST(Win32ApplicationTest, WorkAreaAndTickCountAreTheSystems) {
    Win32Application application;
    RECT area{};
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0));
    // A RECT holds edges, a platform::Rect a corner and a size: a left edge of 100 and a right
    // edge of 1900 give a width of 1800.
    const platform::Rect work = application.WorkArea();
    // At 100 % the forms' pixels are the display's.
    EXPECT_EQ(work, (platform::Rect{area.left, area.top, area.right - area.left,
                                    area.bottom - area.top}));
    EXPECT_GT(work.width, 0);
    const DWORD before = GetTickCount();
    const std::uint32_t tick = application.TickCount();
    // The unsigned subtraction stays right when the counter wraps: from 0xFFFFFFF0 to 0x10 is
    // 0x20, or 32.
    EXPECT_LE(tick - before, 1000u);
}

TEST(Win32ApplicationTest, EightBitTextGoesThroughTheSystemCodePage) {
    Win32Application application;
    const std::string text = "lient://loadgame|http://127.0.0.1/";
    // The text is plain ASCII, so the result does not depend on which code page the machine has.
    EXPECT_EQ(application.ToAnsiText(text), text);
    EXPECT_EQ(application.FromAnsiText(application.ToAnsiText(text)), text);
}

TEST(Win32ApplicationTest, ANetworkChangeReachesTheWatchUntilItIsDropped) {
    Win32Application application;
    int calls = 0;
    auto watch = application.WatchNetwork([&] { ++calls; });
    ASSERT_NE(watch, nullptr);
    // What the IP helper's thread posts for the first watch of the loop.
    const auto postChange = [&] {
        PostMessageW(application.LoopWindow(), platform::win32::NetworkChangedMessage, 1, 0);
    };
    postChange();
    RunFor(application, 50);
    // Only a change that leaves a way out of the machine is worth trying again.
    const int expected = platform::win32::NetworkWatch::HasWayOut() ? 1 : 0;
    EXPECT_EQ(calls, expected);
    watch.reset();
    // The same message again, now with no watch to take it, so the count must stay where it was.
    postChange();
    RunFor(application, 50);
    EXPECT_EQ(calls, expected);
}

}  // namespace
