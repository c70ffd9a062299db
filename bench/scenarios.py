"""What the bench measures: a scenario waits, during one run of a contestant, for the moments
it times and then takes the memory figures; see README.md for the two there are."""

from __future__ import annotations

import argparse
import os
import subprocess
import time
from pathlib import Path
from typing import Callable

import report
from accounting import memory_text, take_memory
from bench_site import (BEACON_PATH, GAME_PATH, GAME_URL, HANDOFF_PATH, PAGE_URL, Arrival,
                        holds_socket)
from contestants import Contestant, Run, RunFailed, Session
from testkit import processes

HANDOFF_PAGE = Path(__file__).resolve().parent / "handoff-login.html"

LOAD_TIMEOUT_S = 30.0
SETTLE_S = 1.5  # from the page's load event to taking the memory figure; see --settle
HANDOFF_TIMEOUT_S = 10.0  # from the hand-off link being followed to the game page's request


class Scenario:
    """What a scenario may set; see StartupScenario and HandoffScenario."""

    name = ""
    default_runs = 5
    # The address the floor and the full browser are given (the program opens its login page).
    reference_url = PAGE_URL
    # Whether the server leaves finding out whose a request is to the scenario (Beacons).
    deferred = False

    def __init__(self, args: argparse.Namespace) -> None:
        self.settle_s = args.settle

    def pages(self, contestant: str) -> dict[str, bytes]:
        """Pages served in place of the site's files during the next run of `contestant`."""
        return {}

    def addresses(self) -> str:
        return f"page {PAGE_URL}"


class StartupScenario(Scenario):
    """Cold start up to the login page being loaded, and the memory it then takes."""

    name = "startup"

    def describe(self, runs: int) -> str:
        return f"Start-up to login page loaded, {runs} runs each (memory {self.settle_s:g} s after load)"

    def measure(self, s: Session, run: Run) -> None:
        deadline = s.started + LOAD_TIMEOUT_S
        while not s.beacons.wait(0.05):
            if s.proc.poll() is not None:
                raise RunFailed(f"exited with code {s.proc.returncode} before the page loaded")
            if time.monotonic() > deadline:
                raise RunFailed(f"page not loaded within {LOAD_TIMEOUT_S:.0f} s")
        loaded, _page = s.beacons.first_hit()  # type: ignore[misc]
        run.metrics["load_ms"] = (loaded - s.started) * 1000.0
        first = s.beacons.first_request()
        if first is not None:
            run.metrics["first_request_ms"] = (first - s.started) * 1000.0
        time.sleep(self.settle_s)
        take_memory(s, run, "after the page loaded")

    def line(self, run: Run) -> str:
        return f"loaded {run.metrics['load_ms']:7.0f} ms   {memory_text(run.metrics)}"

    def summarise(self, runs: list[Run]) -> dict:
        return report.summarise_startup(runs)

    def ratios(self, summary: dict) -> dict:
        return report.startup_ratios(summary)

    def report(self, contestants: list[Contestant], summary: dict, ratios: dict, runs: int) -> None:
        report.print_startup_report(contestants, summary, ratios, self.describe(runs))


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


class HandoffScenario(Scenario):
    """The hand-off from the login page to the game window: how long from the login page
    following the link to the hand-off address until the game page is requested, and the
    memory the program takes once the game page is loaded (against the floor and the full
    browser opening the game page directly)."""

    name = "handoff"
    default_runs = 15
    reference_url = GAME_URL
    deferred = True

    def __init__(self, args: argparse.Namespace) -> None:
        super().__init__(args)
        self.page = HANDOFF_PAGE.read_bytes()
        self.serial = 0

    def addresses(self) -> str:
        return f"login page {PAGE_URL} (hand-off page), game page {GAME_URL}"

    def pages(self, contestant: str) -> dict[str, bytes]:
        if contestant != "program":
            return {}
        # Each run hands off to an address of its own, so that a late request of an earlier
        # run could never be taken for this one's.
        self.serial += 1
        return {"/login.html": self.page.replace(b"@RUN@", str(self.serial).encode())}

    def describe(self, runs: int) -> str:
        return (f"Hand-off from the login page to the game page, {runs} runs each "
                f"(memory {self.settle_s:g} s after the game page loaded)")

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
        if s.contestant == "program":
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

    def line(self, run: Run) -> str:
        m = run.metrics
        handoff = f"hand-off {m['handoff_ms']:6.1f} ms" if "handoff_ms" in m else ""
        login = f"login loaded {m['login_ms']:5.0f} ms" if "login_ms" in m else ""
        return (f"{handoff:<18}   {login:<21}   game loaded {m['load_ms']:5.0f} ms   "
                f"{memory_text(m)}")

    def summarise(self, runs: list[Run]) -> dict:
        return report.summarise_handoff(runs)

    def ratios(self, summary: dict) -> dict:
        return report.handoff_ratios(summary)

    def report(self, contestants: list[Contestant], summary: dict, ratios: dict, runs: int) -> None:
        report.print_handoff_report(contestants, summary, ratios, self.describe(runs))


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


SCENARIOS = {c.name: c for c in (StartupScenario, HandoffScenario)}
