#!/usr/bin/python3
"""What the script route costs at start-up: the program with its web extension against the same
binary without it, on a login page that loads eight script files of 20 KB each.

With the extension every script file of a page reaches it through the program's own scheme
(fetched by the program through the engine, the marker rewritten); without it the engine
fetches them itself. The binary is the one the bench builds (`tessarin-bench`): run from the
build tree it finds the extension there; a copy of it outside the build tree finds none,
degrades to the engine's own way with a warning, and is the other contestant. Everything else
is the same bytes.

Rounds alternate which goes first. For each run: the time from just before the process is
started to the page's load event (the page calls back to our server), and, from the server's
side, when the page and its first and last script file were asked for. Whether a script file
came through the route shows in the page: each file spells the hand-off address, which the
route gives the engine's spelling, and the page tells the server how many did once loaded; a
run whose files did not come the way its contestant should take them fails.

    /usr/bin/python3 bench/script_route.py --program build/release/bench/tessarin-bench --runs 9

It moves itself into a network namespace of its own as root (the port is fixed), like run.py.
"""

from __future__ import annotations

import argparse
import json
import shutil
import statistics
import sys
import tempfile
import threading
import time
from dataclasses import dataclass
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "tools"))
from testkit import processes  # noqa: E402 - found through the line above
from testkit.web_server import RecordingServer, Request, Response  # noqa: E402
from testkit.xserver import Xvfb  # noqa: E402

from bench_site import BEACON, BEACON_PATH, HOST, PORT, Beacons  # noqa: E402
from contestants import (KEEP_CHILDREN, SHADER_CACHE, Contestant, Run, RunFailed,  # noqa: E402
                         Session, run_once)
from run import private_network  # noqa: E402
from scenarios import wait_for_load  # noqa: E402

SCRIPTS = 8
SCRIPT_BYTES = 20 * 1024
LOAD_TIMEOUT_S = 30.0
TARGET = 1.05
VIA_TIMEOUT_S = 5.0


# The hand-off address as a page spells it: the route gives a file that spells it the engine's
# spelling, so a file that reached the page with it came through the route.
MARKED = "client://loadgame|http://127.0.0.1:18766/game.html"
# The login page tells the server how many of its files came through the route, once loaded.
VIA_PATH = "/__via"


def script_file(number: int) -> bytes:
    """A bundle of exactly `SCRIPT_BYTES` bytes that does a little work when it runs."""
    head = b"(function () {\n  var table = ["
    tail = (f"];\n  window.bundle{number} = table.length;\n"
            f"  window.via{number} = {MARKED!r};\n}})();\n").encode()
    items = bytearray()
    i = 0
    while True:
        item = f"{(i * 7919 + number) % 100000},".encode()
        if len(head) + len(items) + len(item) + len(tail) > SCRIPT_BYTES:
            break
        items += item
        i += 1
    padding = b" " * (SCRIPT_BYTES - len(head) - len(items) - len(tail))
    return head + bytes(items) + padding + tail


def login_page() -> bytes:
    scripts = "".join(f'<script src="/js/bundle{n}.js"></script>\n' for n in range(SCRIPTS))
    via = ("<script>addEventListener('load', function () { var n = 0;"
           f" for (var i = 0; i < {SCRIPTS}; i++) if (window['via' + i].indexOf('?|') >= 0) n++;"
           f" fetch('{VIA_PATH}?' + n); }});</script>\n")
    return (b"<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Sign in</title>\n"
            + scripts.encode() + b"</head><body><p>Sign in</p>\n" + via.encode() + BEACON
            + b"</body></html>\n")


@dataclass
class Arrivals:
    page: float | None = None
    scripts: list[float] | None = None
    # How many of the files came through the route, as the page tells once loaded.
    routed: int | None = None


