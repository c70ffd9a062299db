#pragma once

#include <cstdint>

namespace browser::engine {

// What the engine's processes may use before it steps in: past the limit a process is ended,
// past fractions of it the engine frees what it can. A page that allocates without end is then
// ended (and reloaded, or given up on) long before it takes the machine down with it.
struct MemoryLimits {
    std::uint32_t limitMiB = 0;
    double conservativeThreshold = 0.0;  // frees caches when in use beyond this share
    double strictThreshold = 0.0;        // frees all it can beyond this share
    double killThreshold = 0.0;          // ends the process beyond this share
    double pollSeconds = 0.0;            // how often the network process's use is measured
    double pagePollSeconds = 0.0;        // how often a web process's use is measured
    friend bool operator==(const MemoryLimits&, const MemoryLimits&) = default;
};

// The limits for a machine with `totalMiB` of memory: a quarter of it, at least 512 MiB (a
// game needs that much) and at most 2 GiB (no page of a browser game needs more).
MemoryLimits MemoryLimitsFor(std::uint64_t totalMiB);

// This machine's memory, in MiB; 0 when the system does not say.
std::uint64_t MachineMemoryMiB();

}  // namespace browser::engine
