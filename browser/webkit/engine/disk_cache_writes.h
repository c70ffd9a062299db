#pragma once

#include <cstdint>

// The engine keeps each response it stores in its disk cache in memory for about a second
// before it writes it to disk, and writes them one at a time. Its walk of the store lists, and
// its removals delete, only what is on disk by then: a purge asked for within that time of a
// page's last response would miss the files still waiting, which are written afterwards and
// serve the page again. So a walk waits until the engine has had the time to write them.
namespace browser::engine {

// From a page's last response until what the engine stores of it is on disk: its write delay
// of one second, and the writes.
inline constexpr std::int64_t DiskCacheSettleUs = 1'500'000;

// A page that never stops loading holds no walk up longer than this.
inline constexpr std::int64_t LongestWaitUs = 5'000'000;

// How much longer (in microseconds of a monotonic clock) a walk asked for at `askedUs` waits at
// `nowUs`, when the last response of any page came at `lastResponseUs` (0: none yet); 0 when
// it may go ahead.
std::int64_t WaitBeforeWalkUs(std::int64_t nowUs, std::int64_t askedUs,
                              std::int64_t lastResponseUs);

}  // namespace browser::engine
