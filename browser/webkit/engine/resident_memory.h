#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string_view>

// The memory a web process has made its own, as the kernel counts it, and how soon to look
// again. Reading it is cheap (the kernel keeps the counts), unlike the engine's own measure,
// which walks the process's whole memory map.
namespace browser::engine {

// The process's resident memory that is its own (anonymous: what its pages and scripts have
// written), in MiB, from the text of /proc/<pid>/statm: resident pages less those backed by files
// and shared memory. Nothing when the text is not that file's.
std::optional<std::uint64_t> PrivateResidentMiB(std::string_view statm, std::uint64_t pageBytes);

// The fastest a page can make memory resident: faulting in fresh pages runs at a few GiB a
// second per thread on a fast machine. A page that grows faster still gets past the limit by
// what it makes between two looks, which come every 20 ms once it is near.
inline constexpr std::uint64_t FastestGrowthMiBPerSecond = 8 * 1024;

// The longest a process goes without a look when nothing else turns its main loop (a worker
// can allocate while the page's own thread sleeps): as long as the engine waits between two
// of its measures of the network process, but a look is a read of a few bytes, where the
// engine's measure walks the process's whole memory map.
inline constexpr std::chrono::seconds LongestWithoutLook{3};

// How long after a look at a process using `useMiB` of a `limitMiB` limit the next one is due:
// before a page growing as fast as any can would get past the limit, never later than a second,
// and never sooner than 20 ms, even at the limit.
std::chrono::milliseconds NextLookAfter(std::uint64_t useMiB, std::uint64_t limitMiB);

}  // namespace browser::engine
