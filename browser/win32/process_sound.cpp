#include "browser/win32/process_sound.h"

#include <windows.h>
// After windows.h, whose types it takes.
#include <mmsystem.h>

namespace browser::win32 {

namespace {

// The process has one volume, shared by every browser that mutes it.
struct SharedSilence {
    int mutedBrowsers = 0;
    DWORD volumeBefore = 0xFFFFFFFF;
};

SharedSilence& Silence() {
    static SharedSilence silence;
    return silence;
}

// Device 0 stands for the process's own output: its session volume on Vista and later.
HWAVEOUT ProcessOutput() {
    return nullptr;
}

}  // namespace

void ProcessSound::SetMuted(bool muted) {
    if (muted == muted_) return;
    muted_ = muted;
    SharedSilence& silence = Silence();
    if (muted) {
        if (silence.mutedBrowsers++ == 0) {
            DWORD volume = 0xFFFFFFFF;
            if (waveOutGetVolume(ProcessOutput(), &volume) == MMSYSERR_NOERROR)
                silence.volumeBefore = volume;
            waveOutSetVolume(ProcessOutput(), 0);
        }
    } else if (--silence.mutedBrowsers == 0) {
        waveOutSetVolume(ProcessOutput(), silence.volumeBefore);
    }
}

}  // namespace browser::win32
