#pragma once

#include <webkit2/webkit2.h>

#include <list>
#include <memory>
#include <string>

#include "browser/webkit/website_storage.h"
#include "glib/gobject_ptr.h"

namespace browser::webkit {

// The engine's shared state: one web context for every browser of the program, with the
// program's persistent cookies and caches.
class WebKitEngine {
  public:
    explicit WebKitEngine(const std::string& programName);
    ~WebKitEngine();
    WebKitEngine(const WebKitEngine&) = delete;
    WebKitEngine& operator=(const WebKitEngine&) = delete;

    // A view for a new browser, floating as a new widget is. Every view after the first shares
    // the first one's web process: the game's page then starts at once, in a process that is
    // already running, and the program keeps one web process instead of two.
    WebKitWebView* NewView();

    // Ends the web process behind every view made here, busy or not, at once.
    void EndWebProcesses();

    // Where the engine keeps cookies, caches and site storage.
    WebKitWebsiteDataManager* DataManager() const {
        return webkit_web_context_get_website_data_manager(context_.get());
    }

    WebKitWebContext* Context() const { return context_.get(); }

    // The folder of the engine's caches; nothing where they stay in memory.
    const std::optional<std::string>& CacheDirectory() const { return storage_.cacheDir; }

    // When the last resource of any page made here finished loading, in microseconds of the
    // monotonic clock; 0 before the first. Shared, so that it outlives whichever of the engine
    // and its last view goes first.
    struct Responses {
        gint64 lastUs = 0;
    };
    std::shared_ptr<const Responses> LastResponses() const { return responses_; }

  private:
    WebsiteStorage storage_;
    // Whether pages are composited with the GPU: only where there is one.
    bool composites_ = false;
    glib::GRef<WebKitWebContext> context_;
    glib::GWeak<WebKitWebView> firstView_;
    // Every view made here, for as long as it lives.
    std::list<glib::GWeak<WebKitWebView>> views_;
    std::shared_ptr<Responses> responses_ = std::make_shared<Responses>();
};

}  // namespace browser::webkit
