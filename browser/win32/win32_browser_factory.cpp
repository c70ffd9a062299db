#include "browser/win32/win32_browser_factory.h"

#include <ole2.h>
#include <windows.h>

#include "browser/win32/browser_emulation.h"
#include "browser/win32/process_sound.h"
#include "browser/win32/win32_web_browser.h"
#include "platform/win32/window_handle.h"

namespace browser::win32 {

Win32BrowserFactory::Win32BrowserFactory(BrowserServices services)
    : services_(std::move(services)) {
    // In-place activation, drag and drop and the clipboard need OLE, not COM alone. A thread
    // that has it already keeps it; one in the multithreaded apartment cannot host the control.
    oleStarted_ = SUCCEEDED(OleInitialize(nullptr));
    // Before the first control: the settings are read as the control starts.
    AskForNewestDocumentMode();
    AskForGpuRendering();
    // A run that died while the game was put away must not leave this one silent.
    GiveBackVolumeLeftSilent();
}

Win32BrowserFactory::~Win32BrowserFactory() {
    if (oleStarted_) OleUninitialize();
}

std::unique_ptr<WebBrowser> Win32BrowserFactory::CreateWebBrowser(platform::Container& parent,
                                                                  const platform::Rect& bounds) {
    return std::make_unique<Win32WebBrowser>(services_, platform::win32::HwndOf(parent.Handle()),
                                             bounds);
}

}  // namespace browser::win32
