#include "forms/page_keeper.h"

#include <utility>

#include "core/page_notices.h"

namespace forms {

PageKeeper::PageKeeper(platform::Application& application, browser::WebBrowser& browser,
                       Notices notices)
    : application_(application), browser_(browser), notices_(std::move(notices)) {}

void PageKeeper::ProcessTerminated(browser::ProcessEnd why, const std::string& address) {
    if (retired_ || why == browser::ProcessEnd::EndedByProgram || address.empty()) return;
    // The page is asked for afresh: a page reached by a form post is not posted again.
    switch (crashRecovery_.Crashed(application_.TickCount())) {
        case core::CrashResponse::Reload:
            browser_.Navigate(address);
            break;
        case core::CrashResponse::GiveUp:
            ForgetFailure();
            ShowNotice(address, notices_.crashLoop);
            break;
    }
}

void PageKeeper::CertificateRefused(const std::string& url, browser::CertificateProblems problems) {
    // Trying again changes nothing about a certificate.
    ForgetFailure();
    ShowNotice(url, core::CertificateNotice(url, problems));
}

void PageKeeper::LoadFailed(const std::string& url, browser::LoadFailure why) {
    if (retired_) return;
    ShowNotice(url, notices_.loadFailure(url, why));
    failedAddress_ = url;
    // A network that comes back is the best moment to try again, whatever the pause.
    if (!networkWatch_) networkWatch_ = application_.WatchNetwork([this] { RetryNow(); });
    AwaitRetry(retries_.Failed());
}

void PageKeeper::PageCommitted() {
    retries_.Succeeded();
    ForgetFailure();
}

void PageKeeper::PlayerReloads() {
    crashRecovery_.Forget();
    // The reload is the next try; if it fails, the next pause is a longer one.
    retryTimer_.reset();
    tryWaiting_ = false;
}

void PageKeeper::SetInSight(bool inSight) {
    if (inSight == inSight_) return;
    inSight_ = inSight;
    if (!inSight_) {
        // What was counting down starts over, at once, when the window is back.
        retryTimer_.reset();
        return;
    }
    if (tryWaiting_) RetryNow();
}

void PageKeeper::Retire() {
    retired_ = true;
    ForgetFailure();
}

void PageKeeper::ShowNotice(const std::string& url, const std::string& text) {
    // A notice is there to be read: the browser shows it even where the page it stands for
    // never completed a document that would have uncovered it.
    browser_.SetVisible(true);
    browser_.ShowNotice(url, text);
}

void PageKeeper::AwaitRetry(std::uint32_t pauseMs) {
    retryTimer_.reset();
    tryWaiting_ = true;
    if (!inSight_) return;
    retryTimer_ = application_.StartTimer(pauseMs, [this] { RetryNow(); });
}

void PageKeeper::RetryNow() {
    if (retired_ || !failedAddress_ || !inSight_) return;
    retryTimer_.reset();
    tryWaiting_ = false;
    // The notice stands for the address, so the window's location is the address still.
    browser_.Navigate(*failedAddress_);
}

void PageKeeper::ForgetFailure() {
    failedAddress_.reset();
    tryWaiting_ = false;
    retryTimer_.reset();
    networkWatch_.reset();
}

}  // namespace forms
