#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The engine's store of what sites leave behind: caches, cookies, storage. Every browser of the
// program shares one store.
namespace browser {

// The kinds of data a site can hold in the store, as bits.
enum class DataKind : std::uint32_t {
    MemoryCache = 1u << 0,
    DiskCache = 1u << 1,
    OfflineApplicationCache = 1u << 2,
    SessionStorage = 1u << 3,
    LocalStorage = 1u << 4,
    IndexedDb = 1u << 5,
    Cookies = 1u << 6,
    HstsList = 1u << 7,
    // CacheStorage: what pages and their service workers cache on purpose.
    CacheStorage = 1u << 8,
    ServiceWorkerRegistrations = 1u << 9,
    // Anything the engine keeps that has no name here (plug-in data, device salts, ...).
    Other = 1u << 10,
};

// A set of kinds.
using DataKinds = std::uint32_t;

constexpr DataKinds operator|(DataKind a, DataKind b) {
    return static_cast<DataKinds>(a) | static_cast<DataKinds>(b);
}
constexpr DataKinds operator|(DataKinds a, DataKind b) {
    return a | static_cast<DataKinds>(b);
}
constexpr bool Holds(DataKinds kinds, DataKind kind) {
    return (kinds & static_cast<DataKinds>(kind)) != 0;
}

// One record of the store: what one site (a domain) holds.
struct WebsiteRecord {
    std::string site;
    DataKinds kinds = 0;
    friend bool operator==(const WebsiteRecord&, const WebsiteRecord&) = default;
};

class WebsiteData {
  public:
    virtual ~WebsiteData() = default;

    // Every record of the store, with every kind it holds; nothing when the store refuses to
    // be walked. Returns when the answer is in; input to the program's windows waits meanwhile.
    virtual std::optional<std::vector<WebsiteRecord>> Records() = 0;

    // Removes the given kinds from the given records, which came from the last Records(), at
    // once; false when the store reports that the removal failed. Input waits, as above.
    virtual bool Remove(const std::vector<WebsiteRecord>& records, DataKinds kinds) = 0;
};

}  // namespace browser
