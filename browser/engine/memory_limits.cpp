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
    limits.killThreshold = 1.0;
    // The engine's own default measures every 30 s; a leak of a few hundred megabytes a second
    // would be gigabytes past the limit by then, and even 3 s let a page that allocates as fast
    // as it can on an idle machine end up half the limit past it. Each measurement walks the
    // process's whole memory map, though: once a second, that alone kept an idle page at half a
    // percent of a core.
    limits.pollSeconds = 2.0;
    return limits;
}

}  // namespace browser::engine
