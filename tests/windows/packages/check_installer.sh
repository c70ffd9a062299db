#!/usr/bin/env bash
# Installs a channel's installer silently in a Wine prefix made for this run alone, as a user
# without administrator rights would, starts the program, tries to install and uninstall while it
# runs, and uninstalls it after, checking what each step leaves:
#
#   check_installer.sh WINE64 INSTALLER.exe PROGRAM.exe CHANNEL FOLDER-NAME SHORTCUT-NAME
#
# PROGRAM.exe is the program the installer must install (compared byte for byte); FOLDER-NAME
# names its folder and Start-menu entry; SHORTCUT-NAME is the name (without .lnk) of the desktop
# shortcut the program writes at its first start, empty for a channel that writes none.
set -euo pipefail

if [ $# -ne 6 ]; then
    sed -n '2,11p' "$0" | sed 's/^# \{0,1\}//' >&2
    exit 2
fi
wine=$1 installer=$2 program=$3 channel=$4 folder_name=$5 shortcut=$6
name=check_installer
# shellcheck source=wine_user.sh
. "$(dirname "$0")/wine_user.sh"

install_dir="$local_app_data/Programs/$folder_name"
start_menu_entry="$start_menu/$folder_name.lnk"
key="$uninstall_keys\\Tessarin-channel-$channel"
machine_key="HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Tessarin-channel-$channel"
emulation_key='HKCU\Software\Microsoft\Internet Explorer\Main\FeatureControl\FEATURE_BROWSER_EMULATION'
program_running=3

# Runs the uninstaller in place, as the copy of itself it normally starts runs, so that its exit
# code is its own (the uninstaller started plainly returns at once, with 0). Its folder follows
# "_?=" unquoted, spaces and all, which only a command line written out can say.
uninstall_in_place() {
    local folder status=0
    folder=$(windows_path "$install_dir")
    printf '@"%s\\uninstall.exe" /S _?=%s\r\n@exit /b %%errorlevel%%\r\n' "$folder" "$folder" \
        >"$work/uninstall-in-place.bat"
    "$wine" cmd /c "$(windows_path "$work/uninstall-in-place.bat")" || status=$?
    echo "$status"
}
# Everything the install made is still there.
installed() {
    [ -f "$install_dir/tessarin.exe" ] && [ -f "$install_dir/uninstall.exe" ] &&
        [ -f "$start_menu_entry" ] && registry_has "$key"
}

# --- Installing ---------------------------------------------------------------------------------
# The installer asks for no elevation: its manifest runs it as the user who starts it.
check "the installer runs as the user who starts it (asInvoker)" \
    grep -aq 'requestedExecutionLevel level="asInvoker"' "$installer"
touch "$work/before-install"
sleep 1
status=0
"$wine" "$installer" /S || status=$?
# The silent installer returns before its work is done only when Windows hands it over; wait
# for the server so that every file is written.
"$wineserver" -w
check "the installer exits with 0 (got $status)" [ "$status" -eq 0 ]
check "the program is installed in the user's programs folder" \
    cmp -s "$program" "$install_dir/tessarin.exe"
check "the uninstaller is installed next to it" [ -f "$install_dir/uninstall.exe" ]
check "the Start-menu entry is the user's" [ -f "$start_menu_entry" ]
check "the uninstaller is registered for the user" registry_has "$key"
check "its registration names the uninstaller" \
    [ "$(registry_value "$key" UninstallString)" = "\"$(windows_path "$install_dir")\\uninstall.exe\"" ]
check "its registration gives the version" [ "$(registry_value "$key" DisplayVersion)" = 1.1.1 ]
check "nothing is registered for every user of the machine" eval '! registry_has "$machine_key"'
# Outside the user's profile the installer writes nothing (Wine's own registry files aside).
outside=$(find "$(realpath "$WINEPREFIX/drive_c")" -newer "$work/before-install" -type f \
    ! -path "$profile/*" ! -path "*/drive_c/windows/*" | head)
check "nothing is written outside the user's profile${outside:+: $outside}" [ -z "$outside" ]

# --- While the program runs ---------------------------------------------------------------------
# The program holds its running mark from its start on; its desktop shortcut, written by its
# launcher, says that it has got that far.
if [ -n "$shortcut" ]; then
    mkdir -p "$desktop"
    start_program "$install_dir/tessarin.exe"
    check "the program starts and writes its desktop shortcut" \
        wait_until 120 test -f "$desktop/$shortcut.lnk"
    touch -d '2001-01-01' "$install_dir/tessarin.exe"

    status=0
    "$wine" "$installer" /S || status=$?
    check "the installer refuses while the program runs (got $status)" \
        [ "$status" -eq "$program_running" ]
    check "the running program's file is left as it was" \
        [ "$(stat -c %Y "$install_dir/tessarin.exe")" = "$(date -d 2001-01-01 +%s)" ]

    status=$(uninstall_in_place)
    check "the uninstaller refuses while the program runs (got $status)" \
        [ "$status" -eq "$program_running" ]
    check "nothing of the program is removed while it runs" installed
    check "nor its desktop shortcut" [ -f "$desktop/$shortcut.lnk" ]
    stop_program
else
    echo "skipped: the program writes no desktop shortcut to tell that it has started"
fi

# --- What the program and the user add ----------------------------------------------------------
# The browser setting the program writes at its start, a file the user saved in the program's
# folder, and the user's own shortcut and files on the desktop.
mkdir -p "$desktop"
"$wine" reg add "$emulation_key" /v tessarin.exe /t REG_DWORD /d 11001 /f >/dev/null 2>&1
"$wine" reg add "$emulation_key" /v other.exe /t REG_DWORD /d 11001 /f >/dev/null 2>&1
echo "the user's notes" >"$install_dir/notes.txt"
echo "the user's file" >"$desktop/keep me.txt"
cp "$start_menu_entry" "$desktop/Another program.lnk"

# --- Uninstalling -------------------------------------------------------------------------------
status=0
"$wine" "$install_dir/uninstall.exe" /S || status=$?
"$wineserver" -w
# The uninstaller copies itself away and runs from there: wait until it has removed itself.
wait_until 10 test ! -e "$install_dir/uninstall.exe" || true
check "the uninstaller exits with 0 (got $status)" [ "$status" -eq 0 ]
check "the program is removed" [ ! -e "$install_dir/tessarin.exe" ]
check "the uninstaller is removed" [ ! -e "$install_dir/uninstall.exe" ]
check "the user's file in the program's folder stays" [ -f "$install_dir/notes.txt" ]
check "the Start-menu entry is removed" [ ! -e "$start_menu_entry" ]
check "the registration is removed" eval '! registry_has "$key"'
if [ -n "$shortcut" ]; then
    check "the program's desktop shortcut ($shortcut.lnk) is removed" [ ! -e "$desktop/$shortcut.lnk" ]
fi
check "the user's own shortcut stays" [ -f "$desktop/Another program.lnk" ]
check "the user's own file on the desktop stays" [ -f "$desktop/keep me.txt" ]
check "the program's browser setting is removed" \
    [ -z "$(registry_value "$emulation_key" tessarin.exe)" ]
check "another program's browser setting stays" \
    [ -n "$(registry_value "$emulation_key" other.exe)" ]

# Installed again into a folder the user emptied, with a file of the user's own under the
# shortcut's name on the desktop: that file stays, and nothing of the first install is left over.
rm "$install_dir/notes.txt"
if [ -n "$shortcut" ]; then echo "the user's own file" >"$desktop/$shortcut.lnk"; fi
"$wine" "$installer" /S && "$wineserver" -w
"$wine" "$install_dir/uninstall.exe" /S && "$wineserver" -w
wait_until 10 test ! -e "$install_dir" || true
check "an uninstall leaves no program folder when the user added nothing" [ ! -e "$install_dir" ]
if [ -n "$shortcut" ]; then
    check "a file of the user's own named as the shortcut stays" \
        [ "$(cat "$desktop/$shortcut.lnk")" = "the user's own file" ]
fi

finish
