"""The contestants and their runs: how each is started from a clean state, what a run
records, and how everything it started is ended afterwards."""

from __future__ import annotations

import argparse
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time
import uuid
from dataclasses import dataclass, field
from pathlib import Path
from typing import Callable, Protocol

from bench_site import Beacons, connection_owner
from testkit import processes
from xscreen import Screen

# Every process a contestant starts inherits this variable; it lets us find helpers that
# detached from the tree (double forks, daemons) when measuring and when cleaning up.
RUN_TAG_VAR = "TESSARIN_BENCH_RUN"
INVOCATION = uuid.uuid4().hex[:12]

TERM_GRACE_S = 5.0

# Our own long-lived children (the X server), which the orphan reaper must leave alone.
KEEP_CHILDREN: set[int] = set()

# The GL shader cache every run shares (run.py sets it; None: each run's own, empty). Without a
# GPU, Mesa's software renderer compiles the engine's shaders on first use, for many seconds on
# a busy machine, and the page shows only once they are ready. A player's machine has them in
# its cache from the first program that drew with GL; an empty cache in every run measured that
# compilation instead of the program.
SHADER_CACHE: list[Path] = []


class RunFailed(Exception):
    pass


@dataclass
class Contestant:
    key: str          # "program", "ref" (the program built from another commit), "floor", "browser"
    label: str
    argv_for: Callable[[Path], list[str]]  # profile folder -> command line
    is_program: bool = False  # ours: it opens its own login page, hands off and hides to the tray

    def argv(self, profile: Path) -> list[str]:
        return self.argv_for(profile)


@dataclass
class Run:
    contestant: str
    round: int
    warmup: bool
    ok: bool = False
    error: str | None = None
    metrics: dict[str, float] = field(default_factory=dict)
    process_names: list[str] = field(default_factory=list)
    # Requests the contestant made, as (ms from its start, what), when the scenario keeps them.
    requests: list[tuple[float, str]] = field(default_factory=list)
    # (process name, its PSS in kB), when the scenario takes them.
    process_pss_kb: list[tuple[str, int]] = field(default_factory=list)
    windows: str = ""  # the contestant's windows that are shown, when the scenario looks


@dataclass
class Session:
    """What one run of a contestant gets: its process, environment and the page callbacks."""
    proc: subprocess.Popen[bytes]
    started: float
    tag: bytes
    beacons: Beacons
    contestant: str = "program"
    display: str = ""
    is_program: bool = True
    screen: Screen | None = None
    # Ends the contestant the way a user's session ends it and starts it again on the same
    # profile, serving `pages` (see Scenario.pages) this time; set by run_once.
    start_again: Callable[[dict[str, bytes]], None] | None = None


def end_normally(proc: subprocess.Popen[bytes], tag: bytes, timeout_s: float = 10.0) -> int:
    """SIGTERM to the contestant's own process alone, as a desktop ends a program when the
    session ends, and wait for its whole tree to be gone: the program and the full browser end
    as they do when closed, writing out what they keep; the engine's helpers quit once their
    program is gone. What is still there after `timeout_s` is ended as terminate_tree ends it.
    Returns the number of processes that had to be killed."""
    try:
        os.kill(proc.pid, signal.SIGTERM)
    except ProcessLookupError:
        pass
    deadline = time.monotonic() + timeout_s
    seen: set[int] = set()
    while time.monotonic() < deadline:
        proc.poll()
        processes.reap(seen)
        tree = processes.run_tree(proc.pid, tag)
        if not tree:
            proc.wait()
            processes.reap_orphans(KEEP_CHILDREN)
            return 0
        seen.update(tree)
        time.sleep(0.05)
    return terminate_tree(proc, tag)


def terminate_tree(proc: subprocess.Popen[bytes], tag: bytes) -> int:
    """SIGTERM the contestant's whole tree, then SIGKILL what is left.  Returns the number of
    processes that had to be killed."""
    seen: set[int] = set()

    def live() -> set[int]:
        proc.poll()
        processes.reap(seen)
        tree = processes.run_tree(proc.pid, tag)
        seen.update(tree)
        return tree

    ending = processes.end(live, grace=TERM_GRACE_S)
    if ending.survivors:
        raise RuntimeError(f"processes survive SIGKILL: {sorted(ending.survivors)}")
    proc.wait()
    processes.reap(seen)
    processes.reap_orphans(KEEP_CHILDREN)
    return ending.killed


# The floor taking the client's engine steps (--floor-steps).
FLOOR_STEPS = "floor-steps"
# The floor taking the client's road to the game: a login page, then a link (the warm start).
FLOOR_LOGIN = "floor-login"

# Where the launcher puts itself, and its size; the game window's restored size and place on
# the bench's 1920x1080 screen (80 % of the work area, centred).
LAUNCHER_GEOMETRY = (1134, 691, 360, 125)
GAME_GEOMETRY = (1536, 864, 192, 108)


