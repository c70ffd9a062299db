#!/usr/bin/env bash
# Builds the Debian package of a build tree and checks it: the files it installs, the packages
# it depends on, and that dpkg would install it here.
#
#   tests/install/check_package.sh BUILD_DIR APP_ID
set -euo pipefail
build=$1
app_id=$2

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

(cd "$build" && cpack -G DEB -B "$work" >"$work/cpack.log" 2>&1) || {
    cat "$work/cpack.log" >&2
    exit 1
}
deb=$(find "$work" -maxdepth 1 -name '*.deb' -print -quit)
[ -n "$deb" ] || { echo "check_package: cpack made no .deb" >&2; exit 1; }
echo "package: $(basename "$deb")"

fail() { echo "check_package: $*" >&2; exit 1; }

contents=$(dpkg-deb --contents "$deb")
for path in ./usr/bin/tessarin "./usr/share/applications/$app_id.desktop" \
            "./usr/share/metainfo/$app_id.metainfo.xml"; do
    grep -qF " $path" <<<"$contents" || fail "the package lacks $path"
done
for size in 16 24 32 48 64 128 256 512; do
    grep -qF " ./usr/share/icons/hicolor/${size}x${size}/apps/$app_id.png" <<<"$contents" ||
        fail "the package lacks the ${size}x${size} icon"
done
# The engine's extension of the program, where the installed program looks for it.
grep -E ' \./usr/lib/(.*/)?tessarin/web-extensions/libtessarin-web-extension\.so$' \
    <<<"$contents" >/dev/null || fail "the package lacks the web extension"
# The engine's library, which the program opens once its launcher is on screen.
grep -E ' \./usr/lib/(.*/)?tessarin/libtessarin-webkit-engine\.so$' \
    <<<"$contents" >/dev/null || fail "the package lacks the engine's library"
grep -E '^-rwxr-xr-x .* \./usr/bin/tessarin$' <<<"$contents" >/dev/null ||
    fail "the program is not executable"

depends=$(dpkg-deb --field "$deb" Depends)
echo "depends: $depends"
depends_names=$(tr ',' '\n' <<<"$depends" | sed 's/^ *//; s/ .*//')
for needed in libwebkit2gtk-4.1-0 libgtk-3-0 libglib2.0-0 libstdc++6 libc6; do
    grep -qxF "$needed" <<<"$depends_names" || fail "Depends lacks $needed"
done

# The menu entry starts the program from the PATH, where the package puts it.
dpkg-deb --fsys-tarfile "$deb" | tar -xO "./usr/share/applications/$app_id.desktop" |
    grep -qx 'Exec=tessarin' || fail "the menu entry does not start the program"

# Whether dpkg would install it on this system (its dependencies are all here).
dpkg --dry-run -i "$deb" >"$work/dpkg.log" 2>&1 || { cat "$work/dpkg.log" >&2; fail "dpkg refuses it"; }

# Lintian's errors, where lintian is installed (it is not needed to build).
if command -v lintian >/dev/null; then
    lintian --tag-display-limit 0 "$deb" | tee "$work/lintian.log" || true
    if grep -q '^E:' "$work/lintian.log"; then fail "lintian found errors"; fi
fi
echo "check_package: ok"
