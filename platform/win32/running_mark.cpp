#include "platform/win32/running_mark.h"

#include <windows.h>

namespace platform::win32 {

std::wstring RunningMarkName(std::int32_t channel) {
    // Local: the installer runs per user, in the player's own session.
    return L"Local\\Tessarin-channel-" + std::to_wstring(channel) + L"-running";
}

// A mutex nobody waits for: only its name matters, and the system drops it with the last handle,
// so a program that dies leaves no mark behind.
RunningMark::RunningMark(std::int32_t channel)
    : mark_(CreateMutexW(nullptr, FALSE, RunningMarkName(channel).c_str())) {}

RunningMark::~RunningMark() {
    if (mark_) CloseHandle(mark_);
}

}  // namespace platform::win32
