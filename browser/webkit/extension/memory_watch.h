#pragma once

#include <cstdint>

namespace browser::webkit {

// Ends this web process the moment its own memory passes `limitMiB`. The engine frees caches
// and ends a page that grows past its thresholds too, but it measures only every few seconds,
// and a page that allocates fast gets far past the limit in between. This watch looks whenever
// the process's main loop turns (a page's scripts, timers and messages all run there), the
// sooner the nearer the process is to the limit, so it adds no wake-up of its own to an idle
// page. A script that never returns to the loop is left to the engine's own measure. The
// program reloads a page whose process ended, as it does after a crash.
void WatchMemory(std::uint64_t limitMiB);

}  // namespace browser::webkit