class ScriptSite:
    """The login page, its script files and the load callback, on 127.0.0.1:18766."""

    def __init__(self, beacons: Beacons) -> None:
        self.beacons = beacons
        self.page = login_page()
        self.files = {f"/js/bundle{n}.js": script_file(n) for n in range(SCRIPTS)}
        self.lock = threading.Lock()
        self.arrivals = Arrivals(None, [])
        self.server = RecordingServer(HOST, PORT, self.serve, self.answered,
                                      server_name="TessarinBench")

    def reset(self) -> None:
        with self.lock:
            self.arrivals = Arrivals(None, [])

    def serve(self, request: Request) -> Response:
        if request.route in (BEACON_PATH, VIA_PATH):
            return Response(204)
        headers = [("Cache-Control", "no-store")]
        if request.route == "/login.html":
            return Response(200, self.page, "text/html; charset=utf-8", headers)
        if request.route in self.files:
            return Response(200, self.files[request.route], "text/javascript", headers)
        return Response(404, b"not found\n", "text/plain")

    def answered(self, request: Request) -> None:
        # Only the measured contestant runs, in a network of the bench's own; whose the load
        # callback is, is still checked as run.py does.
        if request.route == BEACON_PATH:
            if self.beacons.from_contestant(request.client_port):
                self.beacons.hit(request.at, "/login.html")
            return
        with self.lock:
            if request.route == "/login.html" and self.arrivals.page is None:
                self.arrivals.page = request.at
            elif request.route in self.files:
                self.arrivals.scripts.append(request.at)
            elif request.route == VIA_PATH and request.query.isdigit():
                self.arrivals.routed = int(request.query)

    def taken(self) -> Arrivals:
        with self.lock:
            return Arrivals(self.arrivals.page, list(self.arrivals.scripts or []),
                            self.arrivals.routed)

    def close(self) -> None:
        self.server.close()


class RouteScenario:
    """One run: the time to the load event, and when the server saw the page and its files."""

    deferred = False

    def __init__(self, site: ScriptSite) -> None:
        self.site = site

    def pages(self, contestant: Contestant) -> dict[str, bytes]:
        return {}

    def measure(self, s: Session, run: Run) -> None:
        loaded = wait_for_load(s, LOAD_TIMEOUT_S)
        arrivals = self.site.taken()
        if arrivals.page is None or len(arrivals.scripts or []) != SCRIPTS:
            raise RunFailed(f"the server saw the page {'once' if arrivals.page else 'never'} "
                            f"and {len(arrivals.scripts or [])} of {SCRIPTS} script files")
        deadline = time.monotonic() + VIA_TIMEOUT_S
        while arrivals.routed is None and time.monotonic() < deadline:
            time.sleep(0.02)
            arrivals = self.site.taken()
        if arrivals.routed is None:
            raise RunFailed("the login page never told how its script files came")
        routed = s.contestant == "route"
        if routed and arrivals.routed != SCRIPTS:
            raise RunFailed(f"{SCRIPTS - arrivals.routed} script files did not come through "
                            "the route")
        if not routed and arrivals.routed:
            raise RunFailed(f"{arrivals.routed} script files came through a route that should "
                            "not be there")
        times = sorted(arrivals.scripts)
        ms = lambda at: (at - s.started) * 1000.0  # noqa: E731 - local shorthand
        run.metrics.update(load_ms=ms(loaded), page_ms=ms(arrivals.page),
                           first_script_ms=ms(times[0]), last_script_ms=ms(times[-1]))


def median(runs: list[Run], key: str) -> float | None:
    values = [r.metrics[key] for r in runs if r.ok and not r.warmup and key in r.metrics]
    return statistics.median(values) if values else None


