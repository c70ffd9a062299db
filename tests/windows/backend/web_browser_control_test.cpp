/*
 * Drives the real WebBrowser control, hosted in a plain window, against a local HTTP server and
 * checks what reaches the server, what the program hears and what the page shows. The fixture's
 * handlers record navigations, completions and finished documents; a test starts a navigation,
 * pumps the thread's messages until the record or the server shows what it waits for, then
 * compares. Nothing can be expected to arrive without that pumping. Tests that need a drawn
 * document ask CanRender first and skip without one, while those about requests and navigation
 * events run either way.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "browser/page_script.h"
#include "browser/win32/browser_emulation.h"
#include "browser/win32/win32_browser_factory.h"
#include "browser/win32/win32_web_browser.h"
#include "launcher/launcher_scripts.h"
#include "local_http_server.h"
#include "platform/win32/display_scale.h"
#include "platform/win32/window_handle.h"
#include "test_window.h"

namespace {

using browser::BeforeNavigateArgs;
using browser::NavigationData;
using browser::WebBrowser;
using browser::win32::BrowserServices;
using browser::win32::Win32BrowserFactory;

// What Wine's control does here, without a renderer (Debian ships no wine-gecko): it fires
// BeforeNavigate2 and honours Cancel, but no page is drawn.
constexpr char NoRenderer[] =
    "Wine's WebBrowser control has no renderer here (no wine-gecko): no document is made";

// Wine's control, on the way it navigates without a document, fills BeforeNavigate2's PostData
// with the bytes of the SAFEARRAY's own header instead of its data (ieframe's navigate_bsc); the
// body that goes to the server is right.
constexpr char WinePostDataBug[] =
    "Wine's control gives BeforeNavigate2 the array's header in place of the posted bytes";

// Wine's ntdll exports this function and the one of Windows does not, so finding it is enough; it
// is never called.
bool RunningOnWine() {
    HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll && GetProcAddress(ntdll, "wine_get_version");
}

// A plain window standing for the form the control sits in.
class FormWindow : public platform::Container {
  public:
    FormWindow() {
        // A window class can be registered only once under a name in a process, and each test
        // makes a new FormWindow. The static initialiser registers it the first time, and the
        // class outlives the windows made from it.
        static const ATOM formClass = [] {
            WNDCLASSEXW windowClass{};
            windowClass.cbSize = sizeof(windowClass);
            windowClass.lpfnWndProc = DefWindowProcW;
            windowClass.hInstance = GetModuleHandleW(nullptr);
            windowClass.lpszClassName = L"TessarinTestForm";
            return RegisterClassExW(&windowClass);
        }();
        (void)formClass;
        // WS_CLIPCHILDREN keeps the form's own painting off the area the control covers.
        window_ = CreateWindowExW(0, L"TessarinTestForm", L"form",
                                  WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_CLIPCHILDREN, 40, 40, 820,
                                  640, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
        // Read straight after the creation, before another call can replace it. The value means
        // something only when window_ is null, which is the case SetUp reports.
        error_ = GetLastError();
    }
    DWORD Error() const { return error_; }
    ~FormWindow() override { DestroyWindow(window_); }
    // The window stays where it was created, so Bounds can answer with the same fixed numbers that
    // were given to CreateWindowExW.
    void SetBounds(const platform::Rect&) override {}
    platform::Rect Bounds() const override { return {40, 40, 820, 640}; }
    void SetVisible(bool) override {}
    bool Visible() const override { return true; }
    platform::WindowHandle Handle() const override { return platform::win32::HandleOf(window_); }
    HWND Window() const { return window_; }

  private:
    HWND window_ = nullptr;
    DWORD error_ = 0;
};

// Gives each test its own server, form, factory and control, with handlers that write into the
// fields below. Since those handlers capture the fixture, the control must be gone before the
// fields are.
class WebBrowserControlTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_NE(form.Window(), nullptr) << "no form window: error " << form.Error();
        ASSERT_TRUE(server.Listening());
        // Set before the factory is built from the services. The tests of marked addresses use
        // this scheme.
        services.programScheme = "client";
        factory = std::make_unique<Win32BrowserFactory>(services);
        control = factory->CreateWebBrowser(form, {-2, -2, 640, 480});
        ASSERT_NE(control, nullptr);
        // Records the navigation before deciding on it, so cancelled ones are in seen as well. An
        // address with "cancel" anywhere in it, such as /cancel/me, is stopped without cancelAll
        // being set.
        control->OnBeforeNavigate2 = [this](BeforeNavigateArgs& args) {
            seen.push_back(args);
            args.cancel = cancelAll || args.url.find("cancel") != std::string::npos;
        };
        control->OnNavigateComplete2 = [this](const std::string& url) { completed.push_back(url); };
        control->OnDocumentComplete = [this] { ++documents; };
    }
    void TearDown() override {
        // The control goes before the factory that made it, and while the form and the recording
        // fields still exist. Left to the destructors, seen and completed would go first, as they
        // are declared after the control, and a late event would write into destroyed vectors.
        control.reset();
        factory.reset();
    }

    // Whether the control's own document could be made: needs a renderer. Where it can, the
    // control is left on a complete blank page with nothing heard yet. Without a renderer the
    // first test waits in vain, and the others know.
    bool CanRender() {
        // Holds three states: empty until the first try, then the answer. An empty optional does
        // not equal false, so the first call goes on to the wait of up to three seconds; after a
        // false result later calls return at once. After a true one the blank page is still loaded
        // again, because callers rely on the clean start it gives.
        static std::optional<bool> renders;
        if (renders == false) return false;
        control->Navigate("about:blank");
        test_window::Pump(3000, [this] {
            return control->HasDocument() &&
                   control->ReadyState() == WebBrowser::ReadyStateComplete;
        });
        renders = control->HasDocument();
        // The blank page raised events of its own; dropping them lets a test count from zero.
        seen.clear();
        completed.clear();
        documents = 0;
        return *renders;
    }

    // Loads `path` from the server and waits for its document to be complete.
    bool Load(const std::string& path) {
        // Reset before navigating, since the previous page may still report itself complete. Only
        // a document counted after this point shows that the new page has arrived.
        documents = 0;
        control->Navigate(server.Url(path));
        return test_window::Pump(10000, [this] {
            return documents > 0 && control->ReadyState() == WebBrowser::ReadyStateComplete;
        });
    }

    // What a script expression gives in the current document, as text: the page writes it into
    // its title, which the control reads back.
    std::string Evaluate(const std::string& expression) {
        // The expression is pasted in as code, so it must be a single JavaScript expression.
        // String() makes numbers comparable as text: a documentMode of 11 comes back as "11". The
        // page's own title is lost, and a script that throws before the assignment leaves the
        // earlier title to be read.
        control->ExecScript("document.title = String(" + expression + ");");
        return control->Title();
    }

    // Declared first and so destroyed last: the server outlives the control that talks to it.
    LocalHttpServer server;
    BrowserServices services;
    FormWindow form;
    std::unique_ptr<Win32BrowserFactory> factory;
    std::unique_ptr<WebBrowser> control;
    // What BeforeNavigate2 reported, in the order heard. A test that navigates more than once
    // clears it to tell the navigations apart.
    std::vector<BeforeNavigateArgs> seen;
    std::vector<std::string> completed;
    int documents = 0;
    // Set by tests that only care what the handler is told; the navigation then ends there.
    bool cancelAll = false;
};

TEST_F(WebBrowserControlTest, TheControlIsAWindowInsideTheForm) {
    HWND control_window = platform::win32::HwndOf(control->Handle());
    ASSERT_NE(control_window, nullptr);
    EXPECT_EQ(GetParent(control_window), form.Window());
    EXPECT_TRUE(control->Visible());
    RECT area{};
    GetWindowRect(control_window, &area);
    RECT formArea{};
    GetClientRect(form.Window(), &formArea);
    POINT origin{0, 0};
    ClientToScreen(form.Window(), &origin);
    const auto scale = platform::win32::DisplayScale::Of(form.Window());
    // GetWindowRect answers in screen pixels, so the origin of the form's client area is taken off
    // first. Unscaled, with that origin at 48, a control whose left edge is at 46 gives -2.
    EXPECT_EQ(area.left - origin.x, scale.ToDevice(-2));
    EXPECT_EQ(area.right - area.left, scale.ToDevice(640));
    control->SetLeft(-3);
    GetWindowRect(control_window, &area);
    EXPECT_EQ(area.left - origin.x, scale.ToDevice(-3));
    // Bounds stays in unscaled units, and SetLeft changes the left edge alone: the top and the
    // size are those given at creation.
    EXPECT_EQ(control->Bounds(), (platform::Rect{-3, -2, 640, 480}));
    control->Hide();
    EXPECT_FALSE(control->Visible());
    EXPECT_FALSE(IsWindowVisible(control_window));
}

TEST_F(WebBrowserControlTest, AMarkedAddressReachesBeforeNavigate2AsWritten) {
    const std::string game = server.Url("/game.html?windowsize=max&titlemode=hide");
    const std::vector<std::string> addresses = {
        "Client://loadgame|" + game,
        "client://loadgame|" + game,
        server.Url("/start?openmode=1&from=page"),
        server.Url("/login?next=x%7Client://loadgame|") + "abc",
    };
    cancelAll = true;
    for (const std::string& address : addresses) {
        // Cleared for each address, so that front() belongs to the navigation just started.
        seen.clear();
        control->Navigate(address);
        ASSERT_TRUE(test_window::Pump(5000, [this] { return !seen.empty(); }))
            << "no BeforeNavigate2 for " << address;
        EXPECT_EQ(seen.front().url, address);
        EXPECT_EQ(seen.front().data.method, "GET");
        EXPECT_TRUE(seen.front().data.postData.empty());
    }
}

TEST_F(WebBrowserControlTest, CancelKeepsTheNavigationOffTheNetwork) {
    const std::string before = control->LocationURL();
    // The word "cancel" in the path makes the fixture's handler refuse it.
    control->Navigate(server.Url("/cancel/me?openmode=1"));
    ASSERT_TRUE(test_window::Pump(5000, [this] { return !seen.empty(); }));
    // A request that should not come can only be waited for, so this pumps its full time with no
    // condition to end it early.
    test_window::Pump(1500);
    EXPECT_TRUE(server.Requests().empty()) << "a cancelled navigation reached the server";
    EXPECT_EQ(control->LocationURL(), before);
    EXPECT_TRUE(completed.empty());
}

TEST_F(WebBrowserControlTest, ANavigationLetThroughReachesTheServer) {
    control->Navigate(server.Url("/login.html"));
    ASSERT_TRUE(test_window::Pump(10000, [this] { return !server.Requests().empty(); }))
        << "the control never asked the server";
    const auto requests = server.Requests();
    EXPECT_EQ(requests.front().method, "GET");
    // The server sees the path alone, while the handler is given the full address.
    EXPECT_EQ(requests.front().target, "/login.html");
    // One navigation raises one event; a second would mean that the control had started it again.
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen.front().url, server.Url("/login.html"));
}

TEST_F(WebBrowserControlTest, APostReachesTheServerWithItsBodyAndHeaders) {
    NavigationData data;
    data.method = "POST";
    // The escapes must arrive as written: decoding %26 would turn the value a&b into two fields.
    data.postData = "user=player&pass=a%26b&name=%E7%8E%A9";
    data.contentType = "application/x-www-form-urlencoded";
    data.headers = "X-Tessarin-Test: posted\r\n";
    control->Navigate(server.Url("/game/enter"), data);
    ASSERT_TRUE(test_window::Pump(10000, [this] { return !server.Requests().empty(); }))
        << "the control never asked the server";
    const auto request = server.Requests().front();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.target, "/game/enter");
    EXPECT_EQ(request.body, data.postData);
    EXPECT_EQ(request.Header("Content-Type"), data.contentType);
    EXPECT_EQ(request.Header("X-Tessarin-Test"), "posted");
    // The handler saw the same navigation: a POST of that type and those headers.
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen.front().data.method, "POST");
    // Only the length is compared, because under Wine the bytes given to the handler are wrong.
    // Their content is checked in a test of its own, which is skipped there.
    EXPECT_EQ(seen.front().data.postData.size(), data.postData.size());
    EXPECT_EQ(seen.front().data.contentType, data.contentType);
    // The content type travels in its own field, so the headers come back without a Content-Type
    // line added.
    EXPECT_EQ(seen.front().data.headers, data.headers);
}

// Only lines fit for a header reach the server: a line break inside a value cannot slip a
// field of its own in.
TEST_F(WebBrowserControlTest, HeaderLinesUnfitForAHeaderAreNotSent) {
    NavigationData data;
    // Split at the full line breaks this is three lines. The second holds a lone carriage return
    // and is dropped whole, so neither X-Bad nor X-Evil arrives; the third has a space in its
    // name. The good line before them is still sent.
    data.headers = "X-Good: 1\r\nX-Bad: a\rX-Evil: b\r\nBad Name: c\r\n";
    control->Navigate(server.Url("/headers"), data);
    ASSERT_TRUE(test_window::Pump(10000, [this] { return !server.Requests().empty(); }))
        << "the control never asked the server";
    const auto request = server.Requests().front();
    EXPECT_EQ(request.Header("X-Good"), "1");
    EXPECT_EQ(request.Header("X-Bad"), "");
    EXPECT_EQ(request.Header("X-Evil"), "");
}

// No page or frame shows a file of this machine, and the program hears nothing of one.
TEST_F(WebBrowserControlTest, AFileAddressIsRefusedUnheard) {
    cancelAll = true;
    control->Navigate("file:///C:/windows/win.ini");
    // Serves as a marker: once this navigation has been heard, one for the file address before it
    // would already be in seen. That saves waiting a fixed time for something that should not
    // happen.
    control->Navigate(server.Url("/after"));
    ASSERT_TRUE(test_window::Pump(5000, [this] { return !seen.empty(); }));
    for (const auto& navigation : seen)
        EXPECT_EQ(navigation.url.rfind("file:", 0), std::string::npos);
    EXPECT_EQ(seen.back().url, server.Url("/after"));
    EXPECT_EQ(control->LocationURL().rfind("file:", 0), std::string::npos);
}

TEST_F(WebBrowserControlTest, BeforeNavigate2CarriesThePostedBytes) {
    if (RunningOnWine()) GTEST_SKIP() << WinePostDataBug;
    NavigationData data;
    data.method = "POST";
    // The length is given outright: six characters of text and three raw bytes make 9. The byte
    // 0xff is not valid UTF-8, so a body passed through a text conversion would not come back the
    // same.
    data.postData = std::string("a=1&b=\x01\x02\xff", 9);
    data.contentType = "application/octet-stream";
    cancelAll = true;
    control->Navigate(server.Url("/bytes"), data);
    ASSERT_TRUE(test_window::Pump(5000, [this] { return !seen.empty(); }));
    EXPECT_EQ(seen.front().data.postData, data.postData);
}

TEST_F(WebBrowserControlTest, APostWithAnEmptyBodyIsStillAPost) {
    NavigationData data;
    // The method alone makes this a POST, as postData stays empty. The server must still be told a
    // length of zero.
    data.method = "POST";
    data.contentType = "application/x-www-form-urlencoded";
    control->Navigate(server.Url("/empty"), data);
    ASSERT_TRUE(test_window::Pump(10000, [this] { return !server.Requests().empty(); }));
    EXPECT_EQ(server.Requests().front().method, "POST");
    EXPECT_EQ(server.Requests().front().Header("Content-Length"), "0");
}

TEST_F(WebBrowserControlTest, ANoticeStandsForItsAddressAndRaisesNoPageEvents) {
    const std::string url = server.Url("/unreachable");
    control->ShowNotice(url, "<b>无法连接</b> & more");
    // Pumps the full time, so that events or a request raised by the notice would have arrived
    // before the checks that there were none.
    test_window::Pump(1500);
    EXPECT_EQ(control->LocationURL(), url);
    EXPECT_TRUE(seen.empty());
    EXPECT_TRUE(completed.empty());
    EXPECT_EQ(documents, 0);
    EXPECT_TRUE(server.Requests().empty());
    // The program's next navigation ends the notice.
    cancelAll = true;
    control->Navigate(server.Url("/next"));
    ASSERT_TRUE(test_window::Pump(5000, [this] { return !seen.empty(); }));
    // The navigation was cancelled, yet the notice no longer gives the control its address:
    // starting to navigate is enough to end it.
    EXPECT_NE(control->LocationURL(), url);
}

// The newest document mode, and the graphics card where there is one, as the system's browser.
TEST_F(WebBrowserControlTest, PagesGetTheNewestDocumentModeAndTheGraphicsCard) {
    const std::pair<const wchar_t*, DWORD> features[] = {{L"FEATURE_BROWSER_EMULATION", 11001u},
                                                         {L"FEATURE_GPU_RENDERING", 1u}};
    for (const auto& [feature, expected] : features) {
        // The settings are per user, under one key for each feature, with a value named after the
        // running program. They are expected here because SetUp has already made a control.
        const std::wstring keyName =
            std::wstring(L"Software\\Microsoft\\Internet Explorer\\Main\\FeatureControl\\") +
            feature;
        HKEY key = nullptr;
        ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, keyName.c_str(), 0, KEY_QUERY_VALUE, &key),
                  ERROR_SUCCESS);
        DWORD value = 0;
        DWORD size = sizeof(value);
        DWORD type = 0;
        const LONG read = RegQueryValueExW(key, browser::win32::ExecutableName().c_str(), nullptr,
                                           &type, reinterpret_cast<BYTE*>(&value), &size);
        // Closed before the assertion, which would leave the test on failure with the key still
        // open.
        RegCloseKey(key);
        ASSERT_EQ(read, ERROR_SUCCESS);
        EXPECT_EQ(type, static_cast<DWORD>(REG_DWORD));
        EXPECT_EQ(value, expected);
    }
    EXPECT_NE(browser::win32::ExecutableName().find(L".exe"), std::wstring::npos);
}

// The launcher and the game window are the program's: their page's window.close() is refused.
TEST_F(WebBrowserControlTest, APageCannotCloseTheProgramsWindow) {
    if (!CanRender()) GTEST_SKIP() << NoRenderer;
    control->Navigate(server.Url("/page.html"));
    ASSERT_TRUE(
        test_window::Pump(10000, [this] { return documents > 0 && control->ReadyState() == 4; }));
    const HWND host = platform::win32::HwndOf(control->Handle());
    control->ExecScript("window.close()");
    // Stops early only if the window does go; otherwise the page has the full time to close it.
    // The result is not needed, as the next line looks at the window itself.
    test_window::Pump(1500, [host] { return !IsWindow(host); });
    EXPECT_TRUE(IsWindow(host));
    EXPECT_TRUE(control->HasDocument());
    // The title shows that the page is still in place, not just an empty window.
    EXPECT_EQ(control->Title(), "Served page");
}

TEST_F(WebBrowserControlTest, ALoadedPageCompletesWithItsTitleAndRunsScripts) {
    if (!CanRender()) GTEST_SKIP() << NoRenderer;
    control->Navigate(server.Url("/page.html"));
    ASSERT_TRUE(
        test_window::Pump(10000, [this] { return documents > 0 && control->ReadyState() == 4; }));
    EXPECT_EQ(control->Title(), "Served page");
    control->ExecScript("document.title='set by script';");
    // Read with no pumping in between: the script has to have run by the time ExecScript returns,
    // which Evaluate depends on too.
    EXPECT_EQ(control->Title(), "set by script");
}

TEST_F(WebBrowserControlTest, ALoadThatCameThroughEndsItsDownloadAtItsAddress) {
    int downloads = 0;
    // Counts ended downloads rather than documents, so the test needs no renderer.
    control->OnDownloadComplete = [&] { ++downloads; };
    const std::string url = server.Url("/page.html");
    control->Navigate(url);
    ASSERT_TRUE(test_window::Pump(10000, [&] { return downloads > 0; }));
    // The page was fetched once, with no second request behind it.
    EXPECT_EQ(server.Requests().size(), 1u);
    EXPECT_EQ(control->LocationURL(), url);
    EXPECT_FALSE(control->Busy());
}

TEST_F(WebBrowserControlTest, ALoadThatCameThroughCompletesWithItsTitle) {
    if (!CanRender()) GTEST_SKIP() << NoRenderer;
    std::vector<std::string> titles;
    control->OnTitleChange = [&](const std::string& text) { titles.push_back(text); };
    completed.clear();
    documents = 0;
    const std::string url = server.Url("/page.html");
    control->Navigate(url);
    // Waits for the event alone, which leaves the ready state below as a check of its own.
    ASSERT_TRUE(test_window::Pump(10000, [this] { return documents > 0; }));
    EXPECT_EQ(completed, std::vector<std::string>{url});
    EXPECT_EQ(control->ReadyState(), WebBrowser::ReadyStateComplete);
    ASSERT_FALSE(titles.empty());
    // The title may change several times during a load, so only the last one is compared.
    EXPECT_EQ(titles.back(), "Served page");
}

TEST_F(WebBrowserControlTest, AServerThatIsNotThereIsALoadFailure) {
    std::vector<std::string> failed;
    std::vector<browser::LoadFailure> reasons;
    control->OnLoadFailed = [&](const std::string& url, browser::LoadFailure why) {
        failed.push_back(url);
        reasons.push_back(why);
    };
    const std::string url = "http://127.0.0.1:1/nothing-listens-here";
    control->Navigate(url);
    ASSERT_TRUE(test_window::Pump(10000, [&] { return !failed.empty(); }));
    // Exactly one report, carrying the address as it was asked for.
    EXPECT_EQ(failed, std::vector<std::string>{url});
    // Windows tells a refused connection; Wine only that the download failed.
    EXPECT_TRUE(reasons.front() == browser::LoadFailure::Refused ||
                (RunningOnWine() && reasons.front() == browser::LoadFailure::Other));
    EXPECT_TRUE(completed.empty());
}

// The pages the launcher and the game get come in the newest document mode the machine has,
// which the program asks for per user before it makes a control.
TEST_F(WebBrowserControlTest, APageIsDrawnInTheNewestDocumentMode) {
    if (!CanRender()) GTEST_SKIP() << NoRenderer;
    ASSERT_TRUE(Load("/page.html"));
    EXPECT_EQ(Evaluate("document.documentMode"), "11");
    // CSS1Compat is the answer of a page in standards mode; one in quirks mode says BackCompat.
    EXPECT_EQ(Evaluate("document.compatMode"), "CSS1Compat");
}

// The launcher's scripts style the partner's page through execScript: its background takes the
// art's colour and its style root loses the scroll bars, with a document type and without.
TEST_F(WebBrowserControlTest, TheLaunchersScriptsStyleTheDrawnPage) {
    if (!CanRender()) GTEST_SKIP() << NoRenderer;
    // With no document type this page is laid out in quirks mode, where the body takes the part of
    // the root element in scrolling.
    server.Serve("/quirks.html",
                 "<html><head><title>Quirks page</title></head><body><p>old</p></body></html>");
    for (const char* path : {"/page.html", "/quirks.html"}) {
        ASSERT_TRUE(Load(path)) << path;
        control->ExecScript(launcher_scripts::Background);
        control->ExecScript(browser::HideScrollBarsScript());
        // The text of a script expression, not a value: it is joined into the expressions
        // evaluated below.
        const std::string root = browser::GetPageRoot();
        // The computed style is what the page really uses, after its own rules have been weighed
        // against the script's. It gives colours in the rgb() form, however the script wrote them.
        EXPECT_EQ(Evaluate("window.getComputedStyle(document.body).backgroundColor"),
                  "rgb(14, 9, 5)")
            << path;
        EXPECT_EQ(Evaluate("window.getComputedStyle(" + root + ").overflow"), "hidden") << path;
    }
    // With a document type the style root is the document element.
    ASSERT_TRUE(Load("/page.html"));
    EXPECT_EQ(Evaluate(browser::GetPageRoot() + ".tagName"), "HTML");
}

// A notice is drawn as text in place of the page: markup in it shows as written.
TEST_F(WebBrowserControlTest, ANoticeIsDrawnAsTextInPlaceOfThePage) {
    if (!CanRender()) GTEST_SKIP() << NoRenderer;
    ASSERT_TRUE(Load("/page.html"));
    const std::string url = server.Url("/unreachable");
    const std::string text = "<b>无法连接</b> & more";
    control->ShowNotice(url, text);
    const auto shown = [&] {
        // The body may not exist yet while the notice is loading, so that case gives an empty text
        // and the pump tries again. Finding the tags in innerText means they were drawn as
        // characters.
        return Evaluate("document.body ? document.body.innerText : ''").find(text) !=
               std::string::npos;
    };
    ASSERT_TRUE(test_window::Pump(10000, shown))
        << "the notice never showed; the page shows: " << control->Title();
    // No element was made from the markup in the notice.
    EXPECT_EQ(Evaluate("document.getElementsByTagName('b').length"), "0");
    EXPECT_EQ(control->LocationURL(), url);
}

// A page's window.open opens a top-level window of the program with the page in it, and the
// pop-up's own window.close() closes it.
TEST_F(WebBrowserControlTest, APagesPopUpOpensInAWindowOfItsOwnAndClosesItself) {
    if (!CanRender()) GTEST_SKIP() << NoRenderer;
    // The opener keeps the window it opened in a global variable, so that a later script can reach
    // the pop-up's own function through it.
    server.Serve("/opener.html",
                 "<!DOCTYPE html><html><head><title>Opener</title><script>var popup = null;"
                 "function openPopUp() { popup = window.open('/popup.html', 'popup',"
                 " 'width=320,height=240'); }</script></head><body>opener</body></html>");
    server.Serve("/popup.html",
                 "<!DOCTYPE html><html><head><title>Tessarin pop-up check</title><script>"
                 "function shut() { window.close(); }</script></head><body>pop-up</body></html>");
    ASSERT_TRUE(Load("/opener.html"));
    control->ExecScript("openPopUp();");
    HWND popup = nullptr;
    ASSERT_TRUE(test_window::Pump(10000, [&] {
        // The search covers the top-level windows of the whole desktop, hence a title unlikely to
        // be met elsewhere. It succeeds once the pop-up's window has taken its page's title.
        popup = FindWindowW(nullptr, L"Tessarin pop-up check");
        return popup != nullptr;
    })) << "no window took the pop-up's title";
    // A window that is its own root is top-level, so the pop-up is not a child inside the form.
    EXPECT_EQ(GetAncestor(popup, GA_ROOT), popup);
    EXPECT_NE(popup, form.Window());
    bool asked = false;
    // Shows that the page came from the server, not merely that a window with the right title
    // appeared.
    for (const auto& request : server.Requests()) asked = asked || request.target == "/popup.html";
    EXPECT_TRUE(asked);
    // Called from the opener but run in the pop-up, so it is the pop-up's own window.close() that
    // is tried. Unlike the main control's window, this one has to go.
    control->ExecScript("popup.shut();");
    EXPECT_TRUE(test_window::Pump(10000, [&] { return !IsWindow(popup); }))
        << "the pop-up's window.close() left its window open";
}

}  // namespace
