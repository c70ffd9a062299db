#include "browser/webkit/popup_window.h"

#include <utility>

#include "browser/navigation/window_requests.h"
#include "browser/popup_geometry.h"

namespace browser::webkit {

using glib::GRef;

namespace {

// The work area of the screen that shows the widget's window, or of the main screen.
platform::Rect WorkAreaOf(GtkWidget* widget) {
    GdkDisplay* display = gtk_widget_get_display(widget);
    GdkWindow* window = gtk_widget_get_window(gtk_widget_get_toplevel(widget));
    GdkMonitor* monitor = window ? gdk_display_get_monitor_at_window(display, window) : nullptr;
    if (!monitor) monitor = gdk_display_get_primary_monitor(display);
    if (!monitor) monitor = gdk_display_get_monitor(display, 0);
    if (!monitor) return {0, 0, 800, 600};
    GdkRectangle area{};
    gdk_monitor_get_workarea(monitor, &area);
    return {area.x, area.y, area.width, area.height};
}

// The icon of the window the widget is in: the program's, for every window of the program.
GdkPixbuf* IconOf(GtkWidget* widget) {
    GtkWidget* toplevel = gtk_widget_get_toplevel(widget);
    return GTK_IS_WINDOW(toplevel) ? gtk_window_get_icon(GTK_WINDOW(toplevel)) : nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------------------------

PopupWindows::PopupWindows(WebKitWebView* opener, const navigation::AddressSpelling& spelling,
                           route::ScriptSchemes schemes, ProgramWindow programWindow)
    : opener_(opener),
      spelling_(spelling),
      own_(route::OwnAddressesOf(spelling.Scheme(), schemes)),
      programWindow_(std::move(programWindow)) {
    WatchOpener(opener_);
}

PopupWindows::~PopupWindows() {
    g_signal_handlers_disconnect_by_data(opener_, this);
    windows_.clear();
}

void PopupWindows::WatchOpener(WebKitWebView* view) {
    g_signal_connect(view, "create", G_CALLBACK(create_cb), this);
}

void PopupWindows::Close(PopupWindow& window) {
    std::erase_if(windows_, [&window](const auto& open) { return open.get() == &window; });
}

bool PopupWindows::IsRefusedInPopup(const char* engineAddress) const {
    return engineAddress &&
           navigation::IsRefusedInPopup(spelling_.PageAddress(engineAddress), own_);
}

GtkWidget* PopupWindows::create_cb(WebKitWebView* opener, WebKitNavigationAction* action,
                                   gpointer self) {
    auto* popups = static_cast<PopupWindows*>(self);
    // Where no window opens, the page's window.open gets null, as when a browser blocks it.
    const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    const std::string address = uri ? popups->spelling_.PageAddress(uri) : "";
    switch (navigation::AnswerWindowRequest(address, popups->own_, opener == popups->opener_,
                                            popups->windows_.size())) {
        case navigation::WindowRequest::ToProgram:
            popups->programWindow_(address);
            return nullptr;
        case navigation::WindowRequest::Refused:
            return nullptr;
        case navigation::WindowRequest::Open:
            break;
    }
    const std::size_t openBefore = popups->windows_.size();
    auto& window =
        *popups->windows_.emplace_back(std::make_unique<PopupWindow>(*popups, opener, openBefore));
    popups->WatchOpener(window.View());
    // The engine shows nothing of it until "ready-to-show".
    return GTK_WIDGET(window.View());
}

// ---------------------------------------------------------------------------------------------

PopupWindow::PopupWindow(PopupWindows& owner, WebKitWebView* opener, std::size_t openBefore)
    : owner_(owner),
      openBefore_(openBefore),
      workArea_(WorkAreaOf(GTK_WIDGET(opener))),
      window_(GRef<GtkWidget>::Share(gtk_window_new(GTK_WINDOW_TOPLEVEL))),
      // Related to the opener, as the engine requires of a window a page opens; with the
      // opener's settings, but with no page scripts of the program's: those belong to the
      // program's own browsers and report to them alone.
      view_(GRef<WebKitWebView>::Share(WEBKIT_WEB_VIEW(g_object_new(
          WEBKIT_TYPE_WEB_VIEW, "related-view", opener, "settings",
          webkit_web_view_get_settings(opener), "user-content-manager",
          GRef<WebKitUserContentManager>::Adopt(webkit_user_content_manager_new()).get(),
          nullptr)))) {
    GtkWindow* window = GTK_WINDOW(window_.get());
    gtk_window_set_resizable(window, TRUE);
    if (GdkPixbuf* icon = IconOf(GTK_WIDGET(opener))) gtk_window_set_icon(window, icon);
    // Nothing but the page: no tool bar, no menu bar; the page keeps its scroll bars.
    gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view_.get()));
    WebKitWebView* view = view_.get();
    g_signal_connect(view, "ready-to-show", G_CALLBACK(ready_to_show_cb), this);
    g_signal_connect(view, "close", G_CALLBACK(close_cb), this);
    g_signal_connect(view, "notify::title", G_CALLBACK(title_changed_cb), this);
    g_signal_connect(view, "notify::uri", G_CALLBACK(title_changed_cb), this);
    g_signal_connect(view, "decide-policy", G_CALLBACK(decide_policy_cb), this);
    g_signal_connect(window, "delete-event", G_CALLBACK(delete_event_cb), this);
}

PopupWindow::~PopupWindow() {
    g_signal_handlers_disconnect_by_data(view_.get(), this);
    g_signal_handlers_disconnect_by_data(view_.get(), &owner_);
    g_signal_handlers_disconnect_by_data(window_.get(), this);
    gtk_widget_destroy(window_.get());
}

void PopupWindow::Show() {
    GdkRectangle asked{};
    webkit_window_properties_get_geometry(webkit_web_view_get_window_properties(view_.get()),
                                          &asked);
    const platform::Rect placed =
        PopupGeometry({asked.x, asked.y, asked.width, asked.height}, workArea_, openBefore_);
    GtkWindow* window = GTK_WINDOW(window_.get());
    // The features give the size of the page, which is all the window holds.
    gtk_window_set_default_size(window, placed.width, placed.height);
    gtk_window_move(window, placed.left, placed.top);
    ShowTitle();
    gtk_widget_show_all(window_.get());
}

void PopupWindow::ShowTitle() {
    // Until the page has a title of its own, its address stands in, as in any browser.
    const char* title = webkit_web_view_get_title(view_.get());
    if (!title || !*title) title = webkit_web_view_get_uri(view_.get());
    gtk_window_set_title(GTK_WINDOW(window_.get()), title ? title : "");
}

void PopupWindow::ready_to_show_cb(WebKitWebView*, gpointer self) {
    static_cast<PopupWindow*>(self)->Show();
}

void PopupWindow::close_cb(WebKitWebView*, gpointer self) {
    // The page's window.close(). This ends the pop-up: nothing of it may be touched after.
    auto* popup = static_cast<PopupWindow*>(self);
    popup->owner_.Close(*popup);
}

void PopupWindow::title_changed_cb(GObject*, GParamSpec*, gpointer self) {
    static_cast<PopupWindow*>(self)->ShowTitle();
}

gboolean PopupWindow::delete_event_cb(GtkWidget*, GdkEvent*, gpointer self) {
    // Closed by the player: the pop-up goes at once, whatever its page would have said.
    auto* popup = static_cast<PopupWindow*>(self);
    popup->owner_.Close(*popup);
    return TRUE;
}

gboolean PopupWindow::decide_policy_cb(WebKitWebView*, WebKitPolicyDecision* decision,
                                       WebKitPolicyDecisionType type, gpointer self) {
    if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;
    WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
        WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    const PopupWindows& owner = static_cast<PopupWindow*>(self)->owner_;
    if (!owner.IsRefusedInPopup(uri)) return FALSE;
    // The marked address and the program's others: the pop-up stays where it is.
    webkit_policy_decision_ignore(decision);
    return TRUE;
}

}  // namespace browser::webkit
