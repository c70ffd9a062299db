#pragma once

namespace browser::win32 {

// The WebBrowser control has no muting of its own, and its pages play through the program's
// process. So a muted browser silences the process's wave output (its audio session on Windows
// Vista and later) and gives back the volume it found once no browser wants silence any more.
// Pages' own volumes and muting are inside the page and stay as they are.
class ProcessSound {
  public:
    ProcessSound() = default;
    ~ProcessSound() { SetMuted(false); }
    ProcessSound(const ProcessSound&) = delete;
    ProcessSound& operator=(const ProcessSound&) = delete;

    void SetMuted(bool muted);
    bool Muted() const { return muted_; }

  private:
    bool muted_ = false;
};

}  // namespace browser::win32
