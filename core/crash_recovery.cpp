#include "core/crash_recovery.h"

#include <algorithm>

namespace core {

CrashResponse CrashRecovery::Crashed(std::uint32_t now) {
    if (count_ == LoopCrashes) {
        std::shift_left(times_.begin(), times_.end(), 1);
        --count_;
    }
    times_[count_++] = now;
    // Unsigned subtraction measures the gap across the clock's wrap as well.
    const bool loop = count_ == LoopCrashes && now - times_[0] < LoopWindowMs;
    return loop ? CrashResponse::GiveUp : CrashResponse::Reload;
}

}  // namespace core
