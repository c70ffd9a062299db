// First: it keeps <windows.h> from renaming the toolkit's LoadBitmap.
#include "address_box_text.h"  // written by the build from ADDRESS_BOX_TEXT
#include "app/build_channel.h"
#include "app/startup.h"
#include "browser/win32/win32_browser_factory.h"
#include "core/hand_off.h"
#include "platform/win32/running_mark.h"
#include "platform/win32/win32_application.h"
#include "platform/win32/win32_shell.h"
#include "platform/win32/win32_toolkit.h"

#ifndef TESSARIN_ADDRESS_BOX_TEXT
#error "TESSARIN_ADDRESS_BOX_TEXT must give the launcher's address box its text"
#endif

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    // Held until the program ends: the installer and the uninstaller wait for it to go.
    const platform::win32::RunningMark running(BuildChannelId);
    platform::win32::Win32Application application;
    platform::win32::Win32Toolkit toolkit(application);
    // The browser control raises its context menu itself rather than queueing a message for it,
    // so the program's filter is asked about it from there.
    browser::win32::Win32BrowserFactory browsers(
        {.filterMessage =
             [&application](const platform::Msg& msg) { return application.AskFilter(msg); },
         .programScheme = std::string(core::ProgramScheme)});
    platform::win32::Win32Shell shell;
    return RunProgram({application, toolkit, browsers, shell}, BuildChannelId,
                      TESSARIN_ADDRESS_BOX_TEXT);
}
