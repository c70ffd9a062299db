#pragma once

#include <cstdint>

namespace browser::webkit {

// Ends this web process the moment its own memory passes `limitMiB`. The engine frees caches
// and ends a page that grows past its thresholds too, but its measure walks the process's whole
// memory map, so it comes only every few seconds, and a page that allocates fast gets far past
// the limit in between. This watch reads the kernel's counts whenever the process's main loop
// turns (a page's scripts, timers and messages all run there), the sooner the nearer the
// process is to the limit, and wakes the loop itself every few seconds when nothing else does,
// for a worker that allocates while the page sleeps. A script that never returns to the loop
// holds up this watch and the engine's own measure alike, as both run there. The program
// reloads a page whose process ended, as it does after a crash.
void WatchMemory(std::uint64_t limitMiB);

}  // namespace browser::webkit
