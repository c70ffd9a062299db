/*
 * Keeps an in-memory store whose removals clear kind bits from matching records, logging each
 * request before deciding whether it fails.
 */
#include "browser/fake/fake_website_data.h"

#include <algorithm>

namespace browser::fake {

std::optional<std::vector<WebsiteRecord>> FakeWebsiteData::Records() {
    ++walks;
    if (refuses) return std::nullopt;
    return records;
}

bool FakeWebsiteData::Remove(const std::vector<WebsiteRecord>& asked, DataKinds kinds) {
    Removal removal{{}, kinds};
    for (const auto& record : asked) removal.sites.push_back(record.site);
    removals.push_back(removal);
    const bool fails = std::any_of(asked.begin(), asked.end(), [this](const WebsiteRecord& r) {
        return failingSites.count(r.site) != 0;
    });
    // Decided before any record is touched, so one failing site keeps the other sites' data in
    // place too.
    if (fails) return false;
    for (const auto& record : asked) {
        for (auto& held : records) {
            // Only the asked bits go: kinds 0b011 with 0b001 removed leaves 0b010, and that record
            // stays.
            if (held.site == record.site) held.kinds &= ~kinds;
        }
    }
    // A site that holds nothing any more is no longer a record of the store.
    std::erase_if(records, [](const WebsiteRecord& r) { return r.kinds == 0; });
    return true;
}

}  // namespace browser::fake
