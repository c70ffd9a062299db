#include "cache/cache_purge.h"

namespace cache {

PurgePlan PlanCachePurge(const std::vector<browser::WebsiteRecord>& records) {
    PurgePlan plan;
    for (std::size_t i = 0; i < records.size(); ++i) {
        ++plan.walked;
        const browser::DataKinds kinds = records[i].kinds & CacheKinds;
        if (kinds == 0) continue;
        PurgeStep* step = nullptr;
        for (auto& existing : plan.steps) {
            if (existing.kinds == kinds) step = &existing;
        }
        if (!step) step = &plan.steps.emplace_back(PurgeStep{kinds, {}});
        step->records.push_back(i);
    }
    return plan;
}

std::optional<int> PurgeCache(browser::WebsiteData& store) {
    const auto records = store.Records();
    if (!records) return std::nullopt;
    const PurgePlan plan = PlanCachePurge(*records);
    for (const PurgeStep& step : plan.steps) {
        std::vector<browser::WebsiteRecord> batch;
        batch.reserve(step.records.size());
        for (std::size_t index : step.records) batch.push_back((*records)[index]);
        // A removal the store could not make leaves that cache in place; the rest still goes.
        (void)store.Remove(batch, step.kinds);
    }
    return plan.walked;
}

}  // namespace cache
