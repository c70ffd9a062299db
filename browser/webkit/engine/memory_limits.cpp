#include "browser/webkit/engine/memory_limits.h"

#include <unistd.h>

#include <algorithm>

namespace browser::engine {

MemoryLimits MemoryLimitsFor(std::uint64_t totalMiB) {
    constexpr std::uint64_t Least = 512;
    constexpr std::uint64_t Most = 2048;
    MemoryLimits limits;
    limits.limitMiB = static_cast<std::uint32_t>(std::clamp(totalMiB / 4, Least, Most));
    limits.conservativeThreshold = 0.33;
    limits.strictThreshold = 0.5;
    // Each measurement walks the process's whole memory map, some 10 ms of a core: once a
    // second, that alone kept an idle page at half a percent of a core, so the engine measures
    // the network process every 3 s (its own default is 30 s) and ends it somewhat before the
    // limit. A web process has the program's own watch, which reads the kernel's counts (a few
    // bytes) at every turn of its main loop and at least every 3 s, and ends the process at the
    // limit itself; there the engine's measure, at its own pace, only frees caches early and
    // ends a page that stays between 85 % and the limit.
    limits.killThreshold = 0.85;
    limits.pollSeconds = 3.0;
    limits.pagePollSeconds = 30.0;
    return limits;
}

std::uint64_t MachineMemoryMiB() {
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageSize <= 0) return 0;
    return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize) >> 20;
}

}  // namespace browser::engine
