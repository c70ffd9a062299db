#include "platform/win32/win32_application.h"

#include <ole2.h>

#include <utility>

#include "platform/controls.h"
#include "platform/win32/ansi_text.h"
#include "platform/win32/display_scale.h"
#include "platform/win32/form_properties.h"
#include "platform/win32/key_translation.h"
#include "platform/win32/loop_subscriptions.h"
#include "platform/win32/wide_text.h"
#include "platform/win32/window_handle.h"

namespace platform::win32 {

namespace {

constexpr const wchar_t* LoopWindowClass = L"TessarinLoop";
constexpr const wchar_t* ProgramName = L"Tessarin";

MSG MessageOf(const Msg& msg) {
    MSG message{};
    message.hwnd = HwndOf(msg.target);
    message.message = msg.message;
    message.wParam = msg.wParam;
    message.lParam = msg.lParam;
    message.time = GetMessageTime();
    const DWORD position = GetMessagePos();
    message.pt = {static_cast<short>(LOWORD(position)), static_cast<short>(HIWORD(position))};
    return message;
}

}  // namespace

Win32Application::Win32Application() {
    // The browser control is an apartment-threaded OLE object, placed in the forms in place.
    oleReady_ = SUCCEEDED(OleInitialize(nullptr));
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = LoopWindowProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = LoopWindowClass;
    RegisterClassExW(&windowClass);
    loopWindow_ = CreateWindowExW(0, LoopWindowClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                  windowClass.hInstance, this);
}

Win32Application::~Win32Application() {
    if (loopWindow_) DestroyWindow(loopWindow_);
    if (oleReady_) OleUninitialize();
}

LRESULT CALLBACK Win32Application::LoopWindowProc(HWND window, UINT message, WPARAM wParam,
                                                  LPARAM lParam) {
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(window, GWLP_USERDATA,
                          reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* self = reinterpret_cast<Win32Application*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!self) return DefWindowProcW(window, message, wParam, lParam);
    switch (message) {
        case WM_TIMER: {
            KillTimer(window, wParam);
            const auto timer = self->timers_.find(wParam);
            if (timer == self->timers_.end()) return 0;
            // What the timer calls may drop the timer itself: it calls from its own copy.
            const auto fired = std::move(timer->second);
            self->timers_.erase(timer);
            if (fired) fired();
            return 0;
        }
        case NetworkChangedMessage: {
            const auto watch = self->watches_.find(wParam);
            if (watch == self->watches_.end() || !NetworkWatch::HasWayOut()) return 0;
            // What the watch calls may drop the watch itself.
            const auto usable = watch->second;
            if (usable) usable();
            return 0;
        }
        default:
            return DefWindowProcW(window, message, wParam, lParam);
    }
}

void Win32Application::SetMainForm(Form& form) {
    if (!mainForm_) mainForm_ = &form;
}

void Win32Application::Run() {
    if (terminated_) return;
    if (mainForm_) mainForm_->Show();
    RunUntil([] { return false; });
}

void Win32Application::RunUntil(const std::function<bool()>& done) {
    const bool outerRunning = std::exchange(running_, true);
    MSG msg{};
    while (!terminated_ && !done()) {
        const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
        if (got == 0) {
            // The quit request ends every loop on the way out, not only the innermost one;
            // the outermost one takes it for good.
            if (outerRunning) PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        if (got == -1) break;
        Process(msg);
    }
    // The quit request that Terminate posted to end the loops inside this one is not left for
    // a message box shown after the loop.
    if (!outerRunning && terminated_) PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
    running_ = outerRunning;
}

void Win32Application::Process(MSG& msg) {
    const MSG* outer = std::exchange(current_, &msg);
    const bool outerDelivered = std::exchange(delivered_, false);
    bool handled = false;
    if (filter_) {
        // The filter may replace itself; the one being run stays alive until it returns.
        const MessageFilter filter = filter_;
        filter({HandleOf(msg.hwnd), msg.message, msg.wParam, msg.lParam}, handled);
    }
    // A message the filter delivered itself is not dispatched a second time.
    const bool dispatch = !handled && !delivered_;
    current_ = outer;
    delivered_ = outerDelivered;
    if (!dispatch) return;
    // A key the program let through goes to the page's own keys first, as the control's host
    // must give them.
    if (TranslateKeyOf(msg)) return;
    const HWND root = msg.hwnd ? GetAncestor(msg.hwnd, GA_ROOT) : nullptr;
    if (root && GetPropW(root, DialogKeysProperty) && IsDialogMessageW(root, &msg)) return;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
}

bool Win32Application::AskFilter(const Msg& msg) {
    bool handled = false;
    if (filter_) {
        const MessageFilter filter = filter_;
        filter(msg, handled);
    }
    return handled;
}

void Win32Application::Terminate() {
    if (terminated_) return;
    terminated_ = true;
    if (running_) PostQuitMessage(0);
}

void Win32Application::ShowException(const std::string& message) {
    MessageBoxW(nullptr, ToWide(message).c_str(), ProgramName, MB_OK | MB_ICONERROR);
}

bool Win32Application::AskYesNo(WindowHandle owner, const std::string& title,
                                const std::string& question) {
    // Owned by the asking form, which the box disables meanwhile, and above every window, as the
    // question is asked while the game window may cover the screen.
    const HWND ownerWindow = owner ? GetAncestor(HwndOf(owner), GA_ROOT) : nullptr;
    const int answer = MessageBoxW(ownerWindow, ToWide(question).c_str(), ToWide(title).c_str(),
                                   MB_YESNO | MB_ICONQUESTION | MB_TOPMOST | MB_SETFOREGROUND);
    return answer == IDYES;
}

bool Win32Application::DeliverToWindow(WindowHandle window, const Msg& msg) {
    if (delivered_) return true;
    if (!window || (msg.target != window && !IsChild(window, msg.target))) return false;
    MSG message = current_ ? *current_ : MessageOf(msg);
    message.hwnd = HwndOf(msg.target);
    message.message = msg.message;
    message.wParam = msg.wParam;
    message.lParam = msg.lParam;
    // The page's own keys first (Tab between fields, Ctrl+V); then the browser's window takes
    // the keys as a dialog does: processed there, and the answer is whether it took them.
    const bool taken = TranslateKeyOf(message) || IsDialogMessageW(HwndOf(window), &message);
    if (taken && current_) delivered_ = true;
    return taken;
}

bool Win32Application::IsKeyDown(std::uintptr_t virtualKey) const {
    // The state as of the message last taken from the queue: the one being filtered.
    return GetKeyState(static_cast<int>(virtualKey)) < 0;
}

bool Win32Application::IsChild(WindowHandle parent, WindowHandle child) const {
    if (!parent || !child || parent == child) return false;
    return ::IsChild(HwndOf(parent), HwndOf(child));
}

std::string Win32Application::ToAnsiText(const std::string& utf8) const {
    return win32::ToAnsiText(utf8);
}

std::string Win32Application::FromAnsiText(const std::string& ansi) const {
    return win32::FromAnsiText(ansi);
}

Rect Win32Application::WorkArea() const {
    RECT area{};
    if (!SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0)) return {0, 0, 800, 600};
    const Rect device{area.left, area.top, area.right - area.left, area.bottom - area.top};
    return DisplayScale::Of(nullptr).ToLogical(device);
}

std::uint32_t Win32Application::TickCount() const {
    return GetTickCount();
}

std::unique_ptr<Subscription> Win32Application::StartTimer(std::uint32_t ms,
                                                           std::function<void()> fired) {
    const std::uintptr_t id = nextId_++;
    timers_.emplace(id, std::move(fired));
    return std::make_unique<LoopTimer>(*this, id, ms);
}

std::unique_ptr<Subscription> Win32Application::WatchNetwork(std::function<void()> usable) {
    const std::uintptr_t id = nextId_++;
    watches_.emplace(id, std::move(usable));
    return std::make_unique<NetworkWatch>(*this, id);
}

}  // namespace platform::win32
