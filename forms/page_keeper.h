#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "browser/web_browser.h"
#include "core/crash_recovery.h"
#include "core/load_retry.h"
#include "platform/application.h"

namespace forms {

// Keeps a window's page in sight through what goes wrong with it that is no fault of the
// program's: a page process that ends (loaded again, unless it keeps ending), a certificate
// that does not verify, and a server that cannot be reached (a notice of the program's in
// place of the engine's error page, and the page tried again by itself: when the network
// comes back, and after a growing pause). Both windows hand it the same events; what differs
// between them are the texts of the notices and when the window is in sight.
class PageKeeper {
  public:
    // The texts of the notices the window shows.
    struct Notices {
        std::string crashLoop;
        std::string (*loadFailure)(const std::string& address, browser::LoadFailure why);
    };

    PageKeeper(platform::Application& application, browser::WebBrowser& browser, Notices notices);
    PageKeeper(const PageKeeper&) = delete;
    PageKeeper& operator=(const PageKeeper&) = delete;

    // The process behind the page at `address` ended; with no address there is no page of the
    // window's to bring back.
    void ProcessTerminated(browser::ProcessEnd why, const std::string& address);
    void CertificateRefused(const std::string& url, browser::CertificateProblems problems);
    void LoadFailed(const std::string& url, browser::LoadFailure why);
    // A page of a server's own has come: whatever failed before is over.
    void PageCommitted();

    // The player asks for the page again now: the crashes before are forgiven, and the
    // window's own reload takes the place of a try that was waiting.
    void PlayerReloads();

    // Tries wait while the window is out of sight (hidden, or put away by the player), and the
    // first comes as soon as it is back.
    void SetInSight(bool inSight);
    // The window will never show its page again: nothing is loaded into it any more.
    void Retire();

    // Whether a page that could not be loaded waits for another try.
    bool RetryPending() const { return failedAddress_.has_value(); }

  private:
    void ShowNotice(const std::string& url, const std::string& text);
    // Waits for the next try: the pause, the network, or the window back in sight.
    void AwaitRetry(std::uint32_t pauseMs);
    void RetryNow();
    void ForgetFailure();

    platform::Application& application_;
    browser::WebBrowser& browser_;
    Notices notices_;
    core::CrashRecovery crashRecovery_;
    core::RetrySchedule retries_;
    bool inSight_ = true;
    bool retired_ = false;
    // The address that could not be loaded, while it waits for another try.
    std::optional<std::string> failedAddress_;
    // A try is due, counting down or waiting for the window to be back in sight.
    bool tryWaiting_ = false;
    std::unique_ptr<platform::Subscription> retryTimer_;
    std::unique_ptr<platform::Subscription> networkWatch_;
};

}  // namespace forms
