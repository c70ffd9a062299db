; The Windows installer of one channel's program, made with makensis by the build
; (app/windows/CMakeLists.txt), which defines:
;   PROGRAM       the program file to install (tessarin.exe of the channel)
;   ICON          the program's icon file, also the installer's
;   OUTFILE       the installer to write
;   VERSION       the program's version, e.g. 1.1.1
;   CHANNEL       the program's channel
;   DISPLAY_NAME  what the player knows the channel's program by (the partner's caption)
;   FOLDER_NAME   the same as a file name: the program's folder and its Start-menu entry
;   RUNNING_MARK  the name of the object the program holds while it runs
;   SHORTCUT      the name (without .lnk) of the desktop shortcut the program writes at its first
;                 start, which the uninstaller removes; empty for a channel that writes none
;
; Per user and without administrator rights: into the user's own programs folder, a Start-menu
; entry and an uninstaller registered for the user alone. Each channel has its own folder, entry
; and registration, so the programs of two partners install side by side, and the same channel's
; installer upgrades its program in place.
;
; Exit codes besides NSIS's own: 3 when the channel's program is running and the player did not
; close it (always so when silent); then nothing is installed or removed.

; A 64-bit installer for a 64-bit program: a 32-bit Windows refuses it before it starts.
Target amd64-unicode
RequestExecutionLevel user
ManifestDPIAware true
ManifestSupportedOS all
SetCompressor /SOLID lzma
; The files' own times are not stored: the same program gives the same installer.
SetDateSave off
CRCCheck on
; A signed build (scripts/package-channels.sh --sign) defines UNINSTALLER_SIGNER, a command that
; signs a file in place ("COMMAND sign FILE"), and signs the uninstaller before it is packed.
!ifdef UNINSTALLER_SIGNER
    !uninstfinalize '"${UNINSTALLER_SIGNER}" sign "%1"' = 0
!endif

!include MUI2.nsh
!include FileFunc.nsh

!define PRODUCT "Tessarin"
!define PROGRAM_FILE "tessarin.exe"
!define UNINSTALLER "uninstall.exe"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Tessarin-channel-${CHANNEL}"
!define START_MENU_ENTRY "$SMPROGRAMS\${FOLDER_NAME}.lnk"
!define EXIT_PROGRAM_RUNNING 3
; The program asks for the newest document mode of the system's browser control for its own
; executable, and for drawing with the graphics card, per user, at every start.
!define BROWSER_EMULATION_KEY "Software\Microsoft\Internet Explorer\Main\FeatureControl\FEATURE_BROWSER_EMULATION"
!define GPU_RENDERING_KEY "Software\Microsoft\Internet Explorer\Main\FeatureControl\FEATURE_GPU_RENDERING"
; While the game is put away the program keeps there the volume to give back, by program file.
!define SILENCED_VOLUMES_KEY "Software\Tessarin\Silenced volumes"

Name "${DISPLAY_NAME}"
Caption "${DISPLAY_NAME} ${VERSION} Setup"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\${FOLDER_NAME}"
; An installed program of the channel is upgraded where it is.
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "${PRODUCT} ${VERSION}, channel ${CHANNEL}"
ShowInstDetails nevershow
ShowUninstDetails nevershow

VIProductVersion "${VERSION}.0"
VIFileVersion "${VERSION}.0"
VIAddVersionKey /LANG=1033 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "FileDescription" "${PRODUCT} ${VERSION} Setup (channel ${CHANNEL})"
VIAddVersionKey /LANG=1033 "CompanyName" "The Tessarin developers"
VIAddVersionKey /LANG=1033 "LegalCopyright" "Copyright 2026 The Tessarin developers"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_FINISHPAGE_RUN "$INSTDIR\${PROGRAM_FILE}"
!define MUI_FINISHPAGE_RUN_TEXT "Start ${DISPLAY_NAME}"
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

; Waits until no copy of the channel's program runs, asking the player to close it; when the
; player cancels, or nobody can be asked, ends with EXIT_PROGRAM_RUNNING before anything changed.
!macro WAIT_FOR_CLOSED_PROGRAM_FUNCTION prefix
Function ${prefix}WaitForClosedProgram
    Push $0
    look:
        ; SYNCHRONIZE: enough to open it, and no more.
        System::Call 'kernel32::OpenMutexW(i 0x00100000, i 0, w "${RUNNING_MARK}") p .r0'
        StrCmp $0 0 closed
        System::Call 'kernel32::CloseHandle(p r0)'
        MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION \
            "${DISPLAY_NAME} is running.$\r$\n$\r$\nClose it, then choose Retry." \
            /SD IDCANCEL IDRETRY look
        SetErrorLevel ${EXIT_PROGRAM_RUNNING}
        Quit
    closed:
    Pop $0
FunctionEnd
!macroend
!insertmacro WAIT_FOR_CLOSED_PROGRAM_FUNCTION ""
!insertmacro WAIT_FOR_CLOSED_PROGRAM_FUNCTION "un."

Function .onInit
    SetShellVarContext current
    Call WaitForClosedProgram
FunctionEnd

