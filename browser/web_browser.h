#pragma once

#include <functional>
#include <memory>
#include <string>

#include "browser/page_trouble.h"
#include "browser/website_data.h"
#include "platform/controls.h"

namespace browser {

// What a navigation carries besides its address.
struct NavigationData {
    std::string method = "GET";  // "GET" or "POST"
    std::string postData;        // the body of a POST, exactly as it would be sent
    std::string contentType;     // the body's type, e.g. "application/x-www-form-urlencoded"
    std::string headers;         // further request headers, each "Name: value\r\n"
    friend bool operator==(const NavigationData&, const NavigationData&) = default;
};

// What a page is about to navigate to. Setting cancel keeps the navigation from happening.
struct BeforeNavigateArgs {
    std::string url;
    NavigationData data;
    bool cancel = false;
};

// The embedded web browser control: one page, its navigation events and a few operations.
// Addresses and texts are UTF-8.
class WebBrowser : public platform::Control {
  public:
    static constexpr int ReadyStateComplete = 4;

    virtual void Navigate(const std::string& url) = 0;
    // Loads the address in this control as the intercepted navigation would have: a POST with
    // the same body and type, or a GET, with the same further headers.
    virtual void Navigate(const std::string& url, const NavigationData& data) = 0;
    virtual void Stop() = 0;

    // True while a page is loading.
    virtual bool Busy() const = 0;
    // 4 once the current document is complete; lower while it loads.
    virtual int ReadyState() const = 0;
    virtual std::string LocationURL() const = 0;
    // The current document's title; empty without one.
    virtual std::string Title() const = 0;

    // Whether a document has been committed, so that scripts have a window to run in.
    virtual bool HasDocument() const = 0;
    // Runs the script in the window of the current document; its result and its errors are the
    // page's own affair. Without a document nothing happens.
    virtual void ExecScript(const std::string& script) = 0;

    virtual void Focus() = 0;

    // Shows `text`, a short notice of the program's own, in place of the page, standing for
    // `url`: the control's location is then `url`, so that a reload asks for the page again.
    // The notice is not a page: it raises none of the page events.
    virtual void ShowNotice(const std::string& url, const std::string& text) = 0;

    // Silences every sound of the page while true, without touching the page's own muting: a
    // page that muted itself is still muted once the control sounds again.
    virtual void SetMuted(bool muted) = 0;

    // Events, for the main page and for frames alike.
    std::function<void(BeforeNavigateArgs&)> OnBeforeNavigate2;
    std::function<void(const std::string& url)> OnNavigateComplete2;
    std::function<void()> OnDocumentComplete;
    std::function<void(const std::string& text)> OnTitleChange;
    std::function<void()> OnDownloadComplete;
    // The process behind the page ended without the page asking for it: the view shows nothing
    // more until something is loaded into it again.
    std::function<void(ProcessEnd why)> OnProcessTerminated;
    // The page at `url` was not loaded because its server's certificate did not verify; the
    // view shows nothing of it.
    std::function<void(const std::string& url, CertificateProblems problems)> OnCertificateRefused;
    // The page at `url` could not be loaded for a reason of the network and the view shows
    // nothing of it; the page before it is gone. A load that was cancelled, by another load or
    // by Stop, is no failure, and a server's own error page is a page like any other.
    std::function<void(const std::string& url, LoadFailure why)> OnLoadFailed;
};

class BrowserFactory {
  public:
    virtual ~BrowserFactory() = default;
    virtual std::unique_ptr<WebBrowser> CreateWebBrowser(platform::Container& parent,
                                                         const platform::Rect& bounds) = 0;

    // The store of website data behind every browser the factory makes.
    virtual WebsiteData& SiteData() = 0;

    // Ends the processes behind every page at once. The program calls it on its way out, once
    // its loop is over: a page busy in a script would otherwise keep its process running for
    // seconds after the program has gone.
    virtual void ShutDown() = 0;
};

}  // namespace browser
