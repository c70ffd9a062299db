#!/usr/bin/python3
"""A soak: the demo's game page (demo-site/game.html, a canvas animation) runs in the game window
for half an hour, hidden to the tray with F9 at every full minute and shown again half a minute
later, while the memory of the program's whole process tree (PSS) is sampled. After the first
two minutes it must not grow by more than 5 %.

    /usr/bin/python3 bench/soak.py [--minutes 30] [--program PATH] [--json FILE]

The program is the end-to-end tests' channel 67 build (its login page is 127.0.0.1:18765/
login.html), by default the one in build/release: this script serves that login page (the
e2e partner site's, tools/testkit/partner_site.py), which hands over to the demo's game page at
once, and the rest of demo-site/. The tray is a StatusNotifierItem host on a private session bus
(tools/testkit/tray_host.py). The script moves into a network namespace of its own first (as
root).

Growth compares medians of whole minutes, each half shown and half hidden: the three minutes after
the first two against the last three (the largest single sample after the second minute is
reported too). It is judged on the anonymous (and shared-memory) part of the PSS, what the
program and its engine allocate: the file-backed part is the program's share of the libraries it
maps, and that share grows and shrinks as other programs that map the same libraries (another
WebKit program, say) come and go, which on a shared machine swings the whole PSS by a fifth or
more. Both figures are printed, with every sample per process in --json. Exits non-zero when
growth is over the limit.
"""

from __future__ import annotations

import argparse
import json
import statistics
import sys
import time
from pathlib import Path

REPO = Path(__file__).resolve().parent.parent
sys.path.insert(0, str(REPO / "tools"))

from run import private_network  # noqa: E402 - the bench's own
from testkit import memory, partner_site, processes  # noqa: E402 - found through the line above
from testkit.display import XServer  # noqa: E402
from testkit.program_run import Profile, Program, e2e_program, own_the_runs  # noqa: E402
from testkit.timing import START_TIMEOUT, wait_until  # noqa: E402
from testkit.tray_host import SessionBus, Watcher  # noqa: E402
from testkit.web_server import RecordingServer, Response, content_type, file_under  # noqa: E402

