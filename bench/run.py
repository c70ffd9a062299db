#!/usr/bin/python3
"""Start-up and hand-off benchmark for the Tessarin client.

Scenario "startup" (the default): three contestants open the same login page, served from
this machine:

  program       the Tessarin client built for the benchmark channel (started with no arguments)
  floor         the least a program on the same engine can do (one GTK window, one web view)
  full browser  Chromium in app mode, the way a player would open the page without us

Each contestant is started N times from a clean state (fresh HOME and XDG folders, so no
cache or profile is warm), interleaved across rounds.  For every run we record

  * the time from just before the process is started to the moment the page's load event
    fires (the page calls back to our server; the callback is added to every HTML page we
    serve, so the page loads the same way in every contestant), and
  * the memory the whole process tree uses once the page is up: the sum of Pss over the
    process and all its descendants (web, network and sandbox helpers, renderers, zygotes),
    and for reference its footprint (its resident pages, each counted once).

Both also read the screen: in "startup" when each contestant's first window is on screen
(the program's with its art painted), and take CPU figures over fixed intervals: the idle login
page, and the game window shown and then hidden to the tray.  The program's stripped binary is
weighed too.

Scenario "handoff": the program is served a login page that, once loaded, tells our server
and at once follows a link to the program's hand-off address, "client://loadgame|GAME"; we
record how long it takes from that moment until the game page is requested, and the memory the
program uses once the game page is up, against the floor and the full browser opening the game
page directly.

Scenario "warm": every contestant starts twice on one profile, the second time with a warm
cache: the program hands off to a game page with six cacheable script files, the floor opens it
directly (and once more, taking the program's road through a login page); we record which of
the files the second start fetched again, and its times to the game page's load event.

Scenario "wrappers": a page calls the decoding functions that the program may wrap (atob,
String.fromCharCode, decodeURIComponent, unescape, TextDecoder's decode) in a tight loop and
reports the time per call: in the program's launcher page, in its game window after the
hand-off, and in the floor.  "all" runs every scenario.

With --compare REF the client is also built from the commit REF and both clients are measured
side by side, interleaved, in the same run: every figure for both and their ratio.

The bench runs in a network namespace of its own when it can, so that nothing else on the
machine can reach its server (the port is fixed: the program has the address compiled in).

Only the standard library is used, with the X server, web server and process handling of
tools/testkit.  Run it directly or through the `bench` build target.  The parts:

  bench_site.py   the page server and whose its requests are
  contestants.py  starting a contestant from a clean state, and ending everything it started
  scenarios.py    what is measured during a run
  accounting.py   the memory and CPU figures of a contestant's process tree
  report.py       medians, ratios, targets and the tables
  xscreen.py, window_watch.py, art.py   reading windows and pixels back from the X server
  tray.py         a notification area for the program to hide its game window to
  binary.py       the stripped binary's size
  compare.py      building the client from another commit (--compare)
"""

from __future__ import annotations

import argparse
import ctypes
import fcntl
import json
import shutil
import signal
import socket
import struct
import sys
import tempfile
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "tools"))
from testkit import processes  # noqa: E402 - found through the line above
from testkit.xserver import Xvfb  # noqa: E402

import report  # noqa: E402
from binary import stripped_size  # noqa: E402
from bench_site import HOST, PAGE_URL, PORT, SITE, Beacons, start_site_server  # noqa: E402
from compare import RefBuild  # noqa: E402
from contestants import (INVOCATION, KEEP_CHILDREN, RUN_TAG_VAR, SHADER_CACHE,  # noqa: E402
                         Contestant, Run, make_contestants, run_once)
from scenarios import (CPU_INTERVAL_S, CPU_RUNS, CPU_SETTLE_S, SCENARIOS, SETTLE_S,  # noqa: E402
                       Scenario)
from tray import Tray  # noqa: E402
from xscreen import Screen  # noqa: E402


