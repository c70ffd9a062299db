#!/usr/bin/env bash
# Installs what building, running and testing the program needs on Debian 12 (as root).
set -euo pipefail

packages=(
    # building
    build-essential cmake ninja-build pkg-config libgtk-3-dev libxext-dev libwebkit2gtk-4.1-dev libsqlite3-dev libgtest-dev
    # running: the engine (its sandbox comes with it), fonts, a local web server for the demo site
    libwebkit2gtk-4.1-0 fonts-dejavu-core fonts-wqy-microhei python3
    # testing: a virtual display, real X input, window and pixel reads
    xvfb xauth xdotool x11-utils x11-xserver-utils python3-pil
    # testing the tray: a session bus, Gio for the test's notification host, an XEmbed tray,
    # and a font with the menus' Chinese captions
    dbus-daemon python3-gi gir1.2-glib-2.0 trayer fonts-wqy-microhei
    # testing the game's sound: a sound server with a sink that goes nowhere, read back; and a
    # network of the test's own whose route comes and goes
    pulseaudio pulseaudio-utils iproute2 util-linux
    # installing and packaging: the menu entry's and metainfo's validators, the Debian package
    # tools (dpkg-shlibdeps finds the package's dependencies) and lintian
    desktop-file-utils appstream dpkg-dev file lintian
    # the packages' time stamp is the commit's, read with git; Node checks the page scripts'
    # syntax
    git nodejs
    # the Windows build: the mingw-w64 cross compiler (posix threads), GoogleTest's sources to
    # build it for Windows, Wine to run the Windows tests, and the Chinese locale that gives
    # Wine a Chinese system code page
    g++-mingw-w64-x86-64-posix googletest wine64 locales
    nsis # the Windows installers (the icon is drawn with python3-pil, above)
    # signing the Windows packages (package-channels.sh --sign), and the signing test's own key
    osslsigncode openssl
)

if [ "$(id -u)" -ne 0 ]; then
    echo "install-deps: run this as root (it installs Debian packages with apt-get)." >&2
    exit 1
fi

missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
if [ ${#missing[@]} -gt 0 ]; then
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# Wine takes its system code page from the C library's locale: LANG=zh_CN.UTF-8 gives code page
# 936 only where that locale exists.
if ! locale -a 2>/dev/null | grep -qx 'zh_CN.utf8'; then
    sed -i 's/^# *\(zh_CN.UTF-8 UTF-8\)$/\1/' /etc/locale.gen
    grep -qx 'zh_CN.UTF-8 UTF-8' /etc/locale.gen || echo 'zh_CN.UTF-8 UTF-8' >>/etc/locale.gen
    locale-gen >/dev/null
fi
