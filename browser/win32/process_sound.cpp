#include "browser/win32/process_sound.h"

#include <windows.h>
// After windows.h, whose types it takes.
#include <mmsystem.h>

#include <optional>
#include <string>

#include "browser/win32/browser_emulation.h"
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

// Where a silenced run keeps the volume to give back: one value per program file, as Windows
// keeps one volume per program file.
constexpr wchar_t SilenceKey[] = L"Software\\Tessarin\\Silenced volumes";

void KeepVolumeToGiveBack(DWORD volume) {
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, SilenceKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key,
                        nullptr) != ERROR_SUCCESS)
        return;
    RegSetValueExW(key, ExecutablePath().c_str(), 0, REG_DWORD,
                   reinterpret_cast<const BYTE*>(&volume), sizeof(volume));
    RegCloseKey(key);
}

void ForgetVolumeToGiveBack() {
    RegDeleteKeyValueW(HKEY_CURRENT_USER, SilenceKey, ExecutablePath().c_str());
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
            KeepVolumeToGiveBack(silence.volumeBefore);
            waveOutSetVolume(ProcessOutput(), 0);
            silence.giveBackAtSessionEnd.emplace([] {
                waveOutSetVolume(ProcessOutput(), Silence().volumeBefore);
                ForgetVolumeToGiveBack();
            });
        }
    } else if (--silence.mutedBrowsers == 0) {
        silence.giveBackAtSessionEnd.reset();
        waveOutSetVolume(ProcessOutput(), silence.volumeBefore);
        ForgetVolumeToGiveBack();
    }
}

void GiveBackVolumeLeftSilent() {
    DWORD volume = 0;
    DWORD size = sizeof(volume);
    if (RegGetValueW(HKEY_CURRENT_USER, SilenceKey, ExecutablePath().c_str(), RRF_RT_REG_DWORD,
                     nullptr, &volume, &size) != ERROR_SUCCESS)
        return;
    waveOutSetVolume(ProcessOutput(), volume);
    ForgetVolumeToGiveBack();
}

}  // namespace browser::win32
