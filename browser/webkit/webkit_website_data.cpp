#define G_LOG_DOMAIN "tessarin"

#include "browser/webkit/webkit_website_data.h"

#include <utility>

#include "platform/gtk/gobject_ptr.h"

namespace browser::webkit {

namespace {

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

void WaitFor(const Call& call, platform::gtk::HeldInput& input) {
    platform::gtk::HeldInput::Scope held(input);
    while (!call.done) g_main_context_iteration(nullptr, TRUE);
}

}  // namespace

WebKitSiteStore::WebKitSiteStore(WebKitWebsiteDataManager* manager, platform::gtk::HeldInput& input)
    : manager_(manager), input_(input) {}

WebKitSiteStore::~WebKitSiteStore() {
    ForgetRecords();
}

void WebKitSiteStore::ForgetRecords() {
    bySite_.clear();
    g_list_free_full(std::exchange(records_, nullptr),
                     reinterpret_cast<GDestroyNotify>(webkit_website_data_unref));
}

std::optional<std::vector<WebsiteRecord>> WebKitSiteStore::Records() {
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
        bySite_.emplace(site, data);
        records.push_back({std::move(site), KindsOf(webkit_website_data_get_types(data))});
    }
    g_debug("website data: %zu records walked", records.size());
    return records;
}

bool WebKitSiteStore::Remove(const std::vector<WebsiteRecord>& records, DataKinds kinds) {
    const WebKitWebsiteDataTypes types = TypesOf(kinds);
    GList* list = nullptr;
    for (const auto& record : records) {
        if (auto found = bySite_.find(record.site); found != bySite_.end())
            list = g_list_prepend(list, found->second);
    }
    if (!list || !types) return false;
    Call call;
    webkit_website_data_manager_remove(manager_, types, list, nullptr, remove_cb, &call);
    // The engine takes references of its own to what it needs.
    g_list_free(list);
    WaitFor(call, input_);
    return call.ok;
}

void WebKitSiteStore::fetch_cb(GObject* manager, GAsyncResult* result, gpointer data) {
    auto* call = static_cast<Call*>(data);
    GError* error = nullptr;
    call->records = webkit_website_data_manager_fetch_finish(WEBKIT_WEBSITE_DATA_MANAGER(manager),
                                                             result, &error);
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
