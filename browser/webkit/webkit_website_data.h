#pragma once

#include <webkit2/webkit2.h>

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "browser/webkit/route/script_cache.h"
#include "browser/webkit/webkit_engine.h"
#include "browser/website_data.h"
#include "platform/gtk/held_input.h"

namespace browser::webkit {

// The engine's website data manager as the program's store. The engine answers only through
// the main loop, so each call runs a nested loop until its answer is in, with input to the
// program's windows held back meanwhile. The script files the program keeps of its own count as
// the memory cache of their sites, and go with it.
class WebKitSiteStore : public WebsiteData {
  public:
    WebKitSiteStore(WebKitWebsiteDataManager* manager, platform::gtk::HeldInput& input,
                    std::shared_ptr<route::ScriptCache> scripts,
                    std::shared_ptr<const WebKitEngine::Responses> responses);
    ~WebKitSiteStore() override;
    WebKitSiteStore(const WebKitSiteStore&) = delete;
    WebKitSiteStore& operator=(const WebKitSiteStore&) = delete;

    std::optional<std::vector<WebsiteRecord>> Records() override;
    bool Remove(const std::vector<WebsiteRecord>& records, DataKinds kinds) override;

  private:
    static void fetch_cb(GObject* manager, GAsyncResult* result, gpointer call);
    static void remove_cb(GObject* manager, GAsyncResult* result, gpointer call);
    static gboolean timeout_cb(gpointer call);
    void ForgetRecords();
    // Lets the engine write to disk what it stored of the latest responses, input held.
    void WaitForDiskCacheWrites();
    // Drops the program's script files of these records' sites; whether it held any.
    bool ForgetScripts(const std::vector<WebsiteRecord>& records, DataKinds kinds);

    WebKitWebsiteDataManager* manager_;  // the engine's, which outlives the store
    platform::gtk::HeldInput& input_;
    std::shared_ptr<route::ScriptCache> scripts_;
    std::shared_ptr<const WebKitEngine::Responses> responses_;
    // The engine's records of the last walk, by site, for removing from them.
    GList* records_ = nullptr;
    std::unordered_map<std::string, ::WebKitWebsiteData*> bySite_;
};

}  // namespace browser::webkit
