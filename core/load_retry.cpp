#include "core/load_retry.h"

#include <algorithm>

namespace core {

std::uint32_t RetryPauseMs(int failures) {
    if (failures <= 1) return RetrySchedule::FirstPauseMs;
    // Doubles with every failure; a cap on the shift keeps the arithmetic far from overflowing.
    const int doublings = std::min(failures - 1, 8);
    const std::uint32_t pause = RetrySchedule::FirstPauseMs << doublings;
    return std::min(pause, RetrySchedule::LongestPauseMs);
}

}  // namespace core
