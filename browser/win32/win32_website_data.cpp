#include "browser/win32/win32_website_data.h"

#include "browser/win32/url_cache_walk.h"
#include "platform/win32/wide_text.h"

namespace browser::win32 {

using platform::win32::ToUtf8;
using platform::win32::ToWide;

std::optional<std::vector<WebsiteRecord>> Win32WebsiteData::Records() {
    // WinINet never refuses a walk: one that fails ends as an empty or a shorter cache.
    std::vector<WebsiteRecord> records;
    for (const UrlCacheEntry& entry : WalkUrlCache()) {
        const DataKinds kind = IsCookieEntry(entry) ? static_cast<DataKinds>(DataKind::Cookies)
                                                    : static_cast<DataKinds>(DataKind::DiskCache);
        records.push_back({ToUtf8(entry.key), kind});
    }
    return records;
}

bool Win32WebsiteData::Remove(const std::vector<WebsiteRecord>& records, DataKinds kinds) {
    // An entry is all of one kind, so it goes when that kind is asked for. The memory cache is
    // the same entries as far as WinINet tells.
    const DataKinds asked =
        Holds(kinds, DataKind::MemoryCache) ? kinds | DataKind::DiskCache : kinds;
    bool removedAll = true;
    for (const WebsiteRecord& record : records) {
        if ((record.kinds & asked) == 0) continue;
        // A failed delete (an entry in use, say) leaves that entry; the others still go.
        if (!DeleteUrlCacheEntryByKey(ToWide(record.site))) removedAll = false;
    }
    return removedAll;
}

}  // namespace browser::win32