def main() -> int:
    ap = argparse.ArgumentParser(description="Start-up to the login page loaded with its eight "
                                             "script files, with the script route and without.")
    ap.add_argument("--program", required=True, help="tessarin-bench, in the build tree")
    ap.add_argument("--runs", type=int, default=9, help="measured runs each (default %(default)s)")
    ap.add_argument("--warmup", type=int, default=1, help="unmeasured rounds (default %(default)s)")
    ap.add_argument("--json", metavar="FILE", help="also write every run's figures to FILE")
    ap.add_argument("--verbose", action="store_true", help="show each contestant's output")
    args = ap.parse_args()

    program = Path(args.program).resolve()
    if not program.is_file():
        ap.error(f"{program} is not there")
    isolated = private_network()
    if not isolated:
        print("note: could not get a network namespace of our own; sharing the machine's",
              file=sys.stderr)
    processes.become_subreaper()
    # The same bytes outside the build tree look for the extension where an installed program
    # has it, find nothing and go without.
    outside = Path(tempfile.mkdtemp(prefix="tessarin-bench-noroute-"))
    SHADER_CACHE.append(Path(tempfile.mkdtemp(prefix="tessarin-bench-shaders-")))
    copy = outside / "bin" / program.name
    copy.parent.mkdir()
    shutil.copy2(program, copy)
    contestants = [Contestant("route", "with the route", lambda _p: [str(program)], True),
                   Contestant("plain", "without (no extension)", lambda _p: [str(copy)], True)]
    beacons = Beacons()
    site = ScriptSite(beacons)
    xvfb = Xvfb()
    KEEP_CHILDREN.add(xvfb.pid)
    scenario = RouteScenario(site)
    runs: dict[str, list[Run]] = {c.key: [] for c in contestants}
    print(f"Script route at start-up: {SCRIPTS} script files of {SCRIPT_BYTES // 1024} KB, "
          f"{args.runs} runs each (+{args.warmup} warm-up), display {xvfb.display}"
          f"{' (private network)' if isolated else ''}")
    try:
        for rnd in range(args.warmup + args.runs):
            warm = rnd < args.warmup
            order = contestants if rnd % 2 == 0 else contestants[::-1]
            for c in order:
                site.reset()
                run = Run(contestant=c.key, round=rnd - args.warmup + 1, warmup=warm)
                run_once(c, scenario, run, xvfb.display, beacons, args.verbose)
                runs[c.key].append(run)
                label = "warm-up" if warm else f"round {run.round}/{args.runs}"
                if run.ok:
                    m = run.metrics
                    print(f"  {label:<12} {c.label:<24} loaded {m['load_ms']:6.0f} ms   page asked "
                          f"{m['page_ms']:6.0f}   scripts asked {m['first_script_ms']:6.0f} .. "
                          f"{m['last_script_ms']:6.0f} ms", flush=True)
                else:
                    print(f"  {label:<12} {c.label:<24} FAILED: {run.error}", flush=True)
    finally:
        site.close()
        xvfb.close()
        shutil.rmtree(outside, ignore_errors=True)
        for folder in SHADER_CACHE:
            shutil.rmtree(folder, ignore_errors=True)

    print()
    keys = ("load_ms", "page_ms", "first_script_ms", "last_script_ms")
    print(f"{'medians (ms from start)':<26}" + "".join(f"{k:>17}" for k in keys) + "   runs")
    for c in contestants:
        ok = sum(1 for r in runs[c.key] if r.ok and not r.warmup)
        cells = "".join(f"{median(runs[c.key], k) or float('nan'):17.0f}" for k in keys)
        print(f"{c.label:<26}{cells}   {ok}/{args.runs}")
    with_route, without = median(runs["route"], "load_ms"), median(runs["plain"], "load_ms")
    ratio = with_route / without if with_route and without else None
    # Each round's pair, taken one right after the other, sees the same machine: the median of
    # their ratios is less at the mercy of what else the machine was doing.
    pairs = [a.metrics["load_ms"] / b.metrics["load_ms"]
             for a, b in zip(runs["route"], runs["plain"]) if a.ok and b.ok and not a.warmup]
    paired = statistics.median(pairs) if pairs else None
    # From the page's request to its load event: where the route can cost anything at all.
    spans = {key: statistics.median(r.metrics["load_ms"] - r.metrics["page_ms"]
                                    for r in value if r.ok and not r.warmup) for key, value in
             runs.items() if any(r.ok and not r.warmup for r in value)}
    if ratio is not None:
        verdict = "met" if ratio <= TARGET else "MISSED"
        print(f"\nlogin page loaded, with the route / without: {ratio:.3f}x "
              f"(target <= {TARGET:.2f}x) {verdict}")
    if paired is not None:
        print(f"median of each round's ratio: {paired:.3f}x")
    if len(spans) == 2:
        print(f"page asked -> loaded: {spans['route']:.0f} ms with the route, "
              f"{spans['plain']:.0f} ms without ({spans['route'] - spans['plain']:+.0f} ms)")
    if args.json:
        Path(args.json).write_text(json.dumps({
            "scripts": SCRIPTS, "script_bytes": SCRIPT_BYTES, "ratio": ratio,
            "paired_ratio": paired, "page_to_load_ms": spans,
            "runs": {key: [{"round": r.round, "warmup": r.warmup, "ok": r.ok, "error": r.error,
                            **r.metrics} for r in value] for key, value in runs.items()},
        }, indent=2) + "\n")
    failed = [c.label for c in contestants if not any(r.ok and not r.warmup for r in runs[c.key])]
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