Section "Install"
    ; The player may have started the program since the first page.
    Call WaitForClosedProgram
    SetOutPath "$INSTDIR"
    File "/oname=${PROGRAM_FILE}" "${PROGRAM}"
    WriteUninstaller "$INSTDIR\${UNINSTALLER}"

    ; The working folder of the Start-menu entry is the program's own (SetOutPath above).
    CreateShortcut "${START_MENU_ENTRY}" "$INSTDIR\${PROGRAM_FILE}" "" \
        "$INSTDIR\${PROGRAM_FILE}" 0 SW_SHOWNORMAL "" "${DISPLAY_NAME}"

    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${DISPLAY_NAME}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\${PROGRAM_FILE},0"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "The Tessarin developers"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "Comments" "The build for partner channel ${CHANNEL}."
    WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\${UNINSTALLER}"'
    WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\${UNINSTALLER}" /S'
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
    ; In KiB, as Windows' list of programs shows it.
    ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
    IntFmt $0 "0x%08X" $0
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" "$0"
SectionEnd

Function un.onInit
    SetShellVarContext current
    Call un.WaitForClosedProgram
FunctionEnd

!if "${SHORTCUT}" != ""
; The file a shell link starts, as the link names it (stack: the link's path in, the target out);
; empty when the file is no shell link the system can read. Read through the system's own
; shell-link object, as Explorer reads it.
!define CLSID_ShellLink "{00021401-0000-0000-C000-000000000046}"
!define IID_IShellLinkW "{000214F9-0000-0000-C000-000000000046}"
!define IID_IPersistFile "{0000010B-0000-0000-C000-000000000046}"
Function un.LinkTarget
    Exch $0
    Push $1
    Push $2
    Push $3
    Push $4
    Push $5
    StrCpy $5 ""
    ; The sections run on a thread of their own, which needs COM for itself.
    System::Call 'ole32::CoInitializeEx(p 0, i 2) i .r4'
    System::Call 'ole32::CoCreateInstance(g "${CLSID_ShellLink}", p 0, i 1, g "${IID_IShellLinkW}", *p .r1) i .r3'
    IntCmp $3 0 0 uninitialize uninitialize
    ; IUnknown::QueryInterface, IPersistFile::Load (STGM_READ), IShellLinkW::GetPath (no flags).
    System::Call '$1->0(g "${IID_IPersistFile}", *p .r2) i .r3'
    IntCmp $3 0 0 release_link release_link
    System::Call '$2->5(w r0, i 0) i .r3'
    IntCmp $3 0 0 release_file release_file
    System::Call '$1->3(w .r5, i ${NSIS_MAX_STRLEN}, p 0, i 0) i .r3'
    IntCmp $3 0 +2
        StrCpy $5 ""
    release_file:
        System::Call '$2->2()'
    release_link:
        System::Call '$1->2()'
    uninitialize:
        ; A thread that had COM in the other model keeps it as it was.
        IntCmp $4 0 0 done
        System::Call 'ole32::CoUninitialize()'
    done:
    StrCpy $0 $5
    Pop $5
    Pop $4
    Pop $3
    Pop $2
    Pop $1
    Exch $0
FunctionEnd
!endif

; Removes what the installer and the program made, and nothing else: a file the user put into
; the program's folder keeps the folder, and a file on the desktop under the shortcut's name goes
; only when it is a link to this program.
Section "Uninstall"
    ; The player may have started the program since the first page.
    Call un.WaitForClosedProgram
    !if "${SHORTCUT}" != ""
        Push "$DESKTOP\${SHORTCUT}.lnk"
        Call un.LinkTarget
        Pop $R0
    !endif
    ; The program goes first: a copy started meanwhile keeps its file, and then nothing else is
    ; removed either, rather than leave a program without its uninstaller or registration.
    Delete "$INSTDIR\${PROGRAM_FILE}"
    IfFileExists "$INSTDIR\${PROGRAM_FILE}" 0 program_removed
        MessageBox MB_OK|MB_ICONSTOP \
            "${DISPLAY_NAME} is running and was not removed. Close it and uninstall again." \
            /SD IDOK
        SetErrorLevel ${EXIT_PROGRAM_RUNNING}
        Quit
    program_removed:
    Delete "$INSTDIR\${UNINSTALLER}"
    RMDir "$INSTDIR"
    Delete "${START_MENU_ENTRY}"
    !if "${SHORTCUT}" != ""
        ; StrCmp compares without regard to case, as Windows compares paths.
        StrCmp $R0 "$INSTDIR\${PROGRAM_FILE}" 0 +2
            Delete "$DESKTOP\${SHORTCUT}.lnk"
    !endif
    DeleteRegValue HKCU "${BROWSER_EMULATION_KEY}" "${PROGRAM_FILE}"
    DeleteRegValue HKCU "${GPU_RENDERING_KEY}" "${PROGRAM_FILE}"
    DeleteRegValue HKCU "${SILENCED_VOLUMES_KEY}" "$INSTDIR\${PROGRAM_FILE}"
    DeleteRegKey /ifempty HKCU "${SILENCED_VOLUMES_KEY}"
    DeleteRegKey /ifempty HKCU "Software\Tessarin"
    DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
