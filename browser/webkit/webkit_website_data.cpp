// Turns the engine's asynchronous site data calls into blocking ones: each call puts a Call on the
// stack, gives its address to a callback and turns the main loop until the callback marks it done.
// Records walks the store, keeps the engine's records by site and adds the program's own script
// files to the answer. Remove looks its sites up in that last walk, so it reaches engine data only
// after a successful Records.
#define G_LOG_DOMAIN "tessarin"

#include "browser/webkit/webkit_website_data.h"

#include <algorithm>
#include <set>
#include <utility>

#include "browser/webkit/engine/disk_cache_writes.h"
#include "glib/gobject_ptr.h"

namespace browser::webkit {

namespace {

// Read in both directions, by KindsOf and by TypesOf. A type without a row here is still reported,
// as Other, but cannot be asked for in a removal.
constexpr std::pair<WebKitWebsiteDataTypes, DataKind> KindOfType[] = {
    {WEBKIT_WEBSITE_DATA_MEMORY_CACHE, DataKind::MemoryCache},
    {WEBKIT_WEBSITE_DATA_DISK_CACHE, DataKind::DiskCache},
    {WEBKIT_WEBSITE_DATA_OFFLINE_APPLICATION_CACHE, DataKind::OfflineApplicationCache},
    {WEBKIT_WEBSITE_DATA_SESSION_STORAGE, DataKind::SessionStorage},
    {WEBKIT_WEBSITE_DATA_LOCAL_STORAGE, DataKind::LocalStorage},
    {WEBKIT_WEBSITE_DATA_INDEXEDDB_DATABASES, DataKind::IndexedDb},
    {WEBKIT_WEBSITE_DATA_COOKIES, DataKind::Cookies},
    {WEBKIT_WEBSITE_DATA_HSTS_CACHE, DataKind::HstsList},
    {WEBKIT_WEBSITE_DATA_DOM_CACHE, DataKind::CacheStorage},
    {WEBKIT_WEBSITE_DATA_SERVICE_WORKER_REGISTRATIONS, DataKind::ServiceWorkerRegistrations},
};

DataKinds KindsOf(WebKitWebsiteDataTypes types) {
    DataKinds kinds = 0;
    // Collects the types that have a row, so that bits outside them show up as Other. Cookies plus
    // one type without a row gives 0x40 | 0x400, which is 0x440.
    unsigned named = 0;
    for (const auto& [type, kind] : KindOfType) {
        named |= type;
        if (types & type) kinds = kinds | kind;
    }
    if (types & ~named) kinds = kinds | DataKind::Other;
    return kinds;
}

// Only kinds with a type of the engine's own can be asked for; Other names none.
WebKitWebsiteDataTypes TypesOf(DataKinds kinds) {
    unsigned types = 0;
    for (const auto& [type, kind] : KindOfType) {
        if (Holds(kinds, kind)) types |= type;
    }
    return static_cast<WebKitWebsiteDataTypes>(types);
}

// One call to the engine, waited for.
struct Call {
    bool done = false;
    bool ok = false;
    GList* records = nullptr;
};

// The name of the engine's record for a host: its registrable domain, or the host itself for
// an address, "localhost" and the like.
std::string SiteOf(std::string_view host) {
    const std::string text(host);
    const char* base = soup_tld_get_base_domain(text.c_str(), nullptr);
    return base ? base : text;
}

// The Call lives in the caller's frame while a callback holds its address, so this must not return
// before done is set. Other sources of the main loop run meanwhile too.
void WaitFor(const Call& call, platform::gtk::HeldInput& input) {
    platform::gtk::HeldInput::Scope held(input);
    while (!call.done) g_main_context_iteration(nullptr, TRUE);
}

}  // namespace

WebKitSiteStore::WebKitSiteStore(WebKitWebsiteDataManager* manager, platform::gtk::HeldInput& input,
                                 std::shared_ptr<route::ScriptCache> scripts,
                                 std::shared_ptr<const WebKitEngine::Responses> responses)
    : manager_(manager),
      input_(input),
      scripts_(std::move(scripts)),
      responses_(std::move(responses)) {}

WebKitSiteStore::~WebKitSiteStore() {
    ForgetRecords();
}

// The map borrows its pointers from the list, so both go together. The list pointer is left null,
// which makes a second call harmless.
void WebKitSiteStore::ForgetRecords() {
    bySite_.clear();
    g_list_free_full(std::exchange(records_, nullptr),
                     reinterpret_cast<GDestroyNotify>(webkit_website_data_unref));
}

void WebKitSiteStore::WaitForDiskCacheWrites() {
    const gint64 asked = g_get_monotonic_time();
    for (;;) {
        // Worked out anew after each sleep, because lastUs may have moved while the loop turned;
        // the time of asking stays fixed.
        const std::int64_t wait = engine::WaitBeforeWalkUs(g_get_monotonic_time(), asked,
                                                           responses_ ? responses_->lastUs : 0);
        if (wait <= 0) return;
        Call call;
        // Rounded up to whole milliseconds, so the timer does not end short of the wait: 2500 µs
        // gives 3 ms, and 400 µs gives 1 rather than 0.
        g_timeout_add(static_cast<guint>(wait / 1000 + 1), timeout_cb, &call);
        WaitFor(call, input_);
    }
}

std::optional<std::vector<WebsiteRecord>> WebKitSiteStore::Records() {
    WaitForDiskCacheWrites();
    // The old walk goes before the new one is asked for, so after a refusal Remove finds no engine
    // records.
    ForgetRecords();
    Call call;
    webkit_website_data_manager_fetch(manager_, WEBKIT_WEBSITE_DATA_ALL, nullptr, fetch_cb, &call);
    WaitFor(call, input_);
    if (!call.ok) return std::nullopt;
    records_ = call.records;
    std::vector<WebsiteRecord> records;
    for (GList* item = records_; item; item = item->next) {
        auto* data = static_cast<::WebKitWebsiteData*>(item->data);
        const char* name = webkit_website_data_get_name(data);
        std::string site = name ? name : "";
        // Borrowed from records_, and valid until ForgetRecords. If two records share a name, the
        // first is kept.
        bySite_.emplace(site, data);
        const WebKitWebsiteDataTypes types = webkit_website_data_get_types(data);
        // What each site holds, for telling after a purge what the engine had shown of it.
        g_debug("website data: %s holds types 0x%x", site.c_str(), static_cast<unsigned>(types));
        records.push_back({std::move(site), KindsOf(types)});
    }
    if (scripts_) {
        for (const std::string& host : scripts_->Hosts()) {
            const std::string site = SiteOf(host);
            auto record = std::find_if(records.begin(), records.end(),
                                       [&](const WebsiteRecord& r) { return r.site == site; });
            // A site known only by its scripts gets a record of its own, which bySite_ lacks;
            // Remove passes over it when it gathers the engine's records.
            if (record == records.end()) record = records.insert(records.end(), {site, 0});
            // The program keeps its copies of the launcher's script files on disk.
            record->kinds = record->kinds | DataKind::DiskCache;
        }
    }
    g_debug("website data: %zu records walked", records.size());
    return records;
}

bool WebKitSiteStore::ForgetScripts(const std::vector<WebsiteRecord>& records, DataKinds kinds) {
    if (!scripts_ || !(Holds(kinds, DataKind::MemoryCache) || Holds(kinds, DataKind::DiskCache)))
        return false;
    std::set<std::string> sites;
    for (const auto& record : records) sites.insert(record.site);
    const std::size_t before = scripts_->Count();
    scripts_->Forget([&](std::string_view host) { return sites.contains(SiteOf(host)); });
    return scripts_->Count() != before;
}

bool WebKitSiteStore::Remove(const std::vector<WebsiteRecord>& records, DataKinds kinds) {
    // Scripts go first, and stay gone even if the engine's removal then fails.
    const bool forgotScripts = ForgetScripts(records, kinds);
    const WebKitWebsiteDataTypes types = TypesOf(kinds);
    GList* list = nullptr;
    for (const auto& record : records) {
        if (auto found = bySite_.find(record.site); found != bySite_.end())
            list = g_list_prepend(list, found->second);
    }
    // Records of the program's script files alone need nothing of the engine.
    if (!list || !types) {
        // Reached with an empty list, which counts as done if scripts were dropped, or with
        // records but no kind that the engine has a type for, which gives false.
        g_list_free(list);
        return !list && forgotScripts;
    }
    Call call;
    webkit_website_data_manager_remove(manager_, types, list, nullptr, remove_cb, &call);
    // The engine takes references of its own to what it needs.
    g_list_free(list);
    WaitFor(call, input_);
    return call.ok;
}

gboolean WebKitSiteStore::timeout_cb(gpointer call) {
    static_cast<Call*>(call)->done = true;
    // Fires once: the Call is gone when the wait ends, so the timer must not come back to it.
    return G_SOURCE_REMOVE;
}

void WebKitSiteStore::fetch_cb(GObject* manager, GAsyncResult* result, gpointer data) {
    auto* call = static_cast<Call*>(data);
    GError* error = nullptr;
    call->records = webkit_website_data_manager_fetch_finish(WEBKIT_WEBSITE_DATA_MANAGER(manager),
                                                             result, &error);
    // An empty store may come back as a null list, so the error decides, not the list.
    call->ok = !error;
    if (error) {
        g_debug("website data: the walk was refused: %s", error->message);
        g_error_free(error);
    }
    call->done = true;
}

void WebKitSiteStore::remove_cb(GObject* manager, GAsyncResult* result, gpointer data) {
    auto* call = static_cast<Call*>(data);
    GError* error = nullptr;
    call->ok = webkit_website_data_manager_remove_finish(WEBKIT_WEBSITE_DATA_MANAGER(manager),
                                                         result, &error);
    if (error) {
        g_debug("website data: a removal failed: %s", error->message);
        g_error_free(error);
    }
    call->done = true;
}

}  // namespace browser::webkit
