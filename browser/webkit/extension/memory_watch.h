#pragma once

#include <cstdint>

namespace browser::webkit {

// Ends this web process the moment its own memory passes `limitMiB`. The engine frees caches
// and ends a page that grows past its thresholds too, but it measures only every few seconds,
// and a page that allocates fast gets far past the limit in between. This watch looks on a
// thread of its own, so a page that never yields cannot hold it up, and looks the sooner the
// nearer the process is to the limit. The program reloads a page whose process ended, as it
// does after a crash.
void WatchMemory(std::uint64_t limitMiB);

}  // namespace browser::webkit
