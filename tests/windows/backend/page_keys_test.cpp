#include "browser/win32/page_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "loop_runner.h"
#include "platform/win32/win32_application.h"
#include "platform/win32/win32_form.h"
#include "platform/win32/window_handle.h"

namespace {

using backend_test::RunFor;
using backend_test::RunLoop;
using platform::Msg;
using platform::win32::HandleOf;
using platform::win32::HwndOf;
using platform::win32::Win32Application;

std::string KeyName(WPARAM key) {
    switch (key) {
        case VK_BACK:
            return "Backspace";
        case VK_LEFT:
            return "Left";
        case VK_RIGHT:
            return "Right";
        case VK_TAB:
            return "Tab";
        case VK_F5:
            return "F5";
        default:
            return std::string(1, static_cast<char>(key));
    }
}

// The control's in-place active object, as far as keys go: it writes down what it is offered
// and takes Tab, as the page's focus moves to the next field.
class FakeActiveObject final : public IOleInPlaceActiveObject {
  public:
    explicit FakeActiveObject(std::vector<std::string>& log) : log_(log) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
        if (iid != IID_IUnknown && iid != IID_IOleWindow && iid != IID_IOleInPlaceActiveObject) {
            *object = nullptr;
            return E_NOINTERFACE;
        }
        *object = static_cast<IOleInPlaceActiveObject*>(this);
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
    ULONG STDMETHODCALLTYPE Release() override { return --references_; }
    HRESULT STDMETHODCALLTYPE GetWindow(HWND*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE TranslateAccelerator(LPMSG msg) override {
        log_.push_back("page " + KeyName(msg->wParam));
        return msg->wParam == VK_TAB ? S_OK : S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE OnFrameWindowActivate(BOOL) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnDocWindowActivate(BOOL) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE ResizeBorder(LPCRECT, IOleInPlaceUIWindow*, BOOL) override {
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE EnableModeless(BOOL) override { return S_OK; }

  private:
    std::vector<std::string>& log_;
    ULONG references_ = 1;
};

// Counts the key-downs that reach a window's procedure.
LRESULT CALLBACK CountingKeys(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_KEYDOWN) {
        auto* count = static_cast<int*>(GetPropW(window, L"TestKeyDowns"));
        ++*count;
    }
    const auto original = reinterpret_cast<WNDPROC>(GetPropW(window, L"TestProc"));
    return CallWindowProcW(original, window, message, wParam, lParam);
}

// Every key-down aimed inside the browser reaches the page's accelerators after the program's
// filter, once, and not the program's own keys, Backspace, Left or Right; what the page takes
// is dispatched no further.
TEST(PageKeysTest, KeysReachThePageAfterTheFilterOnce) {
    Win32Application application;
    const auto form = platform::win32::CreateWin32Form(application, {50, 50, 300, 200});
    form->Show();
    const HWND formWindow = HwndOf(form->Handle());
    // A host with the page's window inside, as the control has.
    const HWND host = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE, 0, 0, 200, 100,
                                      formWindow, nullptr, nullptr, nullptr);
    const HWND page = CreateWindowExW(0, L"EDIT", L"", WS_CHILD | WS_VISIBLE, 0, 0, 180, 20, host,
                                      nullptr, nullptr, nullptr);
    ASSERT_NE(page, nullptr);
    int dispatched = 0;
    SetPropW(page, L"TestKeyDowns", &dispatched);
    SetPropW(page, L"TestProc", reinterpret_cast<HANDLE>(GetWindowLongPtrW(page, GWLP_WNDPROC)));
    SetWindowLongPtrW(page, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CountingKeys));

    std::vector<std::string> log;
    FakeActiveObject object(log);
    browser::win32::PageKeys keys{Microsoft::WRL::ComPtr<IOleInPlaceActiveObject>(&object)};
    platform::win32::SetKeyTranslator(host, &keys);
    int filtered = 0;
    application.SetMessageFilter([&](const Msg& msg, bool& handled) {
        if (msg.message != WM_KEYDOWN) return;
        ++filtered;
        log.push_back("filter " + KeyName(msg.wParam));
        // F5 is the program's; C goes to the page through the filter, as the game window's
        // keys do.
        if (msg.wParam == VK_F5) handled = true;
        if (msg.wParam == 'C') handled = application.DeliverToWindow(HandleOf(host), msg);
    });
    const WPARAM keys_sent[] = {'A', VK_BACK, VK_LEFT, VK_RIGHT, VK_TAB, VK_F5, 'C', 'V'};
    for (const WPARAM key : keys_sent) PostMessageW(page, WM_KEYDOWN, key, 1);
    // A key aimed at the form itself is none of the page's.
    PostMessageW(formWindow, WM_KEYDOWN, 'F', 1);
    ASSERT_TRUE(RunLoop(application, [&] { return filtered == 9; }));
    RunFor(application, 50);

    const std::vector<std::string> expected = {
        "filter A",   "page A",   "filter Backspace", "filter Left", "filter Right",
        "filter Tab", "page Tab", "filter F5",        "filter C",    "page C",
        "filter V",   "page V",   "filter F"};
    EXPECT_EQ(log, expected);
    // A, Backspace, Left, Right, C and V reach the page's window; Tab was taken, F5 handled.
    EXPECT_EQ(dispatched, 6);
    platform::win32::SetKeyTranslator(host, nullptr);
    DestroyWindow(host);
}

TEST(PageKeysTest, TheProgramsOwnKeysStayOutOfTheControlsAccelerators) {
    const struct {
        UINT message;
        WPARAM key;
        bool control;
        bool refused;
    } cases[] = {
        {WM_KEYDOWN, VK_F5, false, true},      {WM_KEYDOWN, VK_F5, true, true},
        {WM_KEYDOWN, 'N', true, true},         {WM_KEYDOWN, 'N', false, false},
        {WM_KEYDOWN, 'V', true, false},        {WM_KEYDOWN, VK_TAB, false, false},
        {WM_KEYDOWN, VK_RETURN, false, false}, {WM_KEYUP, VK_F5, false, false},
    };
    for (const auto& c : cases) {
        MSG msg{};
        msg.message = c.message;
        msg.wParam = c.key;
        EXPECT_EQ(browser::win32::HostRefusesKey(msg, c.control), c.refused)
            << c.key << (c.control ? " with Ctrl" : "");
    }
}

}  // namespace
