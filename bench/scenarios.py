"""What the bench measures: a scenario waits, during one run of a contestant, for the moments
it times and then takes the memory figures; see README.md for the scenarios there are."""

from __future__ import annotations

import argparse
import os
import subprocess
import time
from pathlib import Path
from typing import Callable
from urllib.parse import parse_qs

import art
import report
from accounting import cpu_over, memory_text, take_memory
from bench_site import (BEACON_PATH, CALLS_MARK_PATH, CALLS_PATH, GAME_PATH, GAME_URL, HANDOFF_PATH,
                        HEARTBEAT_PATH, HOST, PAGE_URL, PORT, WARM_FILES, WARM_GAME_PATH,
                        WARM_GAME_URL, WARM_SCRIPTS, Arrival, holds_socket, warm_login_page)
from contestants import (FLOOR_LOGIN, GAME_GEOMETRY, LAUNCHER_GEOMETRY, Contestant, Run, RunFailed,
                         Session)
from testkit import memory, processes
from window_watch import WindowWatch

HANDOFF_PAGE = Path(__file__).resolve().parent / "handoff-login.html"
# The login page's path, which the program has compiled in (PAGE_URL).
LOGIN_PATH = "/login.html"
CALLS_PAGE = Path(__file__).resolve().parent / "wrapper-calls.html"

LOAD_TIMEOUT_S = 30.0
SETTLE_S = 1.5  # from the page's load event to taking the memory figure; see --settle
HANDOFF_TIMEOUT_S = 10.0  # from the hand-off link being followed to the game page's request
# The CPU figures: how long each interval lasts, how long after the page's load event the first
# one starts, and in how many measured rounds they are taken. The engine's web process is busy
# for a few seconds after the load event without a GPU; and a page left alone is idle only once
# the desktop's caret blink timeout (10 s by default, counted from the program's start) has
# passed: until then a focused login field repaints its caret twice a second.
CPU_INTERVAL_S = 10.0
CPU_SETTLE_S = 10.0
CPU_RUNS = 5
HIDE_TIMEOUT_S = 5.0  # from F9 to the game window being unmapped
HIDDEN_SETTLE_S = 1.0  # from the game window being unmapped to the hidden interval
# A hidden game counts as connected when its heartbeats still come at least this often.
KEEPALIVE_S = 5.0


class Scenario:
    """What a scenario may set; see StartupScenario and HandoffScenario."""

    name = ""
    default_runs = 5
    # The address the floor and the full browser are given (the program opens its login page).
    reference_url = PAGE_URL
    # The size and place of the floor's and the full browser's window (width, height, left, top).
    reference_geometry = LAUNCHER_GEOMETRY
    # Whether the server leaves finding out whose a request is to the scenario (Beacons).
    deferred = False
    # Whether it needs a notification area on the X server (tray.py).
    needs_tray = False

    def __init__(self, args: argparse.Namespace) -> None:
        self.settle_s = args.settle
        self.cpu_interval_s = args.cpu_interval
        self.cpu_settle_s = max(args.cpu_settle, args.settle)
        self.cpu_runs = args.cpu_runs

    def pages(self, contestant: Contestant) -> dict[str, bytes]:
        """Pages served in place of the site's files during the next run of `contestant`."""
        return {}

    def more_contestants(self, args: argparse.Namespace) -> list[Contestant]:
        """Contestants of this scenario's own, after the usual ones."""
        return []

    def takes_cpu(self, run: Run) -> bool:
        return self.cpu_interval_s > 0 and not run.warmup and run.round <= self.cpu_runs

    def addresses(self) -> str:
        return f"page {PAGE_URL}"


