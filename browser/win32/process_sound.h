#pragma once

namespace browser::win32 {

// The WebBrowser control has no muting of its own, and its pages play through the program's
// process. So a muted browser silences the process's wave output (its audio session on Windows
// Vista and later) and gives back the volume it found once no browser wants silence any more.
// Pages' own volumes and muting are inside the page and stay as they are.
// Windows keeps a program's volume from one run to the next, so a run that ends while silent (a
// crash, a kill) would leave the next start silent: the volume to give back is kept in the
// registry while the process is silenced, and the next run gives it back (VolumeLeftSilent).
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

// Gives back the volume that a run of this program left silenced when it ended without giving
// it back, if one did; the program calls it at start, before any page plays.
void GiveBackVolumeLeftSilent();

}  // namespace browser::win32
