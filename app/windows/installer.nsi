; The Windows installer of one channel's program, made with makensis by the build
; (app/windows/CMakeLists.txt), which defines:
;   PROGRAM   the program file to install (tessarin.exe of the channel)
;   ICON      the program's icon file, also the installer's
;   OUTFILE   the installer to write
;   VERSION   the program's version, e.g. 1.1.1
;   CHANNEL   the program's channel
;   SHORTCUT  the name (without .lnk) of the desktop shortcut the program writes at its first
;             start, which the uninstaller removes; empty for a channel that writes none
;
; Per user and without administrator rights: into the user's own programs folder, a Start-menu
; entry and an uninstaller registered for the user alone.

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
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${PRODUCT}"
; The program asks for the newest document mode of the system's browser control for its own
; executable, and for drawing with the graphics card, per user, at every start.
!define BROWSER_EMULATION_KEY "Software\Microsoft\Internet Explorer\Main\FeatureControl\FEATURE_BROWSER_EMULATION"
!define GPU_RENDERING_KEY "Software\Microsoft\Internet Explorer\Main\FeatureControl\FEATURE_GPU_RENDERING"
; While the game is put away the program keeps there the volume to give back, by program file.
!define SILENCED_VOLUMES_KEY "Software\Tessarin\Silenced volumes"

Name "${PRODUCT}"
Caption "${PRODUCT} ${VERSION} Setup"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\${PRODUCT}"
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
!define MUI_FINISHPAGE_RUN_TEXT "Start ${PRODUCT}"
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

Function .onInit
    SetShellVarContext current
FunctionEnd

Section "Install"
    SetOutPath "$INSTDIR"
    File "/oname=${PROGRAM_FILE}" "${PROGRAM}"
    WriteUninstaller "$INSTDIR\${UNINSTALLER}"

    ; The working folder of the Start-menu entry is the program's own (SetOutPath above).
    CreateShortcut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\${PROGRAM_FILE}" "" \
        "$INSTDIR\${PROGRAM_FILE}" 0 SW_SHOWNORMAL "" "${PRODUCT}"

    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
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
FunctionEnd

; Removes what the installer and the program made, and nothing else: a file the user put into
; the program's folder keeps the folder.
Section "Uninstall"
    Delete "$INSTDIR\${PROGRAM_FILE}"
    Delete "$INSTDIR\${UNINSTALLER}"
    RMDir "$INSTDIR"
    Delete "$SMPROGRAMS\${PRODUCT}.lnk"
    !if "${SHORTCUT}" != ""
        Delete "$DESKTOP\${SHORTCUT}.lnk"
    !endif
    DeleteRegValue HKCU "${BROWSER_EMULATION_KEY}" "${PROGRAM_FILE}"
    DeleteRegValue HKCU "${GPU_RENDERING_KEY}" "${PROGRAM_FILE}"
    DeleteRegValue HKCU "${SILENCED_VOLUMES_KEY}" "$INSTDIR\${PROGRAM_FILE}"
    DeleteRegKey /ifempty HKCU "${SILENCED_VOLUMES_KEY}"
    DeleteRegKey /ifempty HKCU "Software\Tessarin"
    DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
