/*
 * Wires a browser's events to a window at compile time: for each event it asks whether the window
 * has a callable handler of the expected name and, if so, stores a lambda that forwards the
 * event's arguments. The window needs no base class and no registration of its own.
 */
#pragma once

#include <string>

#include "browser/web_browser.h"

namespace forms {

// Connects each event of a window's browser to the window's handler of that event, named after
// the window's browser and the event (`WebBrowser1DocumentComplete` for OnDocumentComplete),
// for every such handler the window has. Events without a handler are not connected.
template <typename Window>
void ConnectBrowserEvents(browser::WebBrowser& browser, Window& window) {
    using browser::BeforeNavigateArgs;
    using browser::CertificateProblems;
    using browser::LoadFailure;
    using browser::ProcessEnd;
    // The test asks only whether the call compiles here, so a handler that is misspelt, not
    // accessible from this function or takes other parameters is left unconnected without an
    // error.
    if constexpr (requires(BeforeNavigateArgs & args) {
                      window.WebBrowser1BeforeNavigate2(args);
                  }) {
        // The lambda holds the window by reference, so the window must outlive the last event the
        // browser can raise. The arguments pass through as the same object, so what the handler
        // changes in them is seen by whoever raised the event.
        browser.OnBeforeNavigate2 = [&window](BeforeNavigateArgs& args) {
            window.WebBrowser1BeforeNavigate2(args);
        };
    }
    if constexpr (requires(const std::string& url) { window.WebBrowser1NavigateComplete2(url); }) {
        browser.OnNavigateComplete2 = [&window](const std::string& url) {
            window.WebBrowser1NavigateComplete2(url);
        };
    }
    if constexpr (requires { window.WebBrowser1DocumentComplete(); }) {
        browser.OnDocumentComplete = [&window] { window.WebBrowser1DocumentComplete(); };
    }
    if constexpr (requires(const std::string& text) { window.WebBrowser1TitleChange(text); }) {
        browser.OnTitleChange = [&window](const std::string& text) {
            window.WebBrowser1TitleChange(text);
        };
    }
    if constexpr (requires { window.WebBrowser1DownloadComplete(); }) {
        browser.OnDownloadComplete = [&window] { window.WebBrowser1DownloadComplete(); };
    }
    if constexpr (requires(ProcessEnd why) { window.WebBrowser1ProcessTerminated(why); }) {
        browser.OnProcessTerminated = [&window](ProcessEnd why) {
            window.WebBrowser1ProcessTerminated(why);
        };
    }
    // Both arguments must fit; a handler that takes only the address does not count.
    if constexpr (requires(const std::string& url, CertificateProblems problems) {
                      window.WebBrowser1CertificateRefused(url, problems);
                  }) {
        browser.OnCertificateRefused = [&window](const std::string& url,
                                                 CertificateProblems problems) {
            window.WebBrowser1CertificateRefused(url, problems);
        };
    }
    if constexpr (requires(const std::string& url, LoadFailure why) {
                      window.WebBrowser1LoadFailed(url, why);
                  }) {
        browser.OnLoadFailed = [&window](const std::string& url, LoadFailure why) {
            window.WebBrowser1LoadFailed(url, why);
        };
    }
}

}  // namespace forms
