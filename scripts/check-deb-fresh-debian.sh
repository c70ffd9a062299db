#!/usr/bin/env bash
# Installs the Debian package of a build into a fresh, minimal Debian 12 made with debootstrap,
# and runs the program there under a virtual display: what a player's new machine would do.
# Slow (it downloads and unpacks a few hundred packages), so it is not part of CTest.
#
#   scripts/check-deb-fresh-debian.sh [BUILD_DIR]     (as root; default build/release)
#
# The mirror is the one apt uses here. Exit code 0 when the package installed and the program
# showed its window.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}

if [ "$(id -u)" -ne 0 ]; then
    echo "check-deb-fresh-debian: run this as root (debootstrap and chroot need it)." >&2
    exit 1
fi
command -v debootstrap >/dev/null || { echo "check-deb-fresh-debian: apt-get install debootstrap" >&2; exit 1; }

mirror=$(sed -n 's/^URIs: *\(http[^ ]*\/debian\)$/\1/p' /etc/apt/sources.list.d/debian.sources 2>/dev/null | head -1)
mirror=${mirror:-http://deb.debian.org/debian}

work=$(mktemp -d /var/tmp/tessarin-fresh-XXXXXX)
root="$work/root"
cleanup() {
    for fs in dev/pts dev proc sys; do umount -l "$root/$fs" 2>/dev/null || true; done
    umount -l "$root" 2>/dev/null || true
    # Never delete through a mount that is still there (it would reach the host's /dev).
    if grep -qF " $work/" /proc/mounts; then
        echo "check-deb-fresh-debian: $work still has mounts; left in place" >&2
    else
        rm -rf "$work"
    fi
}
trap cleanup EXIT

(cd "$build" && cpack -G DEB -B "$work/deb" >/dev/null)
deb=$(find "$work/deb" -maxdepth 1 -name '*.deb' -print -quit)
echo "== package: $(basename "$deb")"

echo "== debootstrap bookworm (minbase) from $mirror"
debootstrap --variant=minbase bookworm "$root" "$mirror" >"$work/debootstrap.log" 2>&1 || {
    tail -20 "$work/debootstrap.log" >&2
    exit 1
}
# The web engine's sandbox (bubblewrap) needs the root to be a mount point, as it is on a
# real system.
mount --bind "$root" "$root"
mount --bind /dev "$root/dev"
mount --bind /dev/pts "$root/dev/pts"
mount -t proc proc "$root/proc"
mount -t sysfs sys "$root/sys"
cp "$deb" "$root/tmp/tessarin.deb"

echo "== apt-get install ./tessarin.deb (and a virtual display to run it on)"
chroot "$root" env DEBIAN_FRONTEND=noninteractive sh -c \
    'apt-get update -qq && apt-get install -y -qq /tmp/tessarin.deb xvfb xauth x11-utils' \
    >"$work/install.log" 2>&1 || { tail -30 "$work/install.log" >&2; exit 1; }
chroot "$root" dpkg -s tessarin | sed -n 's/^\(Status\|Version\|Depends\):/  &/p'
for path in /usr/bin/tessarin /usr/share/applications/org.tessarin.Tessarin.desktop \
            /usr/share/icons/hicolor/256x256/apps/org.tessarin.Tessarin.png; do
    [ -e "$root$path" ] || { echo "missing after install: $path" >&2; exit 1; }
done
if chroot "$root" ldd /usr/bin/tessarin | grep 'not found'; then
    echo "unresolved libraries" >&2
    exit 1
fi

echo "== run it under Xvfb"
cat >"$root/tmp/run.sh" <<'RUN'
#!/bin/sh
export HOME=/tmp/player XDG_RUNTIME_DIR=/tmp/player/run
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
Xvfb :77 -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
sleep 2
DISPLAY=:77 tessarin >/tmp/player/tessarin.log 2>&1 &
program=$!
shown=no
for _ in $(seq 1 40); do
    if DISPLAY=:77 xwininfo -root -tree 2>/dev/null | grep -q '"Tessarin"'; then shown=yes; break; fi
    sleep 0.5
done
alive=no
sleep 5
kill -0 $program 2>/dev/null && alive=yes
kill $program 2>/dev/null; wait $program 2>/dev/null
kill $xvfb; wait $xvfb 2>/dev/null
echo "window shown: $shown; still running after 5 s: $alive"
tail -5 /tmp/player/tessarin.log
[ $shown = yes ] && [ $alive = yes ]
RUN
chmod +x "$root/tmp/run.sh"
chroot "$root" /tmp/run.sh
echo "== ok: installed and ran on a fresh Debian 12"
