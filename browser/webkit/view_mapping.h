#pragma once

#include <webkit2/webkit2.h>

#include "glib/gobject_ptr.h"

namespace browser::webkit {

// A view asked to load while its window is hidden stays unmapped until its process has taken
// the load. Mapping a view makes its process set up its drawing before anything else, and the
// game window, shown right after its page is asked for, held the page's request up so by some
// 15 ms. A load that the engine never starts (one the program refused) maps it a moment later.
class MapAfterLoadStarts {
  public:
    explicit MapAfterLoadStarts(WebKitWebView* view);
    ~MapAfterLoadStarts();
    MapAfterLoadStarts(const MapAfterLoadStarts&) = delete;
    MapAfterLoadStarts& operator=(const MapAfterLoadStarts&) = delete;

    // Just before the view is asked to load.
    void LoadAsked();

  private:
    static void load_changed_cb(WebKitWebView*, WebKitLoadEvent, gpointer self);
    static gboolean load_failed_cb(WebKitWebView*, WebKitLoadEvent, gchar*, GError*, gpointer self);
    static void web_process_terminated_cb(WebKitWebView*, WebKitWebProcessTerminationReason,
                                          gpointer self);
    static gboolean late_cb(gpointer self);
    void Map();

    WebKitWebView* view_;  // owned by the browser, which owns this
    glib::SourceId late_;
};

}  // namespace browser::webkit
