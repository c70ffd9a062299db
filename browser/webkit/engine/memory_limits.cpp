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
    // Each measurement walks the process's whole memory map: once a second, that alone kept an
    // idle page at half a percent of a core, so the engine measures every 3 s (its own default
    // is 30 s) and ends a process somewhat before the limit. A page that allocates fast gets
    // gigabytes further between two of its measurements: the program's own watch in each web
    // process, cheap enough to look at every turn of its loop, ends it at the limit itself.
    limits.killThreshold = 0.85;
    limits.pollSeconds = 3.0;
    return limits;
}

std::uint64_t MachineMemoryMiB() {
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageSize <= 0) return 0;
    return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize) >> 20;
}

}  // namespace browser::engine
