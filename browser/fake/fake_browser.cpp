/*
 * Plays the engine's part in a test: each Raise method calls its matching handler at once if one
 * is set, and two of them first update the state that the getters report.
 */
#include "browser/fake/fake_browser.h"

namespace browser::fake {

FakeWebBrowser::FakeWebBrowser(platform::headless::ControlTree& tree, platform::WindowHandle parent,
                               const platform::Rect& bounds)
    : HeadlessControl(tree, parent, bounds) {
    // Only the address of page_ matters: it gives the page a handle of its own, registered with
    // this control as its parent.
    tree.Add(&page_, this);
}

bool FakeWebBrowser::RaiseBeforeNavigate(const std::string& url, const NavigationData& data) {
    BeforeNavigateArgs args;
    args.url = url;
    args.data = data;
    if (OnBeforeNavigate2) OnBeforeNavigate2(args);
    return args.cancel;
}

void FakeWebBrowser::RaiseNavigateComplete(const std::string& url) {
    // State changes before the handler runs, so a handler that calls ExecScript or LocationURL
    // already sees the new page.
    hasDocument = true;
    location = url;
    if (OnNavigateComplete2) OnNavigateComplete2(url);
}

void FakeWebBrowser::RaiseDocumentComplete() {
    readyState = ReadyStateComplete;
    if (OnDocumentComplete) OnDocumentComplete();
}

// Leaves the title field alone; a test that needs Title() to agree sets it as well.
void FakeWebBrowser::RaiseTitleChange(const std::string& text) {
    if (OnTitleChange) OnTitleChange(text);
}

void FakeWebBrowser::RaiseProcessTerminated(ProcessEnd why) {
    if (OnProcessTerminated) OnProcessTerminated(why);
}

void FakeWebBrowser::RaiseCertificateRefused(const std::string& url, CertificateProblems problems) {
    if (OnCertificateRefused) OnCertificateRefused(url, problems);
}

void FakeWebBrowser::RaiseLoadFailed(const std::string& url, LoadFailure why) {
    if (OnLoadFailed) OnLoadFailed(url, why);
}

std::unique_ptr<WebBrowser> FakeBrowserFactory::CreateWebBrowser(platform::Container& parent,
                                                                 const platform::Rect& bounds) {
    auto browser = std::make_unique<FakeWebBrowser>(tree_, parent.Handle(), bounds);
    // Not owned: the caller holds the browser, and this pointer dangles once it is destroyed.
    browsers.push_back(browser.get());
    return browser;
}

}  // namespace browser::fake
