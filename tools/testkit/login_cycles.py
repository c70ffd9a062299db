"""Start, log in, leave: every way a player or the system ends the program, each followed by a
start that must still find the login.

One profile runs through all the cycles. In cycle i the login page sets the cookie
"login=cycle-i" (by script in even cycles, by a Set-Cookie header in odd ones), then the program
is ended one way; the next start must send that very cookie with its first request for the login
page. The ways, in turn:

  close-button   the launcher's close button (no question)
  close-yes      the game window's close button, then Yes on the exit question
  tray-quit      F9 hides the game to the tray, then N6 (退出) in the tray icon's menu
  wm-close       the window manager closes the game window (WM_DELETE_WINDOW; Yes if it asks)
  wm-close-launcher   the window manager closes the launcher
  sigterm, sighup, sigint   the signal, in the game in even rounds, in the launcher in odd ones
  x-gone         the X server dies under the program (in the game)
  sigkill        SIGKILL 0.3 s after the login (in the launcher)

Used by the end-to-end test_login_cycles.py (one cycle per way) and bench/login_cycles.py (50
cycles).
"""

from __future__ import annotations

import email.utils
import signal
import tempfile
import time
from dataclasses import dataclass, field
from pathlib import Path
from typing import Callable
from urllib.parse import urlsplit

from . import window_manager
from .display import XServer, window_to_screen
from .partner_site import SITE, PartnerSite
from .program_run import Profile, Program
from .timing import START_TIMEOUT, wait_until
from .tray_host import SessionBus, Watcher

GAME = f"{SITE}/game.html"
# Xvfb's screen is the work area: the game window's restored place.
RESTORED = {"x": 192, "y": 108, "width": 1536, "height": 864}
GAME_INSIDE = (RESTORED["x"] + 700, RESTORED["y"] + 400)
GAME_CLOSE = (RESTORED["x"] + RESTORED["width"] - 2 - 5 - 15, RESTORED["y"] + 2 + 15)
LAUNCHER_CLOSE = window_to_screen(1050 + 18, 60 + 18)
KILL_AFTER_LOGIN = 0.3

WAYS = ("close-button", "close-yes", "tray-quit", "wm-close", "wm-close-launcher", "sigterm",
        "sighup", "sigint", "x-gone", "sigkill")
SIGNALS = {"sigterm": signal.SIGTERM, "sighup": signal.SIGHUP, "sigint": signal.SIGINT,
           "sigkill": signal.SIGKILL}


