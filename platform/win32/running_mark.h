#pragma once

#include <cstdint>
#include <string>

namespace platform::win32 {

// The name of the object a channel's program holds while it runs, in the user's session. The
// installer and the uninstaller of that channel look for it (app/windows/installer.nsi, which the
// build gives the same name) and ask the player to close the program first.
std::wstring RunningMarkName(std::int32_t channel);

// Holds the channel's running mark for as long as it lives. A second copy of the program holds
// the same object; it stays until the last copy ends, or dies.
class RunningMark {
  public:
    explicit RunningMark(std::int32_t channel);
    RunningMark(const RunningMark&) = delete;
    RunningMark& operator=(const RunningMark&) = delete;
    ~RunningMark();

  private:
    void* mark_;
};

}  // namespace platform::win32
