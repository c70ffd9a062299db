#include "browser/engine/memory_limits.h"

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
    // is 30 s). A page that allocates as fast as it can gets about a gigabyte further between two
    // measurements, so its process is ended before the limit rather than at it.
    limits.killThreshold = 0.85;
    limits.pollSeconds = 3.0;
    return limits;
}

}  // namespace browser::engine
