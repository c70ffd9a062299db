#!/usr/bin/env bash
# Installs a channel's installer silently in a Wine prefix made for this run alone, as a user
# without administrator rights would, and uninstalls it again, checking what each step leaves:
#
#   check_installer.sh WINE64 INSTALLER.exe PROGRAM.exe SHORTCUT-NAME
#
# PROGRAM.exe is the program the installer must install (compared byte for byte); SHORTCUT-NAME
# is the name (without .lnk) of the desktop shortcut the program writes at its first start,
# empty for a channel that writes none. The test puts one there as the program would, and more
# files of the user's own, before it uninstalls.
set -euo pipefail

if [ $# -ne 4 ]; then
    sed -n '2,10p' "$0" | sed 's/^# \{0,1\}//' >&2
    exit 2
fi
wine=$1 installer=$2 program=$3 shortcut=$4
if [ -z "$wine" ] || [ ! -x "$wine" ]; then
    echo "check_installer: no wine64 ('$wine'); install it (scripts/install-deps.sh)" >&2
    exit 1
fi
wineserver="$(dirname "$wine")/wineserver"

work=$(mktemp -d "${TMPDIR:-/tmp}/tessarin-installer-XXXXXX")
export WINEPREFIX="$work/prefix" HOME="$work/home"
mkdir -p "$HOME"
cleanup() {
    "$wineserver" -k >/dev/null 2>&1 || true
    rm -rf "$work"
}
trap cleanup EXIT
unset LC_ALL LC_CTYPE LC_MESSAGES LANGUAGE DISPLAY WAYLAND_DISPLAY
export LANG=C.UTF-8 WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
"$wine" wineboot --init >"$work/wineboot.log" 2>&1 || {
    cat "$work/wineboot.log" >&2
    echo "check_installer: making the Wine prefix failed" >&2
    exit 1
}

failures=0
fail() {
    echo "FAILED: $*" >&2
    failures=$((failures + 1))
}
pass() { echo "ok: $*"; }
check() {
    local what=$1
    shift
    if "$@"; then pass "$what"; else fail "$what"; fi
}

# A folder of the user's as Windows names it (%NAME%), as a path here.
windows_folder() {
    local windows
    windows=$("$wine" cmd /c echo "%$1%" 2>/dev/null | tr -d '\r')
    realpath -m -- "$("$wine" winepath -u "$windows" 2>/dev/null | tr -d '\r')"
}
registry_has() { "$wine" reg query "$@" >/dev/null 2>&1; }
registry_value() {
    "$wine" reg query "$1" /v "$2" 2>/dev/null | tr -d '\r' |
        awk -v name="$2" '$1 == name { $1 = ""; $2 = ""; sub(/^ +/, ""); print }'
}

local_app_data=$(windows_folder LOCALAPPDATA)
app_data=$(windows_folder APPDATA)
profile=$(windows_folder USERPROFILE)
[ -d "$local_app_data" ] && [ -d "$profile" ] || {
    echo "check_installer: the prefix has no user folders ('$local_app_data', '$profile')" >&2
    exit 1
}
install_dir="$local_app_data/Programs/Tessarin"
start_menu_entry="$app_data/Microsoft/Windows/Start Menu/Programs/Tessarin.lnk"
desktop="$profile/Desktop"
key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Tessarin'
machine_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Tessarin'
emulation_key='HKCU\Software\Microsoft\Internet Explorer\Main\FeatureControl\FEATURE_BROWSER_EMULATION'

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
    [ "$(registry_value "$key" UninstallString)" = "\"$("$wine" winepath -w "$install_dir" | tr -d '\r')\\uninstall.exe\"" ]
check "its registration gives the version" [ "$(registry_value "$key" DisplayVersion)" = 1.1.1 ]
check "nothing is registered for every user of the machine" eval '! registry_has "$machine_key"'
# Outside the user's profile the installer writes nothing (Wine's own registry files aside).
outside=$(find "$(realpath "$WINEPREFIX/drive_c")" -newer "$work/before-install" -type f \
    ! -path "$profile/*" ! -path "*/drive_c/windows/*" | head)
check "nothing is written outside the user's profile${outside:+: $outside}" [ -z "$outside" ]

# --- What the program and the user add ----------------------------------------------------------
# The desktop shortcut and the browser setting the program writes at its start, a file the user
# saved in the program's folder, and the user's own shortcut and files on the desktop.
mkdir -p "$desktop"
if [ -n "$shortcut" ]; then
    cp "$start_menu_entry" "$desktop/$shortcut.lnk"
fi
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
for _ in $(seq 1 50); do
    [ -e "$install_dir/uninstall.exe" ] || break
    sleep 0.2
done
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

# Installed again into a folder the user emptied: nothing of the first install is left over.
rm "$install_dir/notes.txt"
"$wine" "$installer" /S && "$wineserver" -w
"$wine" "$install_dir/uninstall.exe" /S && "$wineserver" -w
for _ in $(seq 1 50); do
    [ -e "$install_dir" ] || break
    sleep 0.2
done
check "an uninstall leaves no program folder when the user added nothing" [ ! -e "$install_dir" ]

echo "check_installer: $failures failed"
[ "$failures" -eq 0 ]