def private_network() -> bool:
    """Move this process into a network namespace of its own with just a loopback device, so
    that nothing else on the machine can reach our server or hold its port, and contestants
    cannot reach anything but it. Needs root; False if it cannot be done."""
    CLONE_NEWNET = 0x40000000
    SIOCGIFFLAGS, SIOCSIFFLAGS, IFF_UP = 0x8913, 0x8914, 0x1
    try:
        if ctypes.CDLL(None, use_errno=True).unshare(CLONE_NEWNET) != 0:
            return False
        with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as s:
            ifreq = fcntl.ioctl(s, SIOCGIFFLAGS, struct.pack("16sh22x", b"lo", 0))
            flags = struct.unpack("16sh22x", ifreq)[1]
            fcntl.ioctl(s, SIOCSIFFLAGS, struct.pack("16sh22x", b"lo", flags | IFF_UP))
    except (OSError, AttributeError):
        return False
    return True


def run_scenario(scenario: Scenario, contestants: list[Contestant], args: argparse.Namespace,
                 runs_wanted: int, display: str, beacons: Beacons, isolated: bool,
                 screen: Screen) -> dict[str, list[Run]]:
    runs: dict[str, list[Run]] = {c.key: [] for c in contestants}
    total_rounds = args.warmup + runs_wanted
    width = max(13, *(len(c.label) for c in contestants))
    print(f"Tessarin benchmark: {scenario.name}, {runs_wanted} runs per contestant "
          f"(+{args.warmup} warm-up), display {display}, {scenario.addresses()}"
          f"{' (private network)' if isolated else ''}")
    for rnd in range(total_rounds):
        warm = rnd < args.warmup
        # Rotate the order every round so no contestant always goes first.
        order = contestants[rnd % len(contestants):] + contestants[:rnd % len(contestants)]
        for c in order:
            run = Run(contestant=c.key, round=rnd - args.warmup + 1, warmup=warm)
            run_once(c, scenario, run, display, beacons, args.verbose, screen)
            runs[c.key].append(run)
            label = "warm-up" if warm else f"round {run.round}/{runs_wanted}"
            if run.ok:
                print(f"  {label:<12} {c.label:<{width}} {scenario.line(run)}", flush=True)
            else:
                print(f"  {label:<12} {c.label:<{width}} FAILED: {run.error}", flush=True)
            if args.verbose and run.requests:
                print("    requests (ms from start): "
                      + ", ".join(f"{ms:,.1f} {what}" for ms, what in run.requests), file=sys.stderr)
            if args.verbose and run.windows:
                print(f"    windows shown: {run.windows}", file=sys.stderr)
    return runs


