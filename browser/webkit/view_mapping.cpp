/*
 * Holds a web view unmapped through GTK's child-visible flag while its load gets under way.
 * LoadAsked clears the flag and starts a timer; a load event, a failure, the end of the web
 * process or the timer then leads to Map, which sets the flag again. Map may run many times for
 * one load.
 */
#include "browser/webkit/view_mapping.h"

namespace browser::webkit {

namespace {
// Long enough for any load the engine takes to start; a refused one shows nothing anyway.
constexpr guint LatestMappingMs = 100;
}  // namespace

MapAfterLoadStarts::MapAfterLoadStarts(WebKitWebView* view) : view_(view) {
    g_signal_connect(view, "load-changed", G_CALLBACK(load_changed_cb), this);
    g_signal_connect(view, "load-failed", G_CALLBACK(load_failed_cb), this);
    g_signal_connect(view, "web-process-terminated", G_CALLBACK(web_process_terminated_cb), this);
}

MapAfterLoadStarts::~MapAfterLoadStarts() {
    g_signal_handlers_disconnect_by_data(view_, this);
}

void MapAfterLoadStarts::LoadAsked() {
    GtkWidget* view = GTK_WIDGET(view_);
    GtkWidget* window = gtk_widget_get_toplevel(view);
    if (!GTK_IS_WINDOW(window) || gtk_widget_get_visible(window)) return;
    // The view's own visible flag stays as it is, so showing the window maps everything but the
    // view.
    gtk_widget_set_child_visible(view, FALSE);
    late_ = glib::SourceId(g_timeout_add(LatestMappingMs, late_cb, this));
}

void MapAfterLoadStarts::Map() {
    late_.reset();
    gtk_widget_set_child_visible(GTK_WIDGET(view_), TRUE);
}

void MapAfterLoadStarts::load_changed_cb(WebKitWebView*, WebKitLoadEvent, gpointer self) {
    static_cast<MapAfterLoadStarts*>(self)->Map();
}

gboolean MapAfterLoadStarts::load_failed_cb(WebKitWebView*, WebKitLoadEvent, gchar*, GError*,
                                            gpointer self) {
    static_cast<MapAfterLoadStarts*>(self)->Map();
    // FALSE lets the other handlers of the failure run, the engine's own among them.
    return FALSE;
}

void MapAfterLoadStarts::web_process_terminated_cb(WebKitWebView*,
                                                   WebKitWebProcessTerminationReason,
                                                   gpointer self) {
    static_cast<MapAfterLoadStarts*>(self)->Map();
}

gboolean MapAfterLoadStarts::late_cb(gpointer self) {
    auto& mapping = *static_cast<MapAfterLoadStarts*>(self);
    // Returning G_SOURCE_REMOVE already ends this source, so its id is let go before Map resets
    // late_.
    mapping.late_.release();
    mapping.Map();
    return G_SOURCE_REMOVE;
}

}  // namespace browser::webkit