class StartupScenario(Scenario):
    """Cold start up to the login page being loaded, and the memory it then takes."""

    name = "startup"

    def describe(self, runs: int) -> str:
        return (f"Start-up to login page loaded, {runs} runs each (memory {self.settle_s:g} s after "
                f"load; idle CPU over {self.cpu_interval_s:g} s from {self.cpu_settle_s:g} s after "
                f"load, in the first {self.cpu_runs} rounds)")

    def __init__(self, args: argparse.Namespace) -> None:
        super().__init__(args)
        self._landmarks: list | None = None

    def landmarks(self) -> list:
        if self._landmarks is None:
            self._landmarks = art.landmarks()
        return self._landmarks

    def measure(self, s: Session, run: Run) -> None:
        watch = (WindowWatch(s.screen, s.started, self.landmarks() if s.is_program else None,
                             LOAD_TIMEOUT_S) if s.screen else None)
        try:
            loaded = wait_for_load(s)
            run.metrics["load_ms"] = (loaded - s.started) * 1000.0
            first = s.beacons.first_request()
            if first is not None:
                run.metrics["first_request_ms"] = (first - s.started) * 1000.0
            time.sleep(self.settle_s)
            take_memory(s, run, "after the page loaded")
            # The watch goes on while memory is taken: a page may show only after its load
            # event. It ends, painted or not, before the CPU interval, not to disturb it.
            if watch:
                watch.wait(max(0.0, loaded + self.cpu_settle_s - time.monotonic()))
        finally:
            if watch:
                watch.stop()
        if watch and watch.mapped_ms() is not None:
            run.metrics["window_mapped_ms"] = watch.mapped_ms()  # type: ignore[assignment]
        if watch and watch.painted_ms() is not None:
            run.metrics["window_ms"] = watch.painted_ms()  # type: ignore[assignment]
        elif watch:
            run.windows = f"not painted: {watch.window}"
        # In the warm-up round the wait above lets the engine finish compiling its shaders
        # into the shared cache (see contestants.SHADER_CACHE) before the measured rounds.
        if self.takes_cpu(run):
            time.sleep(max(0.0, loaded + self.cpu_settle_s - time.monotonic()))
            run.metrics["idle_cpu_pct"], _, _ = cpu_over(s, self.cpu_interval_s,
                                                         "while the login page was idle")

    def line(self, run: Run) -> str:
        m = run.metrics
        window = f"window {m['window_ms']:5.0f} ms" if "window_ms" in m else "window     —   "
        idle = f"   idle CPU {m['idle_cpu_pct']:5.2f} %" if "idle_cpu_pct" in m else ""
        return f"{window}   loaded {m['load_ms']:5.0f} ms   {memory_text(m)}{idle}"

    def summarise(self, runs: list[Run]) -> dict:
        return report.summarise_startup(runs)

    def figures(self, summary: dict, key: str) -> list[report.Figure]:
        return report.startup_figures(summary, key)

    def report(self, contestants: list[Contestant], summary: dict, figures: list[report.Figure],
               runs: int) -> None:
        report.print_startup_report(contestants, summary, figures, self.describe(runs))


class Arrivals:
    """Waiting for requests of one run, when the server defers the checks (Beacons)."""

    def __init__(self, s: Session) -> None:
        self.s = s

    def mine(self, a: Arrival) -> bool:
        if a.mine is None:
            a.mine = a.inode is not None and holds_socket(processes.run_tree(self.s.proc.pid, self.s.tag),
                                                          a.inode)
            if not a.mine:
                self.s.beacons.note_foreign()
        return a.mine

    def seen(self, want: Callable[[Arrival], bool]) -> list[Arrival]:
        return [a for a in self.s.beacons.arrivals(1 << 30, 0) if want(a)]

    def first(self, want: Callable[[Arrival], bool], deadline: float, missing: str, when: str,
              check: bool = True) -> Arrival:
        """The earliest request `want` takes, once there is one. Without `check` whose it is
        is left open (requests already found foreign excepted): nothing heavy runs while
        waiting."""
        known = 0
        while True:
            arrivals = self.s.beacons.arrivals(known, 0.05)
            known = len(arrivals)
            found = sorted((a for a in arrivals if want(a) and a.mine is not False),
                           key=lambda a: a.at)
            for a in found:
                if not check or self.mine(a):
                    return a
            if self.s.proc.poll() is not None:
                raise RunFailed(f"exited with code {self.s.proc.returncode} {when}")
            if time.monotonic() > deadline:
                raise RunFailed(missing)


def _requests_text(arrivals: list[Arrival]) -> str:
    names = [a.path + (f"?{a.query}" if a.query and a.path != BEACON_PATH else "")
             + (f" (from {a.page})" if a.path == BEACON_PATH else "") for a in arrivals]
    return ", ".join(names) if names else "none"


def _timeline(s: Session) -> list[tuple[float, str]]:
    return [(round((a.at - s.started) * 1000.0, 1), _requests_text([a]))
            for a in sorted(s.beacons.arrivals(1 << 30, 0), key=lambda a: a.at)]


def handoff_page(template: bytes, run: str, link: str) -> bytes:
    """The hand-off page (handoff-login.html) of run `run`, following `link` once loaded."""
    return template.replace(b"@RUN@", run.encode()).replace(b"@LINK@", link.encode())


def _has_run(a: Arrival, run: str) -> bool:
    return f"run={run}" in a.query.split("&")


