#pragma once

#include <webkit2/webkit2.h>

#include <functional>
#include <optional>
#include <string>

#include "browser/web_browser.h"
#include "browser/webkit/navigation/blank_page_gate.h"
#include "browser/webkit/navigation/engine_address.h"
#include "browser/webkit/navigation/held_load.h"
#include "browser/webkit/navigation/page_report.h"
#include "browser/webkit/routed_pages.h"
#include "glib/gobject_ptr.h"

namespace browser::webkit {

// Stands between the program and the engine's navigations, both ways. The engine hides some of
// what a page does: it refuses the program's marked address when a script navigates to it,
// and tells neither a form's method nor its body. In a browser whose navigations the program
// watches, the navigation script in every frame reports these, script files are routed, and the
// interceptor puts them together into the navigation the page made, as the page wrote it; other
// browsers' pages get nothing of the program's. The other way, it loads what the program asks
// for as the program asked: a POST with its body, nothing before a blank page that is on its way
// has come, and in a fresh process when the page's own is stuck in a script.
class NavigationInterceptor {
  public:
    // The browser the interceptor works for.
    class Client {
      public:
        // Whether the program hears of the page's navigations. Asked once, before the first load.
        virtual bool WatchesNavigations() const = 0;
        // A navigation the page is about to make; cancelling it keeps it from happening.
        virtual void InterceptedNavigation(BeforeNavigateArgs& args) = 0;
        // A load of the program's has begun whose first events the engine does not tell: those
        // of the replay page are not the program's affair.
        virtual void ReplayLoadStarted() = 0;

      protected:
        ~Client() = default;
    };

    NavigationInterceptor(WebKitWebView* view, RoutedPages& routes,
                          const navigation::AddressSpelling& spelling, Client& client);
    ~NavigationInterceptor();
    NavigationInterceptor(const NavigationInterceptor&) = delete;
    NavigationInterceptor& operator=(const NavigationInterceptor&) = delete;

    void Navigate(const std::string& url);
    void Navigate(const std::string& url, const NavigationData& data);
    void Stop();

    // Whether the view's load events come from a replayed POST's own page, which the program
    // never asked for and does not hear of.
    bool InReplayPage() const { return replay_ && !replay_->submitted; }

    // The view's loads as they go; the browser tells these after its own handling.
    void LoadStarted() { heldLoad_.Taken(); }
    void LoadCommitted();
    void LoadFailed();
    // The process behind the view ended, whoever ended it.
    void ProcessEnded() { heldLoad_.ProcessEnded(); }

  private:
    static gboolean decide_policy_cb(WebKitWebView*, WebKitPolicyDecision* decision,
                                     WebKitPolicyDecisionType type, gpointer self);
    static void script_message_cb(WebKitUserContentManager*, WebKitJavascriptResult* result,
                                  gpointer self);
    static void responsive_changed_cb(GObject*, GParamSpec*, gpointer self);

    // A POST being replayed: its page is loading until the page submits the form.
    struct PostReplay {
        std::string url;
        NavigationData data;
        bool submitted = false;
    };

    // Before the first load: watches the page's navigations if the program hears of them.
    void WatchOnce();
    void InstallNavigationScript();
    bool DecideNavigation(WebKitNavigationPolicyDecision* decision);
    void OnPageReport(const navigation::PageReport& report);
    // What the program is told about a navigation the engine is about to make.
    // The rule the shown page states for its Referer (its header, then `metaRules`, its meta
    // tags' and its form's, one a line); empty for the engine's default.
    std::string PageReferrerPolicy(std::string_view metaRules) const;
    BeforeNavigateArgs NavigationArgs(const std::string& engineUrl, WebKitURIRequest* request,
                                      bool formSubmission);
    void LoadPost(const std::string& url, const NavigationData& data);
    // Starts looking up the server of a page whose navigation waits for the blank page.
    void LookUpHostMeanwhile(const std::string& url);
    // Whether the view holds a page other than a blank one, or is on its way to one.
    bool HoldsPage() const;
    void BlankPageAfterThisTurn();
    static gboolean blank_load_cb(gpointer self);
    void LoadBlankPageNow();
    // Makes a load of the program's, in a fresh process when the page's does not answer.
    void Load(std::function<void()> load);

    WebKitWebView* view_;  // the browser's, which outlives the interceptor
    RoutedPages& routes_;
    const navigation::AddressSpelling& spelling_;
    const navigation::OwnAddresses own_;
    Client& client_;
    std::optional<bool> watching_;
    // Proves that a page's report comes from the navigation script.
    std::string scriptKey_;
    // The form the page submitted last, until the engine's navigation for it.
    std::optional<navigation::FormReport> submittedForm_;
    std::optional<PostReplay> replay_;
    navigation::BlankPageGate blankPage_;
    navigation::HeldLoad heldLoad_;
    // The blank page that leaves once the program's turn is over.
    glib::SourceId blankLoad_;
};

}  // namespace browser::webkit
