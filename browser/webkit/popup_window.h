#pragma once

#include <webkit2/webkit2.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "browser/navigation/own_addresses.h"
#include "browser/webkit/navigation/engine_address.h"
#include "browser/webkit/route/script_route.h"
#include "glib/gobject_ptr.h"
#include "platform/geometry.h"

namespace browser::webkit {

class PopupWindow;

// The windows that pages open: those of one browser of the program and, in turn, theirs. Each
// is a plain window of the program with a web view related to its opener's: the same web
// process, cookies and session, so window.opener works both ways. They live until the page or
// the user closes them, or until the browser they came from goes, which takes them all along;
// closing them never ends the program.
//
// A window of the program's own address opens nothing. When the browser's own page asks for
// one, the browser is told, as of a navigation of its page's (that is how window.open reaches
// the game hand-off). A pop-up never goes to such an address, nor hands the game over: the
// program's page alone starts the game, and a pop-up outlives that start. The pop-up stays on
// the page it shows instead. Nor does a pop-up, or a window opened, go to the program's script
// schemes or to a file of this machine.
class PopupWindows {
  public:
    // Told of an address of the program's own that the opener's page asked a window for, in
    // the page's spelling.
    using ProgramWindow = std::function<void(const std::string& url)>;

    PopupWindows(WebKitWebView* opener, const navigation::AddressSpelling& spelling,
                 route::ScriptSchemes schemes, ProgramWindow programWindow);
    ~PopupWindows();
    PopupWindows(const PopupWindows&) = delete;
    PopupWindows& operator=(const PopupWindows&) = delete;

    std::size_t Open() const { return windows_.size(); }

  private:
    friend class PopupWindow;

    // Lets the view's pages open windows.
    void WatchOpener(WebKitWebView* view);
    void Close(PopupWindow& window);
    // Whether a pop-up stays where it is rather than go to the address.
    bool IsRefusedInPopup(const char* engineAddress) const;

    static GtkWidget* create_cb(WebKitWebView* opener, WebKitNavigationAction* action,
                                gpointer self);

    WebKitWebView* opener_;  // the browser's, which outlives its pop-ups
    const navigation::AddressSpelling& spelling_;
    navigation::OwnAddresses own_;
    ProgramWindow programWindow_;
    std::vector<std::unique_ptr<PopupWindow>> windows_;
};

// One pop-up: a top-level window around its web view, shown once the engine has set the page
// up, sized and placed by the page's window features.
class PopupWindow {
  public:
    // `openBefore`: how many pop-ups of the same browser are open already.
    PopupWindow(PopupWindows& owner, WebKitWebView* opener, std::size_t openBefore);
    ~PopupWindow();
    PopupWindow(const PopupWindow&) = delete;
    PopupWindow& operator=(const PopupWindow&) = delete;

    WebKitWebView* View() const { return view_.get(); }

  private:
    void Show();
    void ShowTitle();

    static void ready_to_show_cb(WebKitWebView*, gpointer self);
    static void close_cb(WebKitWebView*, gpointer self);
    static void title_changed_cb(GObject*, GParamSpec*, gpointer self);
    static gboolean delete_event_cb(GtkWidget*, GdkEvent*, gpointer self);
    static gboolean decide_policy_cb(WebKitWebView*, WebKitPolicyDecision* decision,
                                     WebKitPolicyDecisionType type, gpointer self);

    PopupWindows& owner_;
    const std::size_t openBefore_;
    // Of the screen the opener's window is on, taken when the pop-up opens: the opener may be
    // gone by the time the pop-up shows.
    platform::Rect workArea_;
    glib::GRef<GtkWidget> window_;
    glib::GRef<WebKitWebView> view_;
};

}  // namespace browser::webkit
