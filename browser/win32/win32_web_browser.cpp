#include "browser/win32/win32_web_browser.h"

#include <exdispid.h>

#include "browser/navigation/header_lines.h"
#include "browser/navigation/window_requests.h"
#include "browser/pages/notice_page.h"
#include "browser/win32/navigate_error.h"
#include "browser/win32/ole_values.h"
#include "platform/win32/display_scale.h"
#include "platform/win32/window_handle.h"
#include "text/ascii_text.h"

namespace browser::win32 {

using platform::win32::DisplayScale;

namespace {

constexpr char BlankPage[] = "about:blank";

RECT DeviceBounds(HWND parent, const platform::Rect& bounds) {
    const platform::Rect device = DisplayScale::Of(parent).ToDevice(bounds);
    return {device.left, device.top, device.left + device.width, device.top + device.height};
}

// The control gives a navigation's headers as one text, the body's type among them; the program
// keeps the type apart, as the other headers go back in the same text.
void SplitHeaders(std::string_view headers, NavigationData& data) {
    for (const auto& [name, value] : navigation::ParseHeaderLines(headers)) {
        if (text::AsciiLower(name) == "content-type")
            data.contentType = value;
        else
            data.headers += navigation::HeaderLine(name, value);
    }
}

VARIANT_BOOL* CancelFlag(VARIANT& cancel) {
    return cancel.vt == (VT_BYREF | VT_BOOL) ? cancel.pboolVal : nullptr;
}

}  // namespace

Win32WebBrowser::Win32WebBrowser(const BrowserServices& services, HWND parent,
                                 const platform::Rect& bounds)
    : services_(services),
      parent_(parent),
      bounds_(bounds),
      host_(*this, parent, WS_CHILD | WS_VISIBLE | WS_TABSTOP, DeviceBounds(parent, bounds)),
      popups_(services, parent) {}

Win32WebBrowser::~Win32WebBrowser() = default;

void Win32WebBrowser::SetBounds(const platform::Rect& bounds) {
    bounds_ = bounds;
    const RECT device = DeviceBounds(parent_, bounds);
    MoveWindow(host_.Window(), device.left, device.top, device.right - device.left,
               device.bottom - device.top, TRUE);
}

void Win32WebBrowser::SetVisible(bool visible) {
    ShowWindow(host_.Window(), visible ? SW_SHOWNA : SW_HIDE);
}

bool Win32WebBrowser::Visible() const {
    return (GetWindowLongPtrW(host_.Window(), GWL_STYLE) & WS_VISIBLE) != 0;
}

platform::WindowHandle Win32WebBrowser::Handle() const {
    return platform::win32::HandleOf(host_.Window());
}

void Win32WebBrowser::Navigate(const std::string& url) {
    if (!host_.Ready()) return;
    // The program's own navigation takes the place of a notice.
    notice_.End();
    Variant address = Variant::Text(url);
    host_.Browser()->Navigate2(address.Get(), nullptr, nullptr, nullptr, nullptr);
}

void Win32WebBrowser::Navigate(const std::string& url, const NavigationData& data) {
    if (!host_.Ready()) return;
    notice_.End();
    Variant address = Variant::Text(url);
    Variant target = Variant::Text("_self");
    const bool post = data.method == "POST";
    // A byte array makes the control POST it; nothing makes it GET.
    Variant body = post ? Variant::Bytes(data.postData) : Variant();
    // Only lines fit for a header go: none can end the header early or slip another field in.
    std::string headerText = data.headers;
    if (post && !data.contentType.empty())
        headerText += navigation::HeaderLine("Content-Type", data.contentType);
    headerText = navigation::CheckedHeaderLines(headerText);
    Variant headers = headerText.empty() ? Variant() : Variant::Text(headerText);
    host_.Browser()->Navigate2(address.Get(), nullptr, target.Get(), body.Get(), headers.Get());
}

void Win32WebBrowser::Stop() {
    if (host_.Ready()) host_.Browser()->Stop();
}

bool Win32WebBrowser::Busy() const {
    VARIANT_BOOL busy = VARIANT_FALSE;
    return host_.Ready() && SUCCEEDED(host_.Browser()->get_Busy(&busy)) && busy != VARIANT_FALSE;
}

int Win32WebBrowser::ReadyState() const {
    READYSTATE state = READYSTATE_UNINITIALIZED;
    if (!host_.Ready() || FAILED(host_.Browser()->get_ReadyState(&state))) return 0;
    return static_cast<int>(state);
}

std::string Win32WebBrowser::LocationURL() const {
    // A notice stands for the page it replaces.
    if (notice_.Active()) return notice_.Address();
    Bstr location;
    if (!host_.Ready() || FAILED(host_.Browser()->get_LocationURL(location.Out()))) return {};
    return location.Utf8();
}

ComPtr<IHTMLDocument2> Win32WebBrowser::Document() const {
    ComPtr<IDispatch> document;
    ComPtr<IHTMLDocument2> html;
    if (host_.Ready() && SUCCEEDED(host_.Browser()->get_Document(&document)) && document)
        document.As(&html);
    return html;
}

std::string Win32WebBrowser::Title() const {
    ComPtr<IHTMLDocument2> document = Document();
    Bstr title;
    if (!document || FAILED(document->get_title(title.Out()))) return {};
    return title.Utf8();
}

bool Win32WebBrowser::HasDocument() const {
    return Document() != nullptr;
}

void Win32WebBrowser::ExecScript(const std::string& script) {
    ComPtr<IHTMLDocument2> document = Document();
    ComPtr<IHTMLWindow2> window;
    if (!document || FAILED(document->get_parentWindow(&window)) || !window) return;
    Bstr code(script);
    Bstr language("JScript");
    Variant result;
    // The script's errors are the page's own affair.
    window->execScript(code.Get(), language.Get(), result.Out());
}

void Win32WebBrowser::Focus() {
    host_.Activate();
    ComPtr<IHTMLDocument2> document = Document();
    ComPtr<IHTMLWindow2> window;
    if (document && SUCCEEDED(document->get_parentWindow(&window)) && window) window->focus();
}

void Win32WebBrowser::ShowNotice(const std::string& url, const std::string& text) {
    if (!host_.Ready()) return;
    // The control loads no markup from memory, so the notice is written into a blank page of
    // its own once that has come; meanwhile and afterwards the control stands for `url`.
    notice_.Ask(url);
    noticeMarkup_ = pages::NoticePage(text);
    Variant blank = Variant::Text(BlankPage);
    host_.Browser()->Navigate2(blank.Get(), nullptr, nullptr, nullptr, nullptr);
}

void Win32WebBrowser::WriteNotice() {
    ComPtr<IHTMLDocument2> document = Document();
    if (!document) return;
    SAFEARRAY* lines = SafeArrayCreateVector(VT_VARIANT, 0, 1);
    if (!lines) return;
    VARIANT* line = nullptr;
    if (SUCCEEDED(SafeArrayAccessData(lines, reinterpret_cast<void**>(&line)))) {
        Variant markup = Variant::Text(noticeMarkup_);
        VariantCopy(line, markup.Get());
        SafeArrayUnaccessData(lines);
        document->write(lines);
        document->close();
    }
    SafeArrayDestroy(lines);
}

void Win32WebBrowser::BrowserEvent(DISPID event, DISPPARAMS& params) {
    switch (event) {
        case DISPID_BEFORENAVIGATE2:
            BeforeNavigate(params);
            break;
        case DISPID_NAVIGATECOMPLETE2:
            NavigateComplete(params);
            break;
        case DISPID_DOCUMENTCOMPLETE:
            if (!notice_.Active() && OnDocumentComplete) OnDocumentComplete();
            break;
        case DISPID_DOWNLOADCOMPLETE:
            if (!notice_.Active() && OnDownloadComplete) OnDownloadComplete();
            break;
        case DISPID_TITLECHANGE:
            // A notice has no title, and the window keeps the one it had.
            if (!notice_.Active() && OnTitleChange && params.cArgs >= 1)
                OnTitleChange(TextOf(params.rgvarg[0]));
            break;
        case DISPID_NAVIGATEERROR:
            NavigateError(params);
            break;
        case DISPID_NEWWINDOW3:
            NewWindow(params);
            break;
        case DISPID_WINDOWCLOSING:
            // window.close() from the program's own page: the launcher and the game window are
            // the program's, not the page's, and stay, as they do on every system. IsChildWindow,
            // Cancel: the last one first.
            if (params.cArgs == 2) {
                if (VARIANT_BOOL* cancel = CancelFlag(params.rgvarg[0])) *cancel = VARIANT_TRUE;
            }
            break;
        default:
            break;
    }
}

void Win32WebBrowser::BeforeNavigate(DISPPARAMS& params) {
    // pDisp, URL, Flags, TargetFrameName, PostData, Headers, Cancel: the last one first.
    if (params.cArgs != 7) return;
    VARIANT* args = params.rgvarg;
    const std::string url = TextOf(args[5]);
    if (notice_.Asked() && url == BlankPage) return;
    // Anything else the control goes to ends the notice.
    notice_.End();
    VARIANT_BOOL* cancel = CancelFlag(args[0]);
    // No page or frame of the program ever shows a file of this machine: the view stays where it
    // is, and the program hears nothing of it.
    if (navigation::IsRefusedInView(url, services_.Own())) {
        if (cancel) *cancel = VARIANT_TRUE;
        return;
    }
    if (!OnBeforeNavigate2) return;
    BeforeNavigateArgs navigation;
    navigation.url = url;
    navigation.data.postData = BytesOf(args[2]);
    if (!navigation.data.postData.empty()) navigation.data.method = "POST";
    SplitHeaders(TextOf(args[1]), navigation.data);
    OnBeforeNavigate2(navigation);
    if (cancel) *cancel = navigation.cancel ? VARIANT_TRUE : VARIANT_FALSE;
}

void Win32WebBrowser::NavigateComplete(DISPPARAMS& params) {
    if (params.cArgs != 2) return;
    if (notice_.Asked()) {
        if (host_.IsOwnBrowser(params.rgvarg[1].pdispVal)) {
            notice_.Show();
            WriteNotice();
        }
        return;
    }
    if (notice_.Active()) return;
    if (OnNavigateComplete2) OnNavigateComplete2(TextOf(params.rgvarg[0]));
}

void Win32WebBrowser::NavigateError(DISPPARAMS& params) {
    // pDisp, URL, Frame, StatusCode, Cancel.
    if (params.cArgs != 5 || notice_.Active()) return;
    VARIANT* args = params.rgvarg;
    // A frame that fails leaves the page it is in.
    if (args[4].vt != VT_DISPATCH || !host_.IsOwnBrowser(args[4].pdispVal)) return;
    const std::string url = TextOf(args[3]);
    const NavigateTrouble trouble = TroubleOfNavigateError(IntOf(args[1]));
    bool told = false;
    if (trouble.kind == NavigateTrouble::Kind::LoadFailed && OnLoadFailed) {
        OnLoadFailed(url, trouble.failure);
        told = true;
    } else if (trouble.kind == NavigateTrouble::Kind::CertificateRefused && OnCertificateRefused) {
        OnCertificateRefused(url, trouble.problems);
        told = true;
    }
    // The program shows its own notice for what it was told, in place of the control's page.
    if (VARIANT_BOOL* cancel = CancelFlag(args[0]); cancel && told) *cancel = VARIANT_TRUE;
}

void Win32WebBrowser::NewWindow(DISPPARAMS& params) {
    // ppDisp, Cancel, dwFlags, bstrUrlContext, bstrUrl.
    if (params.cArgs != 5) return;
    VARIANT* args = params.rgvarg;
    const std::string url = TextOf(args[0]);
    VARIANT_BOOL* cancel = CancelFlag(args[3]);
    // A window of the program's own address opens nothing: the page asked the program, as by
    // a navigation of its own (that is how window.open reaches the game hand-off).
    if (navigation::AnswerWindowRequest(url, services_.Own(), /*fromProgramPage=*/true,
                                        popups_.Count()) == navigation::WindowRequest::ToProgram) {
        if (cancel) *cancel = VARIANT_TRUE;
        if (OnBeforeNavigate2) {
            BeforeNavigateArgs navigation;
            navigation.url = url;
            OnBeforeNavigate2(navigation);
        }
        return;
    }
    IDispatch* browser = popups_.Open(url);
    if (args[4].vt == (VT_BYREF | VT_DISPATCH) && args[4].ppdispVal) *args[4].ppdispVal = browser;
    if (!browser && cancel) *cancel = VARIANT_TRUE;
}

bool Win32WebBrowser::RefuseContextMenu() {
    if (!services_.filterMessage) return false;
    // The menu is asked for inside the control; the program's filter decides as it does for a
    // right click there.
    const platform::Msg message{platform::win32::HandleOf(host_.ControlWindow()),
                                platform::msg::ContextMenu, 0, -1};
    return services_.filterMessage(message);
}

}  // namespace browser::win32
