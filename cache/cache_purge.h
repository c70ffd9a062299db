#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "browser/website_data.h"

// The purge of the browser's cache: every site's cached files go, its cookies and stored state
// stay. The program always called it emptying the internet cache.
namespace cache {

// What the purge takes from a site: the HTTP memory and disk caches, the offline application
// cache, CacheStorage and the service workers with the scripts they keep (a page registers its
// worker again on its next visit). Cookies, local and session storage, IndexedDB and the HSTS
// list are the player's state, not cache, and are never touched.
inline constexpr browser::DataKinds CacheKinds =
    browser::DataKind::MemoryCache | browser::DataKind::DiskCache |
    browser::DataKind::OfflineApplicationCache | browser::DataKind::CacheStorage |
    browser::DataKind::ServiceWorkerRegistrations;

// One removal: the same kinds taken from each of these records (indexes into the walk).
struct PurgeStep {
    browser::DataKinds kinds = 0;
    std::vector<std::size_t> records;
    friend bool operator==(const PurgeStep&, const PurgeStep&) = default;
};

struct PurgePlan {
    // Every record walked counts, cookie-only ones too.
    int walked = 0;
    std::vector<PurgeStep> steps;
    friend bool operator==(const PurgePlan&, const PurgePlan&) = default;
};

// What a walk over the store's records does. A record that holds no cache gives nothing up.
// Records that give up the same kinds are removed in one step, in the order they were met: the
// engine then goes through its disk cache once per step rather than once per site.
PurgePlan PlanCachePurge(const std::vector<browser::WebsiteRecord>& records);

// Walks the store and removes the cache from every record. A removal that fails is ignored and
// the walk goes on. Returns the number of records walked, or nothing when the store refused to
// be walked at all.
std::optional<int> PurgeCache(browser::WebsiteData& store);

}  // namespace cache
