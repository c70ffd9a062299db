# Sourced by the installer tests: a Wine prefix made for this run alone, a virtual display for the
# programs the tests start, the user's folders and registry as paths and values here, and the
# tests' checks. Expects $wine (wine64) and $name (the test's name, for messages).

if [ -z "$wine" ] || [ ! -x "$wine" ]; then
    echo "$name: no wine64 ('$wine'); install it (scripts/install-deps.sh)" >&2
    exit 1
fi
wineserver="$(dirname "$wine")/wineserver"

work=$(mktemp -d -t "tessarin-$name-XXXXXX")
export WINEPREFIX="$work/prefix" HOME="$work/home"
mkdir -p "$HOME"
xvfb_pid=""
cleanup() {
    "$wineserver" -k >/dev/null 2>&1 || true
    if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
    rm -rf "$work"
}
trap cleanup EXIT
unset LC_ALL LC_CTYPE LC_MESSAGES LANGUAGE DISPLAY WAYLAND_DISPLAY
export LANG=C.UTF-8 WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
# Made without a display, where Wine would show its set-up dialog.
"$wine" wineboot --init >"$work/wineboot.log" 2>&1 && "$wineserver" -w || {
    cat "$work/wineboot.log" >&2
    echo "$name: making the Wine prefix failed" >&2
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
finish() {
    echo "$name: $failures failed"
    [ "$failures" -eq 0 ]
}

# A folder of the user's as Windows names it (%NAME%), as a path here.
windows_folder() {
    local windows
    windows=$("$wine" cmd /c echo "%$1%" 2>/dev/null | tr -d '\r')
    realpath -m -- "$("$wine" winepath -u "$windows" 2>/dev/null | tr -d '\r')"
}
windows_path() { "$wine" winepath -w "$1" | tr -d '\r'; }
registry_has() { "$wine" reg query "$@" >/dev/null 2>&1; }
registry_value() {
    "$wine" reg query "$1" /v "$2" 2>/dev/null | tr -d '\r' |
        awk -v name="$2" '$1 == name { $1 = ""; $2 = ""; sub(/^ +/, ""); print }'
}

local_app_data=$(windows_folder LOCALAPPDATA)
app_data=$(windows_folder APPDATA)
profile=$(windows_folder USERPROFILE)
[ -d "$local_app_data" ] && [ -d "$profile" ] || {
    echo "$name: the prefix has no user folders ('$local_app_data', '$profile')" >&2
    exit 1
}
start_menu="$app_data/Microsoft/Windows/Start Menu/Programs"
desktop="$profile/Desktop"
uninstall_keys='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall'

# Waits up to SECONDS for a command to succeed, asking again every fifth of a second.
wait_until() {
    local seconds=$1
    shift
    local deadline=$((SECONDS + seconds))
    until "$@"; do
        [ "$SECONDS" -lt "$deadline" ] || return 1
        sleep 0.2
    done
}

# Starts an installed program on a virtual display of its own (started once), in the background;
# its process id in $program_pid.
start_program() {
    if [ -z "$xvfb_pid" ]; then
        mkfifo "$work/display"
        Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$work/display" \
            >"$work/xvfb.log" 2>&1 &
        xvfb_pid=$!
        local number
        read -r number <"$work/display" || {
            echo "$name: the virtual display did not start" >&2
            exit 1
        }
        export DISPLAY=":$number"
    fi
    "$wine" "$1" >>"$work/program.log" 2>&1 &
    program_pid=$!
}

# Ends the program start_program started, as the system ends a program (its objects go with it).
stop_program() {
    "$wine" taskkill /F /IM tessarin.exe >/dev/null 2>&1 || true
    wait "$program_pid" 2>/dev/null || true
}
