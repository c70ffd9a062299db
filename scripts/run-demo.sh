#!/usr/bin/env bash
# Installs what is needed, builds the program and starts it against the bundled demo partner site.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release --target tessarin

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    cat >&2 <<MSG
There is no display to show the window on (neither DISPLAY nor WAYLAND_DISPLAY is set).
The program is built: build/release/tessarin. Run it from a desktop session, or on a
virtual display:

    xvfb-run -a -s '-screen 0 1920x1080x24' ./scripts/run-demo.sh

MSG
    exit 1
fi

# The shipped channel table points every partner address at the demo site on 127.0.0.1:8674.
/usr/bin/python3 -m http.server --bind 127.0.0.1 8674 --directory demo-site >/dev/null 2>&1 &
server=$!
trap 'kill $server 2>/dev/null' EXIT
for _ in $(seq 50); do
    /usr/bin/python3 -c 'import socket; socket.create_connection(("127.0.0.1", 8674), 0.2)' \
        2>/dev/null && break
    sleep 0.1
done

./build/release/tessarin
