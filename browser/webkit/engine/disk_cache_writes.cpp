/*
 * Turns three clock readings into the wait still left, keeping no state between calls.
 */
#include "browser/webkit/engine/disk_cache_writes.h"

#include <algorithm>

namespace browser::engine {

std::int64_t WaitBeforeWalkUs(std::int64_t nowUs, std::int64_t askedUs,
                              std::int64_t lastResponseUs) {
    if (lastResponseUs <= 0) return 0;
    // Asked at 10 s with the last response at 9 s, this gives 10.5 s; later responses push it to
    // 15 s at most.
    const std::int64_t until =
        std::min(lastResponseUs + DiskCacheSettleUs, askedUs + LongestWaitUs);
    return std::max<std::int64_t>(0, until - nowUs);
}

}  // namespace browser::engine