WARM_UP_S = 120.0
# The minutes whose median is compared: the first ones after the warm-up, and the last ones.
WINDOW_S = 180.0
GROWTH_LIMIT = 0.05
GAME_ROUTE = "/game.html"


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--minutes", type=float, default=30.0)
    parser.add_argument("--sample", type=float, default=5.0, help="seconds between samples")
    parser.add_argument("--program", type=Path, default=e2e_program(67))
    parser.add_argument("--json", type=Path, help="write every sample here")
    parser.add_argument("--shared-network", action="store_true",
                        help="stay in the machine's network namespace")
    args = parser.parse_args()
    if not args.program.is_file():
        parser.error(f"no program at {args.program}: cmake --build --preset release")
    if args.minutes * 60 < WARM_UP_S + 2 * WINDOW_S:
        parser.error("the soak needs at least eight minutes")
    if not args.shared_network and not private_network():
        print("soak: could not get a network namespace of our own (needs root); "
              "pass --shared-network to run in the machine's", file=sys.stderr)
        return 2

    own_the_runs()
    game = f"{partner_site.SITE}{GAME_ROUTE}?user=soak&server=7"
    hand_off = ("addEventListener('load', function () { var a = document.createElement('a');"
                f" a.href = 'client://loadgame|{game}'; document.body.appendChild(a); a.click(); }});")

    def serve(request):
        # The e2e site's login page, handing over at once (without its reports, which the hand-off
        # would cut short); the demo's pages for the rest.
        if request.route == "/login.html":
            file = file_under(partner_site.SITE_DIR, request.route)
        else:
            file = file_under(REPO / "demo-site", request.route)
        if request.method == "POST" or not file:
            return Response(204 if request.method == "POST" else 404)
        body = file.read_bytes().replace(b"<!--scenario-->",
                                         b"<script>" + hand_off.encode() + b"</script>")
        return Response(200, body, content_type(file))

    profile = Profile.fresh()
    site = RecordingServer(partner_site.HOST, partner_site.PORT, serve)
    xserver = XServer()
    bus = SessionBus(profile.root / "runtime")
    watcher = Watcher(bus)
    program = None
    samples: list[dict] = []
    try:
        program = Program.start(args.program.resolve(), profile, xserver,
                                        profile.root / "program.log")
        if not site.wait_request(lambda r: r.route == GAME_ROUTE, START_TIMEOUT):
            print(f"soak: the game page was never asked for:\n{program.output()}", file=sys.stderr)
            return 1
        window = wait_until(lambda: xserver.find_windows("^Tessarin"), 10, 0.1)
        if not window:
            print("soak: no game window", file=sys.stderr)
            return 1
        window = window[0]
        geometry = wait_until(
            lambda: (g := xserver.geometry(window))["width"] > 1000 and g, 10, 0.1)
        inside = (geometry["x"] + geometry["width"] // 2, geometry["y"] + geometry["height"] // 2)
        print(f"soak: {args.minutes:g} minutes of {GAME_ROUTE}, hidden with F9 at every minute, "
              f"shown again at the half; PSS of the process tree every {args.sample:g} s",
              flush=True)

        began = time.monotonic()
        end = began + args.minutes * 60
        shown = True
        hides = shows = 0
        next_sample = began
        while time.monotonic() < end:
            now = time.monotonic() - began
            minute, second = divmod(now, 60)
            if program.proc.poll() is not None:
                print(f"soak: the program ended after {now:.0f} s:\n{program.output()}",
                      file=sys.stderr)
                return 1
            if shown and minute >= 1 and second < 30:
                xserver.click(*inside)
                xserver.key("F9")
                item = watcher.wait_item()
                shown = not (item and wait_until(
                    lambda: not xserver.geometry(window)["mapped"], 10, 0.1))
                hides += not shown
            elif not shown and second >= 30:
                item = watcher.wait_item()
                if item:
                    watcher.activate(item)
                shown = bool(wait_until(lambda: xserver.geometry(window)["mapped"], 10, 0.1))
                shows += shown
            if time.monotonic() >= next_sample:
                tree = program.tree()
                figures = memory.smaps_kb(tree)
                # Which process holds it: the program, its web process, the network process.
                by_process = {}
                for pid in sorted(tree):
                    own = memory.smaps_kb({pid})
                    by_process[f"{pid}:{processes.command_name(pid)}"] = {
                        "pss_kb": own["Pss"], "anon_kb": own["Pss_Anon"] + own["Pss_Shmem"]}
                samples.append({"t": round(now, 1), "shown": shown, "pss_kb": figures["Pss"],
                                "anon_kb": figures["Pss_Anon"] + figures["Pss_Shmem"],
                                "processes": len(tree), "cpu_ms": round(memory.cpu_ms(tree)),
                                "by_process": by_process})
                next_sample += args.sample
                if len(samples) % round(60 / args.sample) == 0:
                    print(f"  {now / 60:5.1f} min  PSS {figures['Pss'] / 1024:7.1f} MiB  "
                          f"{len(tree)} processes  {'shown' if shown else 'hidden'}", flush=True)
            time.sleep(0.5)
    finally:
        if program:
            program.stop()
        watcher.close()
        bus.close()
        xserver.close()
        site.close()
        profile.remove()

    total_s = args.minutes * 60

    def growth_of(key: str) -> tuple[float, float, float, float]:
        """Median of minutes 2-5, median of the last three, growth, largest sample's growth."""
        first = [s[key] for s in samples if WARM_UP_S <= s["t"] < WARM_UP_S + WINDOW_S]
        last = [s[key] for s in samples if s["t"] >= total_s - WINDOW_S]
        after = [s[key] for s in samples if s["t"] >= WARM_UP_S]
        base, final = statistics.median(first), statistics.median(last)
        return base, final, (final - base) / base, (max(after) - base) / base

    if not any(s["t"] >= total_s - WINDOW_S for s in samples):
        print("soak: too few samples", file=sys.stderr)
        return 1
    result = {"minutes": args.minutes, "hides": hides, "shows": shows, "limit": GROWTH_LIMIT}
    print(f"soak: {hides} hides, {shows} shows, {len(samples)} samples")
    for key, what in (("pss_kb", "PSS"), ("anon_kb", "PSS of anonymous and shared memory")):
        base, final, growth, peak = growth_of(key)
        result[key] = {"minutes_2_to_5": base, "last_3_minutes": final, "growth": growth,
                       "largest_sample_growth": peak}
        print(f"  {what}: median {base / 1024:.1f} MiB in minutes 2-5, {final / 1024:.1f} MiB "
              f"in the last three: {growth:+.1%} (largest sample {peak:+.1%})")
    result["samples"] = samples
    growth = result["anon_kb"]["growth"]
    print(f"  growth of what the program allocates: {growth:+.1%} (limit {GROWTH_LIMIT:+.0%})")
    if args.json:
        args.json.write_text(json.dumps(result, indent=1))
    return 0 if growth <= GROWTH_LIMIT else 1


if __name__ == "__main__":
    sys.exit(main())
