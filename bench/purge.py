#!/usr/bin/env python3
"""The cache purge with 1,000 sites' records in the engine's store.

Serves a site page on port 18768 of 1,000 loopback addresses (127.0.A.B), each with a cookie,
local storage and a script the engine may cache; then runs bench/purge_bench.cpp's program
under an X server of its own, which opens every address as a page of its own (the engine keeps
a record per site that a page was opened from: frames from other sites go into the record of
the page that holds them), times the purge and the window's repaint after it, and prints the
medians.

Run it in a network namespace of its own (the port is fixed):

    unshare -n sh -c 'ip link set lo up && cmake --build --preset release --target bench-purge'
"""

from __future__ import annotations

import argparse
import http.server
import json
import statistics
import subprocess
import sys
import tempfile
import threading
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "tools"))
from testkit.xserver import Xvfb  # noqa: E402 - found through the line above

PORT = 18768


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, format, *args):  # noqa: A002
        pass

    def do_GET(self):  # noqa: N802
        path = self.path.split("?")[0]
        if path == "/site.html":
            self.answer(b"<!DOCTYPE html><script src='/cached.js'></script>"
                        b"<script>localStorage.setItem('k', 'v');</script>", "text/html",
                        "public, max-age=86400", [("Set-Cookie", "bench=1; Max-Age=86400")])
        elif path == "/cached.js":
            self.answer(b"var cached = 1;", "text/javascript", "public, max-age=86400")
        else:
            self.answer(b"", "text/plain", "no-store", code=404)

    def answer(self, body, ctype, cache, extra=(), code=200):
        self.send_response(code)
        self.send_header("Content-Type", ctype)
        self.send_header("Cache-Control", cache)
        for name, value in extra:
            self.send_header(name, value)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--program", required=True)
    parser.add_argument("--sites", type=int, default=1000)
    parser.add_argument("--runs", type=int, default=5)
    args = parser.parse_args()

    server = http.server.ThreadingHTTPServer(("0.0.0.0", PORT), Handler)
    server.daemon_threads = True
    threading.Thread(target=server.serve_forever, daemon=True).start()

    # A display of our own, which no other run's clients can reach.
    xvfb = Xvfb()
    results = []
    try:
        with tempfile.TemporaryDirectory(prefix="tessarin-bench-purge-") as data:
            env = dict(xvfb.env)
            env.pop("DBUS_SESSION_BUS_ADDRESS", None)
            proc = subprocess.run([args.program, str(PORT), data, str(args.sites),
                                   str(args.runs)], env=env,
                                  capture_output=True, text=True, timeout=900)
            for line in proc.stdout.splitlines():
                results.append(json.loads(line))
                print(line)
            if proc.returncode != 0:
                print(proc.stderr[-2000:], file=sys.stderr)
                return 1
    finally:
        xvfb.close()
        server.shutdown()
    walk = statistics.median(r["walk_ms"] for r in results)
    purge = statistics.median(r["purge_ms"] for r in results)
    repaint = statistics.median(r["repaint_ms"] for r in results)
    walked = statistics.median(r["walked"] for r in results)
    print(f"records walked {walked:.0f}; the walk alone median {walk:.1f} ms; "
          f"purge median {purge:.1f} ms (target <= 200); "
          f"repaint after it median {repaint:.1f} ms (target <= 100)")
    return 0 if purge <= 200 and repaint <= 100 else 1


if __name__ == "__main__":
    sys.exit(main())
