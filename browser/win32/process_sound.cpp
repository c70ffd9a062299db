#include "browser/win32/process_sound.h"

#include <windows.h>
// After windows.h, whose types it takes.
#include <mmsystem.h>

#include <optional>

#include "platform/win32/session_end.h"

namespace browser::win32 {

namespace {

// The process has one volume, shared by every browser that mutes it. Windows keeps a program's
// volume from one run to the next, so it is given back before the session ends too: a player
// who logs off with the game put away would find the next start silent.
struct SharedSilence {
    int mutedBrowsers = 0;
    DWORD volumeBefore = 0xFFFFFFFF;
    std::optional<platform::win32::SessionEndTask> giveBackAtSessionEnd;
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
            silence.giveBackAtSessionEnd.emplace(
                [] { waveOutSetVolume(ProcessOutput(), Silence().volumeBefore); });
        }
    } else if (--silence.mutedBrowsers == 0) {
        silence.giveBackAtSessionEnd.reset();
        waveOutSetVolume(ProcessOutput(), silence.volumeBefore);
    }
}

}  // namespace browser::win32