def main() -> int:
    ap = argparse.ArgumentParser(description="Start-up time and memory of the Tessarin client, and "
                                             "its hand-off from login page to game, against a "
                                             "minimal WebKitGTK program and a full browser.")
    ap.add_argument("--program", help="the client built for the benchmark channel (opens the page by itself)")
    ap.add_argument("--floor", help="the minimal WebKitGTK program (tessarin-bench-floor)")
    ap.add_argument("--browser", default="/usr/bin/chromium",
                    help="full browser run in app mode (default %(default)s); 'none' to leave it out")
    ap.add_argument("--runs", type=int, default=None,
                    help="measured runs per contestant (default: " + ", ".join(
                        f"{c.default_runs} for {c.name}" for c in SCENARIOS.values()) + ")")
    ap.add_argument("--warmup", type=int, default=1,
                    help="unmeasured rounds first, so the first contestant does not pay for a cold "
                         "disk cache (default %(default)s)")
    ap.add_argument("--settle", type=float, default=SETTLE_S, metavar="SECONDS",
                    help="wait this long after the page loaded before taking memory (default %(default)s)")
    ap.add_argument("--cpu-interval", type=float, default=CPU_INTERVAL_S, metavar="SECONDS",
                    help="length of each CPU interval (idle login page, game shown, game hidden; "
                         "default %(default)s; 0 leaves the CPU figures out)")
    ap.add_argument("--cpu-settle", type=float, default=CPU_SETTLE_S, metavar="SECONDS",
                    help="from the page's load event to the first CPU interval (default %(default)s)")
    ap.add_argument("--cpu-runs", type=int, default=CPU_RUNS, metavar="N",
                    help="take the CPU figures in the first N measured rounds (default %(default)s)")
    ap.add_argument("--floor-steps", action="store_true",
                    help="in the start-up scenario, also run the floor with the engine steps the "
                         "client takes by design: a sandboxed web process and a blank page first")
    ap.add_argument("--compare", metavar="REF",
                    help="also build the client from the commit REF (in a git worktree under /tmp) "
                         "and measure both side by side")
    ap.add_argument("--keep-ref", action="store_true",
                    help="keep REF's worktree and build for the next --compare of that commit")
    ap.add_argument("--jobs", type=int, default=2, help="build jobs for --compare (default %(default)s)")
    ap.add_argument("--cold-shaders", action="store_true",
                    help="give every run an empty GL shader cache too, instead of one that all "
                         "runs share (warmed by the warm-up round)")
    ap.add_argument("--display", help="use this X display instead of starting Xvfb")
    ap.add_argument("--shared-network", action="store_true",
                    help="stay in the machine's network namespace instead of a private one")
    ap.add_argument("--port-wait", type=float, default=60, metavar="SECONDS",
                    help=f"wait this long for {HOST}:{PORT} to be free (default %(default)s)")
    ap.add_argument("--scenario", choices=sorted(SCENARIOS) + ["all"], default="startup",
                    help="what to measure (default %(default)s; 'all' runs every scenario in turn)")
    ap.add_argument("--json", metavar="FILE", help="also write the figures to FILE")
    ap.add_argument("--verbose", action="store_true", help="show each contestant's output")
    args = ap.parse_args()

    if args.browser and args.browser != "none" and not shutil.which(args.browser):
        # The full browser is only a reference: without one the bench measures the rest.
        print(f"note: {args.browser} is not installed; the full browser is left out",
              file=sys.stderr)
        args.browser = "none"
    if not (args.program or args.floor or (args.browser and args.browser != "none")):
        ap.error("nothing to measure: give --program and/or --floor")
    if (args.runs is not None and args.runs < 1) or args.warmup < 0 or args.settle < 0:
        ap.error("--runs must be at least 1, --warmup and --settle not negative")
    if args.cpu_interval < 0 or args.cpu_settle < 0 or args.cpu_runs < 0:
        ap.error("--cpu-interval, --cpu-settle and --cpu-runs must not be negative")
    if args.compare and not args.program:
        ap.error("--compare needs --program")
    if not (SITE / "login.html").is_file():
        print(f"error: {SITE}/login.html is missing", file=sys.stderr)
        return 2
    names = list(SCENARIOS) if args.scenario == "all" else [args.scenario]
    try:
        scenarios = [SCENARIOS[n](args) for n in names]
    except OSError as e:
        print(f"error: {e.filename}: {e.strerror}", file=sys.stderr)
        return 2

    ref_build = None
    if args.compare:
        try:
            ref_build = RefBuild(args.compare, args.jobs, args.keep_ref)
        except RuntimeError as e:
            print(f"error: {e}", file=sys.stderr)
            return 2
        args.ref_program, args.ref_label = str(ref_build.binary), ref_build.label
    if not args.cold_shaders:
        SHADER_CACHE.append(Path(tempfile.mkdtemp(prefix="tessarin-bench-shaders-")))
    try:
        return measure(args, scenarios, ref_build)
    finally:
        if ref_build:
            ref_build.close()
        for folder in SHADER_CACHE:
            shutil.rmtree(folder, ignore_errors=True)


