#pragma once

#include <cstdint>

namespace core {

// The pause before the next try at a page that could not be loaded, after `failures` failed
// tries in a row (1 for the first): a few seconds at first, since a server that restarts or a
// network that comes back is usually there again soon, then longer and longer, so that a
// server that is down for good is not asked every few seconds for hours; never more than a
// minute, so that the page is back soon after its server is.
std::uint32_t RetryPauseMs(int failures);

// Counts the failed tries at a page in a row, and says how long to wait before the next one.
class RetrySchedule {
  public:
    static constexpr std::uint32_t FirstPauseMs = 3'000;
    static constexpr std::uint32_t LongestPauseMs = 60'000;

    // One more failed try: the pause before the next one.
    std::uint32_t Failed() { return RetryPauseMs(++failures_); }
    // The page loaded: a later failure starts from the shortest pause again.
    void Succeeded() { failures_ = 0; }
    int Failures() const { return failures_; }

  private:
    int failures_ = 0;
};

}  // namespace core