class HandoffScenario(Scenario):
    """The hand-off from the login page to the game window: how long from the login page
    following the link to the hand-off address until the game page is requested, and the
    memory the program takes once the game page is loaded (against the floor and the full
    browser opening the game page directly)."""

    name = "handoff"
    default_runs = 15
    reference_url = GAME_URL
    reference_geometry = GAME_GEOMETRY
    deferred = True
    needs_tray = True

    def __init__(self, args: argparse.Namespace) -> None:
        super().__init__(args)
        self.page = HANDOFF_PAGE.read_bytes()
        self.serial = 0

    def addresses(self) -> str:
        return f"login page {PAGE_URL} (hand-off page), game page {GAME_URL}"

    def pages(self, contestant: Contestant) -> dict[str, bytes]:
        if not contestant.is_program:
            return {}
        # Each run hands off to an address of its own, so that a late request of an earlier
        # run could never be taken for this one's.
        self.serial += 1
        return {"/login.html": handoff_page(self.page, str(self.serial),
                                            f"client://loadgame|{GAME_URL}?run={self.serial}")}

    def describe(self, runs: int) -> str:
        return (f"Hand-off from the login page to the game page, {runs} runs each "
                f"(memory {self.settle_s:g} s after the game page loaded; CPU shown over "
                f"{self.cpu_interval_s:g} s from {self.cpu_settle_s:g} s after it loaded, then "
                f"hidden by F9 over as long, in the first {self.cpu_runs} rounds)")

    def measure(self, s: Session, run: Run) -> None:
        try:
            self._measure(s, run)
        finally:
            if not run.requests:
                run.requests = _timeline(s)

    def _measure(self, s: Session, run: Run) -> None:
        watch = Arrivals(s)
        handoff = None
        run_query = f"run={self.serial}"
        if s.is_program:
            def is_handoff(a: Arrival) -> bool:
                return a.path == HANDOFF_PATH and run_query in a.query.split("&")

            def is_game(a: Arrival) -> bool:
                return a.path == GAME_PATH and run_query in a.query.split("&")

            # No checks until the game page has been asked for: see Beacons.
            handoff = watch.first(is_handoff, s.started + LOAD_TIMEOUT_S,
                                  f"the login page did not hand off within {LOAD_TIMEOUT_S:.0f} s "
                                  f"(requests: {_requests_text(watch.seen(lambda a: True))})",
                                  "before the login page handed off", check=False)
            try:
                game = watch.first(is_game, handoff.at + HANDOFF_TIMEOUT_S, "", "", check=False)
            except RunFailed:
                exited = s.proc.poll()
                raise RunFailed(
                    (f"exited with code {exited} after the hand-off link was followed"
                     if exited is not None else
                     f"no request for {GAME_PATH} within {HANDOFF_TIMEOUT_S:.0f} s of the hand-off")
                    + f"; requests: {_requests_text(watch.seen(lambda a: True))}"
                    + f"; windows: {_windows_text(s)}") from None
            if not (watch.mine(handoff) and watch.mine(game)):
                # Someone else's requests (only when sharing the machine's network): look again.
                handoff = watch.first(is_handoff, s.started + LOAD_TIMEOUT_S,
                                      "the login page did not hand off", "before the hand-off")
                game = watch.first(lambda a: is_game(a) and a.at >= handoff.at,
                                   handoff.at + HANDOFF_TIMEOUT_S,
                                   f"no request for {GAME_PATH} after the hand-off", "after the hand-off")
            run.metrics["login_ms"] = (handoff.at - s.started) * 1000.0
            run.metrics["handoff_ms"] = (game.at - handoff.at) * 1000.0
        loaded = watch.first(lambda a: a.path == BEACON_PATH and a.page == GAME_PATH,
                             (handoff.at + HANDOFF_TIMEOUT_S + LOAD_TIMEOUT_S) if handoff
                             else s.started + LOAD_TIMEOUT_S,
                             "game page not loaded in time "
                             f"(requests: {_requests_text(watch.seen(lambda a: True))})",
                             "before the game page loaded")
        run.metrics["load_ms"] = (loaded.at - s.started) * 1000.0
        if handoff is not None:
            run.metrics["handoff_to_loaded_ms"] = (loaded.at - handoff.at) * 1000.0
        time.sleep(self.settle_s)
        run.requests = _timeline(s)
        take_memory(s, run, "after the game page loaded", each=True)
        run.windows = _windows_text(s)
        if run.warmup:
            time.sleep(max(0.0, loaded.at + self.cpu_settle_s - time.monotonic()))
        elif s.is_program and s.screen and self.takes_cpu(run):
            time.sleep(max(0.0, loaded.at + self.cpu_settle_s - time.monotonic()))
            self._tray_cpu(s, run)
            run.requests = _timeline(s)

    def _tray_cpu(self, s: Session, run: Run) -> None:
        """CPU over an interval with the game window shown, then over as long with it hidden to
        the tray by F9, and the game page's heartbeats in each."""
        assert s.screen is not None
        tree = processes.run_tree(s.proc.pid, s.tag)
        game = max((w for w in s.screen.shown() if w.pid in tree),
                   key=lambda w: w.width * w.height, default=None)
        if game is None:
            raise RunFailed(f"no window of the program shown with the game loaded; windows: "
                            f"{_windows_text(s)}")
        shown, a, b = cpu_over(s, self.cpu_interval_s, "with the game window shown")
        _xdotool(s, "mousemove", str(game.x + game.width // 2), str(game.y + game.height // 2),
                 "click", "1")
        _xdotool(s, "key", "F9")
        deadline = time.monotonic() + HIDE_TIMEOUT_S
        while any(w.window == game.window for w in s.screen.shown()):
            if time.monotonic() > deadline:
                raise RunFailed(f"F9 did not hide the game window within {HIDE_TIMEOUT_S:.0f} s "
                                f"(windows: {_windows_text(s)})")
            time.sleep(0.02)
        time.sleep(HIDDEN_SETTLE_S)
        hidden, c, d = cpu_over(s, self.cpu_interval_s, "with the game window hidden")
        tree = processes.run_tree(s.proc.pid, s.tag)
        beats = [a_.at for a_ in s.beacons.arrivals(1 << 30, 0)
                 if a_.path == HEARTBEAT_PATH and a_.inode and holds_socket(tree, a_.inode)]
        run.metrics["shown_cpu_pct"] = shown
        run.metrics["hidden_cpu_pct"] = hidden
        run.metrics["shown_heartbeats"] = float(sum(a <= t <= b for t in beats))
        run.metrics["hidden_heartbeats"] = float(sum(c <= t <= d for t in beats))
        # Still connected: its timers go on, throttled or not, at least once every few seconds,
        # as a game's keep-alive needs.
        run.metrics["connected_hidden"] = float(
            run.metrics["hidden_heartbeats"] >= max(1.0, (d - c) / KEEPALIVE_S))

    def line(self, run: Run) -> str:
        m = run.metrics
        handoff = f"hand-off {m['handoff_ms']:6.1f} ms" if "handoff_ms" in m else ""
        login = f"login loaded {m['login_ms']:5.0f} ms" if "login_ms" in m else ""
        tray = (f"   CPU shown {m['shown_cpu_pct']:5.1f} % hidden {m['hidden_cpu_pct']:5.2f} % "
                f"(heartbeats {m['shown_heartbeats']:.0f}/{m['hidden_heartbeats']:.0f})"
                if "hidden_cpu_pct" in m else "")
        return (f"{handoff:<18}   {login:<21}   game loaded {m['load_ms']:5.0f} ms   "
                f"{memory_text(m)}{tray}")

    def summarise(self, runs: list[Run]) -> dict:
        return report.summarise_handoff(runs)

    def figures(self, summary: dict, key: str) -> list[report.Figure]:
        return report.handoff_figures(summary, key)

    def report(self, contestants: list[Contestant], summary: dict, figures: list[report.Figure],
               runs: int) -> None:
        report.print_handoff_report(contestants, summary, figures, self.describe(runs))


def wait_for_load(s: Session, timeout_s: float = LOAD_TIMEOUT_S) -> float:
    """Waits for the contestant's page to call back from its load event; returns when it did
    (monotonic clock). A contestant that exits or takes too long fails the run."""
    deadline = s.started + timeout_s
    while not s.beacons.wait(0.05):
        if s.proc.poll() is not None:
            raise RunFailed(f"exited with code {s.proc.returncode} before the page loaded")
        if time.monotonic() > deadline:
            raise RunFailed(f"page not loaded within {timeout_s:.0f} s")
    loaded, _page = s.beacons.first_hit()  # type: ignore[misc]
    return loaded


def _xdotool(s: Session, *args: str) -> None:
    try:
        subprocess.run(["xdotool", *args], capture_output=True, timeout=10, check=True,
                       env={**os.environ, "DISPLAY": s.display})
    except (OSError, subprocess.SubprocessError) as e:
        raise RunFailed(f"xdotool {' '.join(args)} failed: {e}") from e


def _windows_text(s: Session) -> str:
    """The contestant's top-level windows that are shown, with their sizes."""
    try:
        out = subprocess.run(["xwininfo", "-root", "-children"], capture_output=True, text=True,
                             timeout=5, env={**os.environ, "DISPLAY": s.display}).stdout
    except (OSError, subprocess.SubprocessError):
        return "unknown (no xwininfo)"
    tree = processes.run_tree(s.proc.pid, s.tag)
    shown = []
    for line in out.splitlines():
        parts = line.split()
        if not parts or not parts[0].startswith("0x"):
            continue
        try:
            info = subprocess.run(["xprop", "-id", parts[0], "_NET_WM_PID", "WM_NAME"],
                                  capture_output=True, text=True, timeout=5,
                                  env={**os.environ, "DISPLAY": s.display}).stdout
            attrs = subprocess.run(["xwininfo", "-id", parts[0]], capture_output=True, text=True,
                                   timeout=5, env={**os.environ, "DISPLAY": s.display}).stdout
        except (OSError, subprocess.SubprocessError):
            continue
        pid = next((int(l.split("=")[1]) for l in info.splitlines()
                    if l.startswith("_NET_WM_PID") and "=" in l), None)
        if pid not in tree:
            continue
        fields = dict(l.strip().split(": ", 1) for l in attrs.splitlines() if ": " in l)
        name = next((l.split("=", 1)[1].strip() for l in info.splitlines()
                     if l.startswith("WM_NAME") and "=" in l), "(no name)")
        if fields.get("Map State") == "IsViewable":
            shown.append(f"{name} {fields.get('Width', '?')}x{fields.get('Height', '?')}")
    return "; ".join(shown) if shown else "none shown"


# The warm-start scenario's floor that takes the program's road to the game opens this copy of
# the hand-off page, whose link goes to the game page, in one web view.
WARM_LOGIN_PATH = "/warm/login.html"
# After the first start's game page loaded, before the contestant is ended: the engine writes
# what it caches once each file has come, and is given the time to.
WARM_WRITE_S = 1.5
# After the game page's load event, for a late request of a cacheable file to be counted.
WARM_LATE_S = 0.3


def measure_two_starts(s: Session, run: Run, one_start: Callable[[Session], dict[str, float]],
                       pages_again: Callable[[], dict[str, bytes]]) -> None:
    """A warm scenario's run: `one_start` measures a first start, which must download every
    warm-start file, and then a second one on its profile, served `pages_again()`; the first's
    figures are kept as cold_*, the second's as they are, and the requests of both."""
    assert s.start_again is not None
    timelines = []
    try:
        first = one_start(s)
        timelines.append(("first start", _timeline(s)))
        if first["scripts_downloaded"] != WARM_SCRIPTS:
            raise RunFailed(f"the first start downloaded {first['scripts_downloaded']:.0f} of "
                            f"the {WARM_SCRIPTS} script files")
        run.metrics.update({f"cold_{key}": value for key, value in first.items()})
        time.sleep(WARM_WRITE_S)
        s.start_again(pages_again())
        run.metrics.update(one_start(s))
        timelines.append(("second start", _timeline(s)))
    finally:
        if len(timelines) < 2:
            timelines.append(("first start" if not timelines else "second start", _timeline(s)))
        run.requests = [(ms, f"{what} ({start})") for start, line in timelines
                        for ms, what in line]


class WarmScenario(Scenario):
    """A second start on the profile of the first: a game page whose six script files any cache
    may keep for a day, reached by the program through its login page and the hand-off, by the
    floor directly and, as a floor that takes the program's road, through the hand-off page and
    a plain link. Measured in the second start: which files came again from the server, and
    the times to the game page's load event."""

    name = "warm"
    default_runs = 5
    reference_url = WARM_GAME_URL
    reference_geometry = GAME_GEOMETRY
    deferred = True

    def __init__(self, args: argparse.Namespace) -> None:
        super().__init__(args)
        self.page = HANDOFF_PAGE.read_bytes()
        self.serial = 0
        self.start = 1

    def addresses(self) -> str:
        return (f"game page {WARM_GAME_URL} with {WARM_SCRIPTS} cacheable script files; the "
                f"program through its login page {PAGE_URL} (hand-off page)")

    def describe(self, runs: int) -> str:
        return (f"Warm start: a second start on the first one's profile, to the game page loaded "
                f"with its {WARM_SCRIPTS} cacheable script files, {runs} runs each")

    def more_contestants(self, args: argparse.Namespace) -> list[Contestant]:
        if not args.floor:
            return []
        floor = str(Path(args.floor).resolve())
        width, height, left, top = GAME_GEOMETRY
        return [Contestant(FLOOR_LOGIN, "floor, login page first", lambda _p: [
            floor, f"http://{HOST}:{PORT}{WARM_LOGIN_PATH}", str(width), str(height), str(left),
            str(top)])]

    def pages(self, contestant: Contestant) -> dict[str, bytes]:
        self.serial += 1
        self.start = 1
        return self._pages(contestant.key, contestant.is_program)

    def _run(self) -> str:
        return f"{self.serial}.{self.start}"

    def _pages(self, key: str, is_program: bool) -> dict[str, bytes]:
        game = f"{WARM_GAME_URL}?run={self._run()}"
        if is_program:
            return {"/login.html": handoff_page(self.page, self._run(), f"client://loadgame|{game}")}
        if key == FLOOR_LOGIN:
            return {WARM_LOGIN_PATH: handoff_page(self.page, self._run(), game)}
        return {}

    def measure(self, s: Session, run: Run) -> None:
        def pages_again() -> dict[str, bytes]:
            self.start = 2
            return self._pages(s.contestant, s.is_program)
        measure_two_starts(s, run, self._one_start, pages_again)

    def _one_start(self, s: Session) -> dict[str, float]:
        watch = Arrivals(s)
        this_run = self._run()
        # The program and the floor that takes its road hand off: their game page carries the
        # run's number.
        led = s.is_program or s.contestant == FLOOR_LOGIN

        def is_handoff(a: Arrival) -> bool:
            return a.path == HANDOFF_PATH and _has_run(a, this_run)

        def is_game(a: Arrival) -> bool:
            return a.path == WARM_GAME_PATH and (not led or _has_run(a, this_run))

        def seen() -> str:
            return _requests_text(watch.seen(lambda a: True))

        handoff = None
        if led:
            handoff = watch.first(is_handoff, s.started + LOAD_TIMEOUT_S,
                                  f"the login page did not hand off within {LOAD_TIMEOUT_S:.0f} s "
                                  f"(requests: {seen()})", "before the login page handed off",
                                  check=False)
        game = watch.first(is_game, (handoff.at if handoff else s.started) + LOAD_TIMEOUT_S,
                           f"no request for {WARM_GAME_PATH} in time (requests: {seen()})",
                           "before the game page was asked for", check=False)
        loaded = watch.first(lambda a: a.path == BEACON_PATH and a.page == WARM_GAME_PATH
                             and a.at >= game.at, game.at + LOAD_TIMEOUT_S,
                             f"game page not loaded in time (requests: {seen()})",
                             "before the game page loaded", check=False)
        # Whose they are, now that the moments have passed (see Beacons).
        if not all(watch.mine(a) for a in (handoff, game, loaded) if a is not None):
            raise RunFailed("requests of another program came in between; run the bench in a "
                            "network of its own")
        time.sleep(WARM_LATE_S)
        # Every request for the files counts, whoever made it: in a network of the bench's own
        # only the contestant can make one, and elsewhere a stranger's could only count against
        # the contestant, never hide a download of its own.
        files = watch.seen(lambda a: a.path in WARM_FILES)
        out = {"ready_ms": (loaded.at - s.started) * 1000.0,
               "page_ms": (game.at - s.started) * 1000.0,
               "page_to_ready_ms": (loaded.at - game.at) * 1000.0,
               "scripts_downloaded": float(sum(not a.revalidated for a in files)),
               "scripts_revalidated": float(sum(a.revalidated for a in files))}
        if handoff is not None:
            out["login_ms"] = (handoff.at - s.started) * 1000.0
            out["handoff_to_ready_ms"] = (loaded.at - handoff.at) * 1000.0
        return out

    def line(self, run: Run) -> str:
        m = run.metrics
        handoff = (f"   hand-off → ready {m['handoff_to_ready_ms']:5.0f} ms"
                   if "handoff_to_ready_ms" in m else "")
        return (f"second start: ready {m['ready_ms']:5.0f} ms   page asked → ready "
                f"{m['page_to_ready_ms']:5.0f} ms{handoff}   files downloaded "
                f"{m['scripts_downloaded']:.0f}, revalidated {m['scripts_revalidated']:.0f}   "
                f"(first start: ready {m['cold_ready_ms']:5.0f} ms, page asked → ready "
                f"{m['cold_page_to_ready_ms']:5.0f} ms)")

    def summarise(self, runs: list[Run]) -> dict:
        return report.summarise_warm(runs)

    def figures(self, summary: dict, key: str) -> list[report.Figure]:
        return report.warm_figures(summary, key)

    def report(self, contestants: list[Contestant], summary: dict, figures: list[report.Figure],
               runs: int) -> None:
        report.print_warm_report(contestants, summary, figures, self.describe(runs))


class LoginWarmScenario(Scenario):
    """A second start on the profile of the first, to the login page: a login page whose six
    script files any cache may keep for a day. The program's launcher takes them through its
    own route and the program's cache of them, the floor through the engine's own cache.
    Measured in the second start: which files came again from the server, and the time to the
    login page's load event."""

    name = "login-warm"
    default_runs = 5
    deferred = True

    def addresses(self) -> str:
        return f"login page {PAGE_URL} with {WARM_SCRIPTS} cacheable script files"

    def describe(self, runs: int) -> str:
        return (f"Login warm start: a second start on the first one's profile, to the login page "
                f"loaded with its {WARM_SCRIPTS} cacheable script files, {runs} runs each")

    def pages(self, contestant: Contestant) -> dict[str, bytes]:
        return {LOGIN_PATH: warm_login_page()}

    def measure(self, s: Session, run: Run) -> None:
        measure_two_starts(s, run, self._one_start, lambda: {LOGIN_PATH: warm_login_page()})

    def _one_start(self, s: Session) -> dict[str, float]:
        watch = Arrivals(s)
        loaded = watch.first(lambda a: a.path == BEACON_PATH and a.page == LOGIN_PATH,
                             s.started + LOAD_TIMEOUT_S,
                             f"login page not loaded in time (requests: "
                             f"{_requests_text(watch.seen(lambda a: True))})",
                             "before the login page loaded", check=False)
        if not watch.mine(loaded):
            raise RunFailed("requests of another program came in between; run the bench in a "
                            "network of its own")
        time.sleep(WARM_LATE_S)
        files = watch.seen(lambda a: a.path in WARM_FILES)
        return {"ready_ms": (loaded.at - s.started) * 1000.0,
                "scripts_downloaded": float(sum(not a.revalidated for a in files)),
                "scripts_revalidated": float(sum(a.revalidated for a in files))}

    def line(self, run: Run) -> str:
        m = run.metrics
        return (f"second start: login ready {m['ready_ms']:5.0f} ms   files downloaded "
                f"{m['scripts_downloaded']:.0f}, revalidated {m['scripts_revalidated']:.0f}   "
                f"(first start: login ready {m['cold_ready_ms']:5.0f} ms)")

    def summarise(self, runs: list[Run]) -> dict:
        return report.summarise_login_warm(runs)

    def figures(self, summary: dict, key: str) -> list[report.Figure]:
        return report.login_warm_figures(summary, key)

    def report(self, contestants: list[Contestant], summary: dict, figures: list[report.Figure],
               runs: int) -> None:
        report.print_login_warm_report(contestants, summary, figures, self.describe(runs))


def _cpu_ns(before: dict[tuple[int, int], int], after: dict[tuple[int, int], int]) -> int:
    """The CPU time the threads took between two readings of memory.task_cpu_ns."""
    return sum(ns - before.get(task, 0) for task, ns in after.items())


def _busiest_thread_ns(before: dict[tuple[int, int], int], after: dict[tuple[int, int], int]) -> int:
    """The CPU time of the busiest thread between two readings: the one that ran the calls,
    without the engine's compiler and collector threads beside it."""
    return max((ns - before.get(task, 0) for task, ns in after.items()), default=0)


CALLS_GAME_PATH = "/calls/game.html"
CALLS_GAME_URL = f"http://{HOST}:{PORT}{CALLS_GAME_PATH}"
CALLS_TIMEOUT_S = 90.0  # from the start to a page's report of its calls
CALLS = 250_000
CALLS_PASSES = 10


class WrapperScenario(Scenario):
    """What a page pays for each call of the decoding functions the program may wrap, called in
    a tight loop: in the program's launcher page and, after the hand-off, its game window; in the
    floor and the full browser, which wrap nothing, on the game page."""

    name = "wrappers"
    default_runs = 3
    reference_url = CALLS_GAME_URL
    reference_geometry = GAME_GEOMETRY
    deferred = True

    def __init__(self, args: argparse.Namespace) -> None:
        super().__init__(args)
        self.page = CALLS_PAGE.read_bytes()
        self.serial = 0

    def addresses(self) -> str:
        return (f"game page {CALLS_GAME_URL}; the program's login page {PAGE_URL} times the "
                "calls too, then hands off")

    def describe(self, runs: int) -> str:
        return (f"Decoding functions called in a loop, the page's CPU time per call: the fastest "
                f"of {CALLS_PASSES} passes of {CALLS:,} calls in {runs} runs each")

    def _page(self, where: str, link: str) -> bytes:
        return (self.page.replace(b"@WHERE@", where.encode()).replace(b"@LINK@", link.encode())
                .replace(b"@RUN@", str(self.serial).encode())
                .replace(b"@CALLS@", str(CALLS).encode())
                .replace(b"@PASSES@", str(CALLS_PASSES).encode()))

    def pages(self, contestant: Contestant) -> dict[str, bytes]:
        self.serial += 1
        pages = {CALLS_GAME_PATH: self._page("game", "")}
        if contestant.is_program:
            pages["/login.html"] = self._page(
                "launcher", f"client://loadgame|{CALLS_GAME_URL}?run={self.serial}")
        return pages

    def measure(self, s: Session, run: Run) -> None:
        watch = Arrivals(s)
        this_run = str(self.serial)
        # The CPU time of every thread of the contestant at each mark, by (where, function,
        # pass, edge). The page waits while it is taken, and its stretches of calls are the only
        # work the contestant does between two marks.
        marks: dict[tuple[str, str, int, str], dict[tuple[int, int], int]] = {}

        def on_mark(query: str) -> None:
            fields = parse_qs(query)
            try:
                if fields["run"] != [this_run]:
                    return
                key = (fields["where"][0], fields["name"][0], int(fields["pass"][0]),
                       fields["edge"][0])
            except (KeyError, ValueError):
                return
            marks[key] = memory.task_cpu_ns(processes.run_tree(s.proc.pid, s.tag))

        s.beacons.on_mark(on_mark)
        try:
            reports = []
            for where in ("launcher", "game") if s.is_program else ("game",):
                reports.append(watch.first(
                    lambda a, where=where: (a.path == CALLS_PATH and _has_run(a, this_run)
                                            and f"where={where}" in a.query.split("&")),
                    s.started + CALLS_TIMEOUT_S,
                    f"no report of the calls from the {where} page within {CALLS_TIMEOUT_S:.0f} s "
                    f"(requests: {_requests_text(watch.seen(lambda a: a.path != CALLS_MARK_PATH))})",
                    f"before the {where} page reported its calls", check=False))
        finally:
            s.beacons.on_mark(None)
            run.requests = [(ms, what) for ms, what in _timeline(s)
                            if not what.startswith(CALLS_MARK_PATH)]
        if not all(watch.mine(a) for a in reports):
            raise RunFailed("a report came from another program; run the bench in a network of "
                            "its own")
        for a in reports:
            fields = parse_qs(a.query)
            where = fields["where"][0]
            for name in (*report.CALL_NAMES, report.CALL_LOOP):
                try:
                    walls = [float(v) for v in fields[name][0].split(",")]
                except (KeyError, ValueError):
                    raise RunFailed(f"the {where} page's report has no figure for {name}: "
                                    f"{a.query}") from None
                spans = [(marks[(where, name, i, "start")], marks[(where, name, i, "end")])
                         for i in range(CALLS_PASSES)
                         if (where, name, i, "start") in marks and (where, name, i, "end") in marks]
                if len(spans) != CALLS_PASSES:
                    raise RunFailed(f"the {where} page marked {len(spans)} of the {CALLS_PASSES} "
                                    f"passes of {name}")
                # The fastest pass: the first also pays for compiling the loop. The page's own
                # thread is the figure; the whole tree's adds the engine's compiler and collector
                # threads, which come and go from pass to pass, and the wall-clock time whatever
                # else the machine was doing.
                run.metrics[f"{where}_{name}_ns"] = min(
                    _busiest_thread_ns(*span) for span in spans) / CALLS
                run.metrics[f"{where}_{name}_tree_ns"] = min(_cpu_ns(*span) for span in spans) / CALLS
                run.metrics[f"{where}_{name}_wall_ns"] = min(walls)
            wrapped = [n for n in fields.get("wrapped", [""])[0].split(",") if n]
            run.metrics[f"{where}_wrapped"] = float(len(wrapped))

    def line(self, run: Run) -> str:
        m = run.metrics
        return "   ".join(f"{where} ({m[f'{where}_wrapped']:.0f} wrapped): "
                          + ", ".join(f"{name} {m[f'{where}_{name}_ns']:.1f}"
                                      for name in report.CALL_NAMES)
                          for where in ("launcher", "game") if f"{where}_atob_ns" in m) + " ns"

    def summarise(self, runs: list[Run]) -> dict:
        return report.summarise_calls(runs)

    def figures(self, summary: dict, key: str) -> list[report.Figure]:
        return report.calls_figures(summary, key)

    def report(self, contestants: list[Contestant], summary: dict, figures: list[report.Figure],
               runs: int) -> None:
        report.print_calls_report(contestants, summary, figures, self.describe(runs))


SCENARIOS = {c.name: c for c in (StartupScenario, HandoffScenario, WarmScenario,
                                     LoginWarmScenario, WrapperScenario)}