def measure(args: argparse.Namespace, scenarios: list[Scenario], ref_build: RefBuild | None) -> int:
    isolated = False if args.shared_network else private_network()
    if not args.shared_network and not isolated:
        print("note: could not get a network namespace of our own; sharing the machine's",
              file=sys.stderr)
    processes.become_subreaper()
    beacons = Beacons()
    # The port is fixed (the program has the address compiled in); something else on the
    # machine, a test run for instance, may be holding it for a while.
    deadline = time.monotonic() + args.port_wait
    while True:
        try:
            server = start_site_server(beacons)
            break
        except OSError as e:
            if time.monotonic() >= deadline:
                print(f"error: cannot serve {HOST}:{PORT}: {e.strerror}", file=sys.stderr)
                return 2
            time.sleep(0.5)
    xvfb = screen = None
    results: list[tuple[Scenario, list[Contestant], int, dict[str, list[Run]]]] = []
    try:
        if args.display:
            display = args.display
        else:
            xvfb = Xvfb()
            display = xvfb.display
            KEEP_CHILDREN.add(xvfb.pid)
        screen = Screen(display)
        for i, scenario in enumerate(scenarios):
            if i:
                print()
            contestants = make_contestants(args, scenario.reference_url, scenario.reference_geometry,
                                           floor_steps=args.floor_steps and scenario.name == "startup")
            contestants += scenario.more_contestants(args)
            runs_wanted = args.runs if args.runs is not None else scenario.default_runs
            tray = None
            if scenario.needs_tray and args.program and args.cpu_interval > 0:
                tray = Tray(display, screen)
                KEEP_CHILDREN.add(tray.pid)
            try:
                runs = run_scenario(scenario, contestants, args, runs_wanted, display, beacons,
                                    isolated, screen)
            finally:
                if tray:
                    tray.close()
                    KEEP_CHILDREN.discard(tray.pid)
            results.append((scenario, contestants, runs_wanted, runs))
    except KeyboardInterrupt:
        print("\ninterrupted", file=sys.stderr)
        return 130
    except RuntimeError as e:
        print(f"error: {e}", file=sys.stderr)
        return 2
    finally:
        server.close()
        if screen is not None:
            screen.close()
        if xvfb is not None:
            xvfb.close()

    docs = []
    failed = []
    programs = [key for key, wanted in (("program", args.program), ("ref", ref_build)) if wanted]
    for scenario, contestants, runs_wanted, runs in results:
        summary = {c.key: scenario.summarise(runs[c.key]) for c in contestants}
        figures = {key: scenario.figures(summary, key) for key in programs}
        scenario.report(contestants, summary, figures.get("program", []), runs_wanted)
        if ref_build:
            report.print_comparison(scenario.name, ref_build.label, figures["program"], figures["ref"])
        failed += [f"{c.label} ({scenario.name})" if len(results) > 1 else c.label
                   for c in contestants if summary[c.key]["ok"] == 0]
        docs.append({
            "scenario": scenario.name,
            "page": PAGE_URL,
            **({"game_page": scenario.reference_url, "reference_page": scenario.reference_url}
               if scenario.reference_url != PAGE_URL else {}),
            "runs_per_contestant": runs_wanted,
            "warmup_rounds": args.warmup,
            "settle_s": args.settle,
            "contestants": {
                c.key: {"label": c.label, "command": c.argv(Path("<profile>")), "summary": summary[c.key],
                        "runs": [{"round": r.round, "warmup": r.warmup, "ok": r.ok, "error": r.error,
                                  **r.metrics, "process_names": r.process_names,
                                  **({"requests": r.requests} if r.requests else {}),
                                  **({"process_pss_kb": r.process_pss_kb} if r.process_pss_kb else {}),
                                  **({"windows": r.windows} if r.windows else {})}
                                 for r in runs[c.key]]}
                for c in contestants},
            "targets": report.as_json(figures.get("program", [])),
            **({"compare": {"ref": args.compare, "commit": ref_build.commit,
                            "targets": report.as_json(figures["ref"])}} if ref_build else {}),
        })

    binaries = {"program": Path(args.program)} if args.program else {}
    if ref_build:
        binaries["ref"] = ref_build.binary
    sizes = {key: stripped_size(path) for key, path in binaries.items()}
    binary_figures = {key: report.binary_figures(size) for key, size in sizes.items()}
    if "program" in binary_figures:
        report.print_figures("The program's binary", binary_figures["program"])
        if ref_build:
            report.print_comparison("binary", ref_build.label, binary_figures["program"],
                                    binary_figures["ref"])

    if args.json:
        doc = docs[0] if len(docs) == 1 else {"scenarios": docs}
        if sizes:
            doc["stripped_binary_bytes"] = sizes
        Path(args.json).write_text(json.dumps(doc, indent=2) + "\n")

    leftovers = processes.tagged(f"{RUN_TAG_VAR}={INVOCATION}.".encode(), prefix=True)
    if leftovers:
        print(f"\nwarning: processes of finished runs are still alive: {sorted(leftovers)}", file=sys.stderr)
        processes.signal_all(leftovers, signal.SIGKILL)

    if failed:
        print(f"\nerror: could not measure {', '.join(failed)}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