def make_contestants(args: argparse.Namespace, url: str,
                     geometry: tuple[int, int, int, int] = LAUNCHER_GEOMETRY,
                     floor_steps: bool = False) -> list[Contestant]:
    """The contestants; the floor and the full browser open `url` in a window of `geometry`
    (width, height, left, top), the program its own page. With --compare the program built from
    the other commit comes right after the program. With `floor_steps` the floor runs a second
    time taking the engine steps the client takes by design: its web process in the engine's
    sandbox, and a blank page before the page."""
    contestants: list[Contestant] = []
    if args.program:
        program = str(Path(args.program).resolve())
        contestants.append(Contestant("program", "program", lambda _p: [program], is_program=True))
    if getattr(args, "ref_program", None):
        ref = str(Path(args.ref_program).resolve())
        contestants.append(Contestant("ref", args.ref_label, lambda _p: [ref], is_program=True))
    width, height, left, top = geometry
    if args.floor:
        floor = str(Path(args.floor).resolve())
        contestants.append(Contestant("floor", "floor", lambda _p: [
            floor, url, str(width), str(height), str(left), str(top)]))
        if floor_steps:
            contestants.append(Contestant(FLOOR_STEPS, "floor, sandbox, blank page", lambda _p: [
                floor, "--sandbox", "--blank-first", url, str(width), str(height), str(left),
                str(top)]))
    if args.browser and args.browser != "none":
        browser = args.browser
        contestants.append(Contestant("browser", "full browser", lambda p: [
            browser, f"--app={url}", "--no-sandbox", f"--user-data-dir={p}", "--no-first-run",
            "--disable-background-networking", "--disable-component-update", "--disable-sync",
            "--disable-quic", "--disable-gpu", f"--window-position={left},{top}",
            f"--window-size={width},{height}"]))
    return contestants


def clean_env(display: str, home: Path, tag: str) -> dict[str, str]:
    env = {k: v for k, v in os.environ.items()
           if k not in ("WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "SESSION_MANAGER",
                        "XDG_SESSION_TYPE")}
    dirs = {"HOME": home / "home", "XDG_DATA_HOME": home / "data", "XDG_CACHE_HOME": home / "cache",
            "XDG_CONFIG_HOME": home / "config", "XDG_STATE_HOME": home / "state",
            "XDG_RUNTIME_DIR": home / "runtime", "TMPDIR": home / "tmp"}
    for name, path in dirs.items():
        path.mkdir(mode=0o700, parents=True)
        env[name] = str(path)
    env["DISPLAY"] = display
    env[RUN_TAG_VAR] = tag
    if SHADER_CACHE:
        env["MESA_SHADER_CACHE_DIR"] = str(SHADER_CACHE[0])
    return env


class Measurement(Protocol):
    """What a run asks of the scenario it measures for (scenarios.py, or script_route.py's)."""

    # Whether the server leaves finding out whose a request is to the measurement (Beacons).
    deferred: bool

    def pages(self, contestant: Contestant) -> dict[str, bytes]:
        """Pages served in place of the site's files during the run."""

    def measure(self, session: Session, run: Run) -> None:
        """Waits for what it needs during the run and fills `run.metrics`; RunFailed ends it."""


def run_once(contestant: Contestant, scenario: Measurement, run: Run, display: str,
             beacons: Beacons, verbose: bool, screen: Screen | None = None) -> Run:
    root = Path(tempfile.mkdtemp(prefix=f"tessarin-bench-{contestant.key}-"))
    tag = f"{INVOCATION}.{uuid.uuid4().hex[:12]}"
    run_tag = f"{RUN_TAG_VAR}={tag}".encode()
    session: Session | None = None
    log = root / "output.log"
    try:
        env = clean_env(display, root, tag)
        argv = contestant.argv(root / "profile")

        def start(pages: dict[str, bytes]) -> tuple[subprocess.Popen[bytes], float]:
            pid_ready, holder = threading.Event(), {}
            with open(log, "ab") as out:
                beacons.arm(connection_owner(pid_ready, holder, run_tag), pages=pages,
                            deferred=scenario.deferred)
                started = time.monotonic()
                try:
                    proc = subprocess.Popen(argv, env=env, cwd=env["HOME"],
                                            stdin=subprocess.DEVNULL, stdout=out,
                                            stderr=subprocess.STDOUT, start_new_session=True)
                except OSError as e:
                    raise RunFailed(f"cannot start {argv[0]}: {e.strerror}") from e
                holder["pid"] = proc.pid
                pid_ready.set()
            return proc, started

        def start_again(pages: dict[str, bytes]) -> None:
            assert session is not None
            killed = end_normally(session.proc, run_tag)
            run.metrics["first_exit_code"] = float(session.proc.returncode)
            if killed:
                run.metrics["killed_at_first_exit"] = float(killed)
            session.proc, session.started = start(pages)

        proc, started = start(scenario.pages(contestant))
        session = Session(proc=proc, started=started, tag=run_tag, beacons=beacons,
                          contestant=contestant.key, display=display,
                          is_program=contestant.is_program, screen=screen,
                          start_again=start_again)
        scenario.measure(session, run)
        run.ok = True
    except RunFailed as e:
        run.error = str(e)
    finally:
        if session is not None:
            killed = terminate_tree(session.proc, run_tag)
            run.metrics["killed_at_exit"] = float(killed)
        if beacons.foreign:
            # Requests from other programs on this machine; they were served but not counted.
            run.metrics["foreign_requests"] = float(beacons.foreign)
        beacons.arm(None)
        if (run.error or verbose) and log.exists():
            tail = log.read_bytes()[-1500:].decode("utf-8", "replace").strip()
            if tail:
                print(f"    --- output of {contestant.key}, round {run.round} ---", file=sys.stderr)
                print("    " + tail.replace("\n", "\n    "), file=sys.stderr)
        shutil.rmtree(root, ignore_errors=True)
    return run