def in_game(way: str, cycle: int) -> bool:
    """Whether the way is taken from the game window (else from the launcher)."""
    if way in ("close-button", "wm-close-launcher", "sigkill"):
        return False
    if way in ("sigterm", "sighup", "sigint"):
        return (cycle // len(WAYS)) % 2 == 0
    return True


class CycleFailed(Exception):
    pass


@dataclass
class CycleResult:
    cycle: int
    way: str
    in_game: bool
    exit_code: int | None = None
    # The next start sent the cookie this cycle set; None until that start is made.
    kept: bool | None = None
    # Processes of the run still alive 10 s after the way out.
    left_behind: list[str] = field(default_factory=list)
    seconds: float = 0.0
    error: str = ""


def link_scenario(address: str) -> str:
    return ("addEventListener('load', function () { var a = document.createElement('a'); "
            f"a.href = {address!r}; document.body.appendChild(a); a.click(); }});")


class LoginCycles:
    """The X server, the site, the session bus with its tray and the profile of a series of
    cycles."""

    def __init__(self, binary: Path, log_dir: Path | None = None,
                 progress: Callable[[str], None] = lambda line: None) -> None:
        self.binary = binary
        self.progress = progress
        self.logs = log_dir or Path(tempfile.mkdtemp(prefix="tessarin-cycles-"))
        self.logs.mkdir(parents=True, exist_ok=True)
        self.profile = Profile.fresh()
        self.site = PartnerSite()
        self.xserver = XServer()
        self.bus = SessionBus(self.profile.root / "runtime")
        self.watcher = Watcher(self.bus)
        self.program: Program | None = None
        self.starts = 0
        # Whether the last start sent the login it was to find; None when it had none to find.
        self.found: bool | None = None

    def close(self) -> None:
        if self.program:
            self.program.stop()
        self.watcher.close()
        self.bus.close()
        self.xserver.close()
        self.site.close()
        self.profile.remove()

    # One start

    def start(self, expected_cookie: str | None, sets_cookie: str | None,
              game: bool, header: bool) -> Program:
        """Starts the program; its first login request must carry `expected_cookie`. The login
        page then sets `sets_cookie` and, with `game`, hands over to the game."""
        self.site.reset()
        self.found = None
        scenario = ""
        if sets_cookie and not header:
            scenario += f"document.cookie = 'login={sets_cookie}; path=/; max-age=31536000';"
        if sets_cookie and header:
            expires = email.utils.formatdate(time.time() + 365 * 24 * 3600, usegmt=True)
            self.site.add_header("/login.html", "Set-Cookie",
                                 f"login={sets_cookie}; Path=/; Expires={expires}")
        if game:
            scenario += link_scenario(f"client://loadgame|{GAME}?server=7")
        self.site.scenario = scenario
        log = self.logs / f"program-{self.starts:03d}.log"
        self.starts += 1
        program = Program.start(self.binary, self.profile, self.xserver, log)
        self.program = program
        request = self.site.wait_get("/login.html", START_TIMEOUT)
        if not request:
            raise CycleFailed(f"no request for the login page:\n{program.output()}")
        sent = request.headers.get("cookie", "")
        if expected_cookie:
            self.found = f"login={expected_cookie}" in sent
            if not self.found:
                raise CycleFailed(f"lost: the login page was asked for with cookies {sent!r}, "
                                  f"not login={expected_cookie}")
        # Logged in: the next page shows the cookie to its scripts. In the game that is the game
        # page: the login page hands over at its load, which may cut its own report short.
        shown_on = "/game.html" if game else "/login.html"
        if sets_cookie and not self.site.wait_report(
                lambda r: r["type"] == "load" and urlsplit(r["page"]).path == shown_on
                and f"login={sets_cookie}" in r.get("cookie", ""), START_TIMEOUT):
            raise CycleFailed(f"{shown_on} never showed the login:\n{program.output()}")
        if game:
            if not self.site.wait_report(lambda r: r["type"] == "load"
                                         and r["page"].startswith("/game.html"),
                                         START_TIMEOUT):
                raise CycleFailed(f"the game page never loaded:\n{program.output()}")
            window = wait_until(lambda: self.xserver.find_windows("^Tessarin$"), 10, 0.1)
            if not window or not wait_until(
                    lambda: self.xserver.geometry(window[0])["x"] == RESTORED["x"], 10, 0.1):
                raise CycleFailed("the game window did not take its place")
            program.window = window[0]
        else:
            window = wait_until(lambda: self.xserver.find_windows("^Tessarin$"), 10, 0.1)
            if not window:
                raise CycleFailed("no launcher window")
            program.window = window[0]
        program.tree()
        return program

    # The ways out

    def answer_yes(self) -> None:
        if not wait_until(lambda: self.xserver.find_windows("^提示$"), 10, 0.1):
            raise CycleFailed("no exit question")
        self.xserver.key("alt+y")

    def leave(self, program: Program, way: str) -> None:
        x = self.xserver
        if way == "close-button":
            x.click(*LAUNCHER_CLOSE)
        elif way == "close-yes":
            x.click(*GAME_CLOSE)
            self.answer_yes()
        elif way == "tray-quit":
            x.click(*GAME_INSIDE)
            x.key("F9")
            item = self.watcher.wait_item()
            if not item:
                raise CycleFailed("F9 put no icon in the tray")
            path, items = self.watcher.menu(item)
            quit_item = [i for i, p in items if p["label"] == "退出"]
            if not quit_item:
                raise CycleFailed(f"no 退出 in the tray menu: {items}")
            try:
                self.watcher.click_menu_item(item, path, quit_item[0])
            except Exception:  # noqa: BLE001 - the program may be gone before it answers
                pass
        elif way in ("wm-close", "wm-close-launcher"):
            window_manager.close_window(x.display, program.window)
            # Today the window manager's close ends the program without the exit question; should
            # it ask one day, the answer is Yes.
            asked = wait_until(lambda: program.proc.poll() is not None
                               or self.xserver.find_windows("^提示$"), 10, 0.1)
            if isinstance(asked, list):
                self.xserver.key("alt+y")
        elif way in SIGNALS:
            program.proc.send_signal(SIGNALS[way])
        elif way == "x-gone":
            # As at the end of a session: the server goes, and cleans up its socket as it goes.
            x.proc.terminate()
        else:
            raise ValueError(way)

    # The series

    def run(self, count: int) -> list[CycleResult]:
        results: list[CycleResult] = []
        expected: str | None = None
        for cycle in range(count):
            way = WAYS[cycle % len(WAYS)]
            game = in_game(way, cycle)
            result = CycleResult(cycle, way, game)
            results.append(result)
            began = time.monotonic()
            cookie = f"cycle-{cycle}"
            try:
                program = self.start(expected, cookie, game, header=cycle % 2 == 1)
                if way == "sigkill":
                    time.sleep(KILL_AFTER_LOGIN)
                self.leave(program, way)
                result.exit_code = program.wait_exit(15)
                if result.exit_code is None:
                    raise CycleFailed(f"{way}: the program did not end:\n{program.output()}")
                left = program.wait_all_gone(10)
                result.left_behind = program.command_names(left)
                program.stop()
                self.program = None
                expected = cookie
            except CycleFailed as failure:
                result.error = str(failure)
                if self.program:
                    self.program.stop()
                    self.program = None
                # The next cycle starts over from a login of its own.
                expected = None
            if len(results) > 1 and self.found is not None:
                results[-2].kept = self.found
            if way == "x-gone" or self.xserver.proc.poll() is not None:
                self.xserver.close()
                self.xserver = XServer()
            result.seconds = time.monotonic() - began
            self.progress(describe(result))
        # The last cycle's login, checked by one more start.
        if expected:
            try:
                self.start(expected, None, False, False)
            except CycleFailed as failure:
                results[-1].error = str(failure)
            finally:
                results[-1].kept = self.found
                if self.program:
                    self.program.stop()
                    self.program = None
        return results


def describe(result: CycleResult) -> str:
    where = "game" if result.in_game else "launcher"
    text = (f"cycle {result.cycle:3d} {result.way:18s} {where:8s} exit {result.exit_code!s:4s} "
            f"{result.seconds:5.1f} s")
    if result.left_behind:
        text += f" left behind: {' '.join(result.left_behind)}"
    if result.error:
        text += f"\n    {result.error.splitlines()[0]}"
    return text


def summary(results: list[CycleResult]) -> str:
    lines = [f"{'way':18s} {'cycles':>6s} {'kept':>5s} {'lost':>5s} {'unchecked':>9s} "
             f"{'failed':>6s} {'exit codes':12s} {'left behind':>11s}"]
    for way in WAYS:
        mine = [r for r in results if r.way == way]
        if not mine:
            continue
        codes = sorted({str(r.exit_code) for r in mine if r.exit_code is not None})
        lines.append(f"{way:18s} {len(mine):6d} {sum(r.kept is True for r in mine):5d} "
                     f"{sum(r.kept is False for r in mine):5d} {sum(r.kept is None for r in mine):9d} "
                     f"{sum(bool(r.error) for r in mine):6d} "
                     f"{','.join(codes):12s} {sum(bool(r.left_behind) for r in mine):11d}")
    lost = sum(r.kept is False for r in results)
    failed = sum(bool(r.error) for r in results)
    unchecked = sum(r.kept is None for r in results)
    lines.append(f"{len(results)} cycles: {sum(r.kept is True for r in results)} logins kept, "
                 f"{lost} lost, {unchecked} unchecked, {failed} cycles failed")
    return "\n".join(lines)
