#include "browser/webkit/engine/resident_memory.h"

#include <algorithm>
#include <charconv>

namespace browser::engine {

namespace {

// The next number of a line of numbers separated by single spaces; nothing at its end or at
// anything else.
std::optional<std::uint64_t> NextNumber(std::string_view& text) {
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end == text.data()) return std::nullopt;
    text.remove_prefix(static_cast<std::size_t>(end - text.data()));
    if (!text.empty() && (text.front() == ' ' || text.front() == '\n')) text.remove_prefix(1);
    return value;
}

}  // namespace

std::optional<std::uint64_t> PrivateResidentMiB(std::string_view statm, std::uint64_t pageBytes) {
    // size resident shared text lib data dt, in pages.
    const auto size = NextNumber(statm);
    const auto resident = NextNumber(statm);
    const auto shared = NextNumber(statm);
    if (!size || !resident || !shared || *shared > *resident || pageBytes == 0) return std::nullopt;
    return (*resident - *shared) * pageBytes >> 20;
}

std::chrono::milliseconds NextLookAfter(std::uint64_t useMiB, std::uint64_t limitMiB) {
    using std::chrono::milliseconds;
    constexpr milliseconds Soonest{20};
    constexpr milliseconds Latest{1000};
    if (useMiB >= limitMiB) return Soonest;
    const milliseconds untilLimit{(limitMiB - useMiB) * 1000 / FastestGrowthMiBPerSecond};
    return std::clamp(untilLimit, Soonest, Latest);
}

}  // namespace browser::engine
