#pragma once

#include <array>
#include <cstdint>

namespace core {

// What a window does when the process behind its page has ended.
enum class CrashResponse {
    // Load the page again, afresh.
    Reload,
    // The page keeps ending its process: stop reloading and tell the player.
    GiveUp,
};

// Decides, crash by crash, whether a window reloads its page. A page that brings its process
// down over and over (a script that fills the memory limit at once, an engine bug it meets on
// every load) would otherwise be reloaded in a loop for as long as the program runs.
class CrashRecovery {
  public:
    // Crashes within this many milliseconds of each other count as a loop...
    static constexpr std::uint32_t LoopWindowMs = 60'000;
    // ... once there are this many of them.
    static constexpr int LoopCrashes = 3;

    // One more crash at `now` (milliseconds of a monotonic clock that wraps at 2^32).
    CrashResponse Crashed(std::uint32_t now);

    // The player asked for the page again: what came before is forgotten.
    void Forget() { count_ = 0; }

  private:
    // The latest crashes, oldest first; only the first count_ are used.
    std::array<std::uint32_t, LoopCrashes> times_{};
    int count_ = 0;
};

}  // namespace core
