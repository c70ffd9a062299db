/*
 * Opens pop-up pages in top-level windows of their own and keeps them in one set until they close.
 * A request passes the navigation rules, gets a place computed from the opener's window and the
 * number already open, and yields the browser object the control loads the page into. Each window
 * then handles its control's events: it cancels refused navigations, sends further pop-ups back to
 * the same set, and follows the page's title and size. Closing is put off to the message loop,
 * because it destroys the window whose event is running.
 */
#include "browser/win32/popup_windows.h"

#include <exdispid.h>

#include <algorithm>

#include "browser/navigation/window_requests.h"
#include "browser/popup_geometry.h"
#include "browser/win32/ole_values.h"
#include "platform/win32/display_scale.h"
#include "platform/win32/wide_text.h"

namespace browser::win32 {

using platform::win32::DisplayScale;

namespace {

// Converts edges to a size: a monitor left of the primary, with edges -1920 and 0, gives left
// -1920 and width 1920.
platform::Rect WorkAreaOf(HWND window) {
    MONITORINFO info{};
    info.cbSize = sizeof(info);
    GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTOPRIMARY), &info);
    const RECT& area = info.rcWork;
    return {area.left, area.top, area.right - area.left, area.bottom - area.top};
}

}  // namespace

PopupWindows::PopupWindows(const BrowserServices& services, HWND opener)
    : services_(services), opener_(opener) {}

PopupWindows::~PopupWindows() = default;

IDispatch* PopupWindows::Open(const std::string& url) {
    const auto answer = navigation::AnswerWindowRequest(url, services_.Own(),
                                                        /*fromProgramPage=*/false, windows_.size());
    if (answer != navigation::WindowRequest::Open) return nullptr;
    // The page area the opener's window has, placed by the cascade on the opener's screen.
    RECT openerBounds{};
    // The opener may be a child window, so its top-level ancestor is measured.
    GetWindowRect(GetAncestor(opener_, GA_ROOT), &openerBounds);
    const platform::Rect asked{0, 0, openerBounds.right - openerBounds.left,
                               openerBounds.bottom - openerBounds.top};
    const platform::Rect place = PopupGeometry(asked, WorkAreaOf(opener_), windows_.size());
    const RECT bounds{place.left, place.top, place.left + place.width, place.top + place.height};
    auto window = std::make_unique<PopupWindow>(*this, bounds);
    if (!window->Ready()) return nullptr;
    // get_Application adds a reference, which passes to the caller. Until push_back the local
    // pointer owns the window, so a failure here destroys it unshown and uncounted.
    IDispatch* browser = nullptr;
    if (FAILED(window->Browser()->get_Application(&browser)) || !browser) return nullptr;
    ShowWindow(window->Window(), SW_SHOWNORMAL);
    windows_.push_back(std::move(window));
    return browser;
}

// Erasing destroys the window, so the reference is dead afterwards. A window no longer in the set
// is ignored.
void PopupWindows::Close(PopupWindow& window) {
    auto found = std::find_if(windows_.begin(), windows_.end(),
                              [&](const auto& open) { return open.get() == &window; });
    if (found != windows_.end()) windows_.erase(found);
}

PopupWindow::PopupWindow(PopupWindows& owner, const RECT& bounds)
    : owner_(owner), host_(*this, nullptr, WS_OVERLAPPEDWINDOW, bounds) {
    host_.OnCloseRequest = [this] { CloseLater(); };
}

PopupWindow::~PopupWindow() = default;

void PopupWindow::CloseLater() {
    // The task destroys this object along with host_, so it carries the owner and the pointer
    // itself instead of reading members through this.
    PopupWindows& owner = owner_;
    PopupWindow* self = this;
    host_.Later([&owner, self] { owner.Close(*self); });
}

void PopupWindow::BrowserEvent(DISPID event, DISPPARAMS& params) {
    VARIANT* args = params.rgvarg;
    switch (event) {
        case DISPID_BEFORENAVIGATE2:
            // Arguments arrive last first: of the seven, the address is declared second and so is
            // args[5], and the cancel flag, declared last, is args[0].
            if (params.cArgs == 7 &&
                navigation::IsRefusedInPopup(TextOf(args[5]), owner_.services_.Own()) &&
                args[0].vt == (VT_BYREF | VT_BOOL) && args[0].pboolVal) {
                // The pop-up stays on the page it shows.
                *args[0].pboolVal = VARIANT_TRUE;
            }
            break;
        case DISPID_NEWWINDOW3:
            // A pop-up's own pop-ups belong to the same set, and the same limit.
            if (params.cArgs == 5 && args[4].vt == (VT_BYREF | VT_DISPATCH) && args[4].ppdispVal) {
                IDispatch* browser = owner_.Open(TextOf(args[0]));
                *args[4].ppdispVal = browser;
                // A null browser alone would let the control open a window of its own; setting the
                // cancel flag prevents that.
                if (!browser && args[3].vt == (VT_BYREF | VT_BOOL) && args[3].pboolVal)
                    *args[3].pboolVal = VARIANT_TRUE;
            }
            break;
        case DISPID_TITLECHANGE:
            if (params.cArgs >= 1) {
                SetWindowTextW(host_.Window(), platform::win32::ToWide(TextOf(args[0])).c_str());
            }
            break;
        case DISPID_WINDOWSETWIDTH:
        case DISPID_WINDOWSETHEIGHT:
            if (params.cArgs >= 1) {
                // The page's size asks for the page area, in the display's pixels.
                const int asked = std::max<int>(
                    DisplayScale::Of(host_.Window()).ToDevice(MinimumPopupSize), IntOf(args[0]));
                // The frame's thickness is kept by adding only the difference in client size: a
                // window 816 wide with a client area of 800, asked for 500, becomes 516. The other
                // dimension stays as it is.
                RECT window{};
                RECT client{};
                GetWindowRect(host_.Window(), &window);
                GetClientRect(host_.Window(), &client);
                int width = window.right - window.left;
                int height = window.bottom - window.top;
                if (event == DISPID_WINDOWSETWIDTH)
                    width += asked - client.right;
                else
                    height += asked - client.bottom;
                SetWindowPos(host_.Window(), nullptr, 0, 0, width, height,
                             SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
            }
            break;
        case DISPID_WINDOWCLOSING:
            // window.close(): the page's to ask in its own window; the control is told that the
            // host closes the window itself.
            if (params.cArgs == 2 && args[0].vt == (VT_BYREF | VT_BOOL) && args[0].pboolVal)
                *args[0].pboolVal = VARIANT_TRUE;
            CloseLater();
            break;
        default:
            break;
    }
}

}  // namespace browser::win32
