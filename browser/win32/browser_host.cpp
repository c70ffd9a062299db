/*
 * Hosts the system's WebBrowser control in a window of its own: the constructor makes the window,
 * creates the control, activates it in place and connects its keys and events. A step that fails
 * can leave the host without a control, so the methods that use browser_ test it first. The window
 * procedure passes on resizing and close requests and runs queued tasks. The destructor undoes the
 * connections before it destroys the window.
 */
#include "browser/win32/browser_host.h"

#include <exdispid.h>
#include <ocidl.h>

namespace browser::win32 {

namespace {

constexpr wchar_t HostClass[] = L"TessarinBrowserHost";
constexpr UINT RunLaterMessage = WM_APP + 0x42;

void RegisterHostClass() {
    // A static local, so the class is registered once however many hosts are made.
    static const ATOM atom = [] {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof(windowClass);
        windowClass.lpfnWndProc = DefWindowProcW;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        // Black, the colour of the frames the control sits in, until the page paints.
        windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
        windowClass.lpszClassName = HostClass;
        return RegisterClassExW(&windowClass);
    }();
    (void)atom;
}

}  // namespace

BrowserHost::BrowserHost(SiteOwner& owner, HWND parent, DWORD style, const RECT& bounds) {
    RegisterHostClass();
    window_ =
        CreateWindowExW(0, HostClass, L"", style | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, bounds.left,
                        bounds.top, bounds.right - bounds.left, bounds.bottom - bounds.top, parent,
                        nullptr, GetModuleHandleW(nullptr), nullptr);
    if (!window_) return;
    // The pointer goes in before the procedure is swapped, so WindowProc has its host from the
    // first message; those sent during creation went to DefWindowProcW.
    SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    SetWindowLongPtrW(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&WindowProc));
    site_ = new ControlSite(owner);

    ComPtr<IOleObject> object;
    if (FAILED(CoCreateInstance(CLSID_WebBrowser, nullptr, CLSCTX_INPROC_SERVER,
                                IID_PPV_ARGS(&object))))
        return;
    // Set before activation, since the control asks its site for the window to live in.
    object->SetClientSite(static_cast<IOleClientSite*>(site_));
    RECT area{};
    GetClientRect(window_, &area);
    object->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, static_cast<IOleClientSite*>(site_), 0,
                   window_, &area);
    if (FAILED(object.As(&browser_))) return;
    // The page's pop-ups and dialogs are the program's to show, not a separate browser's.
    browser_->put_RegisterAsBrowser(VARIANT_FALSE);
    browser_->put_Silent(VARIANT_TRUE);
    ComPtr<IOleInPlaceActiveObject> active;
    if (SUCCEEDED(browser_.As(&active))) {
        keys_ = std::make_unique<PageKeys>(std::move(active));
        platform::win32::SetKeyTranslator(window_, keys_.get());
    }

    ComPtr<IConnectionPointContainer> points;
    if (SUCCEEDED(browser_.As(&points)) &&
        SUCCEEDED(points->FindConnectionPoint(DIID_DWebBrowserEvents2, &events_))) {
        // Without a connection the cookie means nothing, so events_ is dropped and the destructor
        // skips Unadvise.
        if (FAILED(events_->Advise(static_cast<DWebBrowserEvents2*>(site_), &eventsCookie_)))
            events_.Reset();
    }
}

BrowserHost::~BrowserHost() {
    // The window was given a plain pointer to keys_, so it is taken back while both still exist.
    if (keys_) platform::win32::SetKeyTranslator(window_, nullptr);
    // Events end before Stop, so that the teardown is not reported through the site as page
    // events.
    if (events_) events_->Unadvise(eventsCookie_);
    if (browser_) {
        browser_->Stop();
        ComPtr<IOleInPlaceObject> inPlace;
        if (SUCCEEDED(browser_.As(&inPlace))) inPlace->InPlaceDeactivate();
        ComPtr<IOleObject> object;
        if (SUCCEEDED(browser_.As(&object))) {
            object->Close(OLECLOSE_NOSAVE);
            object->SetClientSite(nullptr);
        }
    }
    events_.Reset();
    browser_.Reset();
    if (site_) {
        // The control may still hold references to the site, so it is detached before the host
        // gives up its own.
        site_->Detach();
        site_->Release();
    }
    if (window_) {
        // DestroyWindow sends messages to WindowProc; with no host to find, they go on to
        // DefWindowProcW.
        SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
        DestroyWindow(window_);
    }
}

bool BrowserHost::IsOwnBrowser(IDispatch* browser) const {
    if (!browser || !browser_) return false;
    // COM objects are the same when their IUnknowns are.
    ComPtr<IUnknown> theirs;
    ComPtr<IUnknown> ours;
    return SUCCEEDED(browser->QueryInterface(IID_PPV_ARGS(&theirs))) &&
           SUCCEEDED(browser_.As(&ours)) && theirs.Get() == ours.Get();
}

HWND BrowserHost::ControlWindow() const {
    ComPtr<IOleInPlaceObject> inPlace;
    HWND control = nullptr;
    if (browser_ && SUCCEEDED(browser_.As(&inPlace))) inPlace->GetWindow(&control);
    // Without a control, or with one that reports no window, callers get the host's own window.
    return control ? control : window_;
}

void BrowserHost::Activate() {
    ComPtr<IOleObject> object;
    if (!browser_ || FAILED(browser_.As(&object))) return;
    RECT area{};
    GetClientRect(window_, &area);
    object->DoVerb(OLEIVERB_UIACTIVATE, nullptr, static_cast<IOleClientSite*>(site_), 0, window_,
                   &area);
}

void BrowserHost::Later(std::function<void()> task) {
    later_.push_back(std::move(task));
    // Only the first task in an empty queue posts a message: three calls before it arrives share
    // that one, and run in the order given.
    if (later_.size() == 1) PostMessageW(window_, RunLaterMessage, 0, 0);
}

void BrowserHost::FitControl() {
    ComPtr<IOleInPlaceObject> inPlace;
    if (!browser_ || FAILED(browser_.As(&inPlace))) return;
    RECT area{};
    GetClientRect(window_, &area);
    inPlace->SetObjectRects(&area, &area);
}

LRESULT CALLBACK BrowserHost::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* host = reinterpret_cast<BrowserHost*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (host) {
        switch (message) {
            case WM_SIZE:
                host->FitControl();
                return 0;
            case WM_CLOSE:
                // Answered without DefWindowProcW, which would destroy the window; closing is left
                // to the handler.
                if (host->OnCloseRequest) host->OnCloseRequest();
                return 0;
            case RunLaterMessage: {
                // A task may end the host, so nothing of it is touched after them.
                const std::vector<std::function<void()>> tasks = std::move(host->later_);
                // Emptied before the tasks run, so a task that calls Later finds an empty queue
                // and posts a new message.
                host->later_.clear();
                for (const auto& task : tasks) task();
                return 0;
            }
            case WM_ERASEBKGND:
                // The control paints all of it; erasing first would flicker.
                if (host->browser_) return 1;
                // With no control to paint, the class's black brush fills the window.
                break;
            default:
                break;
        }
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace browser::win32
