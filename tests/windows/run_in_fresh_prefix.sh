#!/usr/bin/env bash
# Runs a Windows program under Wine in a Wine prefix made for this run alone, removed again
# afterwards, and exits with the program's exit status.
#
#   run_in_fresh_prefix.sh WINE64 PROGRAM.exe [ARGUMENT...]
#
# LANG sets Wine's system code page (C.UTF-8: 1252, zh_CN.UTF-8: 936, given that the C library
# has that locale), so the LC_ settings that would override it are cleared. The prefix is made
# without a display, where it would show Wine's set-up dialog. The program runs without one too,
# unless TESSARIN_WINE_XVFB=1 asks for a virtual display of its own (the backend tests open
# windows).
set -euo pipefail

if [ "${TESSARIN_WINE_XVFB:-}" = 1 ] && [ -z "${TESSARIN_WINE_ON_XVFB:-}" ]; then
    exec xvfb-run -a -s '-screen 0 1280x1024x24' env TESSARIN_WINE_ON_XVFB=1 "$0" "$@"
fi
program_display=""
if [ -n "${TESSARIN_WINE_ON_XVFB:-}" ]; then program_display=${DISPLAY:-}; fi

if [ $# -lt 2 ]; then
    sed -n '2,11p' "$0" | sed 's/^# \{0,1\}//' >&2
    exit 2
fi
wine=$1
shift
if [ -z "$wine" ] || [ ! -x "$wine" ]; then
    echo "run_in_fresh_prefix: no wine64 ('$wine'); install it (scripts/install-deps.sh) and" \
        "configure the build again" >&2
    exit 1
fi
program=$1
wineserver="$(dirname "$wine")/wineserver"

work=$(mktemp -d "${TMPDIR:-/tmp}/tessarin-wine-XXXXXX")
export WINEPREFIX="$work/prefix"
cleanup() {
    # The server outlives the program by a few seconds; it must not outlive its prefix.
    "$wineserver" -k >/dev/null 2>&1 || true
    rm -rf "$work"
}
trap cleanup EXIT

unset LC_ALL LC_CTYPE LC_MESSAGES LANGUAGE DISPLAY WAYLAND_DISPLAY
export WINEARCH=win64 WINEDEBUG="${WINEDEBUG:--all}"
# Without Mono and Gecko, whose installers would otherwise be offered while the prefix is made.
export WINEDLLOVERRIDES="mscoree,mshtml="

started=$(date +%s%N)
"$wine" wineboot --init >"$work/wineboot.log" 2>&1 || {
    cat "$work/wineboot.log" >&2
    echo "run_in_fresh_prefix: making the Wine prefix failed" >&2
    exit 1
}
# The desktop that wineboot started has no display; a program with windows must get a new one.
if [ -n "$program_display" ]; then "$wineserver" -w; fi
made=$(date +%s%N)
echo "run_in_fresh_prefix: fresh Wine prefix made in $(((made - started) / 1000000)) ms" \
    "(LANG=${LANG:-unset})"

status=0
if [ -n "$program_display" ]; then export DISPLAY="$program_display"; fi
"$wine" "$@" || status=$?
echo "run_in_fresh_prefix: $(basename "$program") ran in" \
    "$((($(date +%s%N) - made) / 1000000)) ms, exit status $status"
exit "$status"
