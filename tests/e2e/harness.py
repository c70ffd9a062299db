"""What every end-to-end test needs: a virtual X display of its own, the partner site the e2e
channel table points at, and the program started with a clean profile.

The tests drive the program the way a player would: through the X server (xdotool), and they
judge it by what the X server shows (screenshots, window geometry) and by what reaches the
partner site (requests, and the DOM events the test pages report back).

The X server, the web server and the process handling come from tools/testkit, which the
benchmark shares. Only the standard library and Pillow are used.
"""

from __future__ import annotations

import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest
import uuid
from dataclasses import dataclass, field
from pathlib import Path
from typing import Callable, Iterable
from urllib.parse import urlsplit

from PIL import Image, ImageGrab

HERE = Path(__file__).resolve().parent
SITE_DIR = HERE / "site"
REPO = HERE.parent.parent
BACKGROUND_ART = REPO / "assets" / "launcher" / "background.png"

sys.path.insert(0, str(REPO / "tools"))
from testkit import processes  # noqa: E402 - found through the line above
# Request is part of this module's API: the tests look at what the site got.
from testkit.web_server import (RecordingServer, Request, Response,  # noqa: E402
                                content_type, file_under)
from testkit.xserver import Xvfb  # noqa: E402

HOST = "127.0.0.1"
PORT = 18765
SITE = f"http://{HOST}:{PORT}"

# Where the launcher puts itself, and how big it is (screen pixels).
WINDOW_LEFT, WINDOW_TOP = 360, 125
WINDOW_WIDTH, WINDOW_HEIGHT = 1134, 691
# The browser's frame, in window coordinates, and the page's offset inside it once a page is
# complete: page (x, y) shows at frame (x - 3, y - 2).
FRAME_LEFT, FRAME_TOP, FRAME_WIDTH, FRAME_HEIGHT = 370, 195, 675, 360
PAGE_SHIFT_X, PAGE_SHIFT_Y = -3, -2

# The colour of the bare root window: whatever shows it is see-through.
ROOT_COLOUR = (0x2A, 0x7F, 0x3C)
# The page background the program gives every completed page.
PAGE_BACKGROUND = (0x0E, 0x09, 0x05)

# Generous limits: the first paint goes through software GL and the machine is shared.
START_TIMEOUT = 30.0
PAINT_TIMEOUT = 20.0
EXIT_TIMEOUT = 10.0

# Every process the program starts inherits this variable, so helpers that left the tree are
# still found (and ended) when a test is over.
RUN_TAG_VAR = "TESSARIN_E2E_RUN"


def _stop_on_sigterm(signum, frame):  # noqa: ARG001 - signal handler signature
    # Stops the whole run the way Ctrl+C does; the children die with us (die_with_parent).
    raise KeyboardInterrupt(f"signal {signum}")


processes.become_subreaper()
signal.signal(signal.SIGTERM, _stop_on_sigterm)


def screenshot_dir() -> Path:
    path = Path(os.environ.get("TESSARIN_E2E_SCREENSHOTS")
                or Path(tempfile.gettempdir()) / "tessarin-e2e-screenshots")
    path.mkdir(parents=True, exist_ok=True)
    return path


def program_binary(channel: int) -> Path:
    name = f"TESSARIN_E2E_BIN_{channel}"
    value = os.environ.get(name)
    if not value:
        raise RuntimeError(f"{name} is not set: run the e2e tests through CTest")
    path = Path(value)
    if not os.access(path, os.X_OK):
        raise RuntimeError(f"{name}={value} is not an executable program")
    return path


def wait_until(condition: Callable[[], object], timeout: float, interval: float = 0.1):
    """Polls `condition` until it returns something true; returns that, or None on timeout."""
    deadline = time.monotonic() + timeout
    while True:
        result = condition()
        if result:
            return result
        if time.monotonic() >= deadline:
            return None
        time.sleep(interval)


# ----------------------------------------------------------------------------------------------
# The partner site


class PartnerSite(RecordingServer):
    """Serves tests/e2e/site on 127.0.0.1:18765 and records every request it gets.

    POST /report is where the test pages report DOM events (a JSON object with at least
    "type"); `reports()` returns them in the order the page sent them.
    """

    def __init__(self) -> None:
        # An inline script of login.html: how the test's login page starts the game, if at all.
        self.scenario = ""
        super().__init__(HOST, PORT, self._serve)

    def reset(self) -> None:
        super().reset()
        self.scenario = ""

    def reports(self) -> list[dict]:
        return [r.json() for r in self.requests() if r.method == "POST" and r.route == "/report"]

    def wait_get(self, route: str, timeout: float = START_TIMEOUT, after: int = -1) -> Request | None:
        return self.wait_request(lambda r: r.method == "GET" and r.route == route, timeout, after)

    def wait_report(self, match: Callable[[dict], bool], timeout: float = PAINT_TIMEOUT,
                    after: int = -1) -> dict | None:
        def is_report(r: Request) -> bool:
            return r.method == "POST" and r.route == "/report" and match(r.json())
        request = self.wait_request(is_report, timeout, after)
        return request.json() if request else None

    def _serve(self, request: Request) -> Response:
        if request.method == "POST" and request.route == "/report":
            return Response(204)
        file = file_under(SITE_DIR, request.route)
        if not file:
            return Response(404, b"not here", "text/plain")
        # The scenario stands in the page as an inline script, as partner pages have it.
        body = file.read_bytes().replace(b"<!--scenario-->",
                                         b"<script>" + self.scenario.encode("utf-8") + b"</script>")
        return Response(200, body, content_type(file))


# ----------------------------------------------------------------------------------------------
# The X server


class XServer(Xvfb):
    """An Xvfb of our own, with no window manager, its root painted ROOT_COLOUR.

    The server must not reset when its last client leaves: that would paint the root black
    again between xsetroot and the program.
    """

    def __init__(self) -> None:
        super().__init__(keep_state=True)
        try:
            subprocess.run(["xsetroot", "-solid", "#%02x%02x%02x" % ROOT_COLOUR], env=self.env,
                           check=True, timeout=15)
            if not wait_until(lambda: self.grab().getpixel((5, 5)) == ROOT_COLOUR, 10):
                raise RuntimeError("the root window did not take its colour")
        except BaseException:
            self.close()
            raise

    def spawn(self, argv: list[str], output: Path) -> subprocess.Popen:
        """Starts another X client on this display (it dies with the test process, too)."""
        with open(output, "wb") as out:
            return subprocess.Popen(argv, env=self.env, stdin=subprocess.DEVNULL, stdout=out,
                                    stderr=subprocess.STDOUT, preexec_fn=processes.die_with_parent)

    # Screenshots

    def grab(self) -> Image.Image:
        return ImageGrab.grab(xdisplay=self.display).convert("RGB")

    def save(self, name: str, image: Image.Image | None = None) -> Path:
        image = image or self.grab()
        path = screenshot_dir() / f"{name}.png"
        image.save(path)
        return path

    def wait_image(self, accept: Callable[[Image.Image], bool], timeout: float = PAINT_TIMEOUT,
                   interval: float = 0.2) -> tuple[bool, Image.Image]:
        """Grabs the screen until `accept` likes it; returns (accepted, last image)."""
        deadline = time.monotonic() + timeout
        while True:
            image = self.grab()
            if accept(image):
                return True, image
            if time.monotonic() >= deadline:
                return False, image
            time.sleep(interval)

    # Input, through the XTEST extension like a real pointer and keyboard

    def xdotool(self, *args: object) -> str:
        result = subprocess.run(["xdotool", *map(str, args)], env=self.env, capture_output=True,
                                text=True, timeout=30)
        if result.returncode != 0:
            raise RuntimeError(f"xdotool {' '.join(map(str, args))}: {result.stderr.strip()}")
        return result.stdout

    def pointer(self) -> tuple[int, int]:
        out = self.xdotool("getmouselocation", "--shell")
        values = dict(line.split("=", 1) for line in out.split())
        return int(values["X"]), int(values["Y"])

    def move(self, x: int, y: int) -> None:
        # Not "mousemove --sync": that waits for motion, and there is none when the pointer is
        # already there.
        self.xdotool("mousemove", x, y)
        if not wait_until(lambda: self.pointer() == (x, y), 5, 0.02):
            raise RuntimeError(f"the pointer did not get to {(x, y)}")

    def click(self, x: int, y: int, button: int = 1, repeat: int = 1) -> None:
        self.move(x, y)
        self.xdotool("click", "--repeat", repeat, "--delay", 80, button)

    def key(self, *keys: str) -> None:
        self.xdotool("key", "--delay", 60, *keys)

    def type(self, text: str) -> None:
        self.xdotool("type", "--delay", 30, text)

    def drag(self, start: tuple[int, int], delta: tuple[int, int], steps: int = 10) -> None:
        x0, y0 = start
        self.move(x0, y0)
        self.xdotool("mousedown", 1)
        for i in range(1, steps + 1):
            self.xdotool("mousemove", x0 + delta[0] * i // steps, y0 + delta[1] * i // steps)
            time.sleep(0.03)
        self.xdotool("mouseup", 1)

    # Windows

    def find_windows(self, name_regex: str) -> list[int]:
        result = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", name_regex],
                                env=self.env, capture_output=True, text=True, timeout=30)
        return [int(w) for w in result.stdout.split()]

    def geometry(self, window: int) -> dict[str, object]:
        out = subprocess.run(["xwininfo", "-id", str(window)], env=self.env, capture_output=True,
                             text=True, timeout=30, check=True).stdout
        fields = {
            "x": r"Absolute upper-left X:\s+(-?\d+)", "y": r"Absolute upper-left Y:\s+(-?\d+)",
            "width": r"Width:\s+(\d+)", "height": r"Height:\s+(\d+)",
        }
        geometry: dict[str, object] = {k: int(re.search(p, out).group(1)) for k, p in fields.items()}
        geometry["mapped"] = "IsViewable" in out
        title = re.search(r'Window id: \S+ "(.*)"', out)
        geometry["title"] = title.group(1) if title else ""
        return geometry


def colour_near(actual: Iterable[int], expected: Iterable[int], tolerance: int = 6) -> bool:
    return all(abs(a - e) <= tolerance for a, e in zip(actual, expected))


def pixels_match(image: Image.Image, expected: dict[tuple[int, int], tuple[int, int, int]],
                 tolerance: int = 6) -> bool:
    return all(colour_near(image.getpixel(p), c, tolerance) for p, c in expected.items())


def window_to_screen(x: int, y: int, left: int = WINDOW_LEFT, top: int = WINDOW_TOP) -> tuple[int, int]:
    return left + x, top + y


def page_to_screen(x: int, y: int) -> tuple[int, int]:
    """Where a point of the page (CSS pixels from its top left) shows once the page is complete
    and the launcher has not been moved."""
    return window_to_screen(FRAME_LEFT + x + PAGE_SHIFT_X, FRAME_TOP + y + PAGE_SHIFT_Y)


# ----------------------------------------------------------------------------------------------
# Processes


@dataclass
class Profile:
    """The program's home and XDG folders; a test that restarts the program keeps its profile."""
    root: Path

    @classmethod
    def fresh(cls) -> "Profile":
        profile = cls(Path(tempfile.mkdtemp(prefix="tessarin-e2e-")))
        for name in ("home", "data", "cache", "config", "runtime"):
            (profile.root / name).mkdir(mode=0o700)
        return profile

    def env(self) -> dict[str, str]:
        return {"HOME": str(self.root / "home"), "XDG_DATA_HOME": str(self.root / "data"),
                "XDG_CACHE_HOME": str(self.root / "cache"),
                "XDG_CONFIG_HOME": str(self.root / "config"),
                "XDG_RUNTIME_DIR": str(self.root / "runtime")}

    def remove(self) -> None:
        shutil.rmtree(self.root, ignore_errors=True)


@dataclass
class Program:
    """One run of the program."""
    proc: subprocess.Popen
    tag: bytes
    log: Path
    # Every process seen in the program's tree: pid -> start time (tells a reused pid apart).
    seen: dict[int, int] = field(default_factory=dict)
    window: int | None = None

    @classmethod
    def start(cls, binary: Path, profile: Profile, xserver: XServer, log: Path) -> "Program":
        tag = f"{RUN_TAG_VAR}={uuid.uuid4().hex}"
        env = {k: v for k, v in xserver.env.items()
               if not k.startswith("XDG_") and k not in ("DBUS_SESSION_BUS_ADDRESS", "SESSION_MANAGER")}
        env.update(profile.env())
        name, _, value = tag.partition("=")
        env[name] = value
        with open(log, "wb") as out:
            proc = subprocess.Popen([str(binary)], env=env, cwd=profile.root / "home",
                                    stdin=subprocess.DEVNULL, stdout=out, stderr=subprocess.STDOUT,
                                    preexec_fn=processes.die_with_parent)
        program = cls(proc, tag.encode(), log)
        program.tree()
        return program

    @property
    def pid(self) -> int:
        return self.proc.pid

    def tree(self) -> set[int]:
        """The live processes of this run: the program, its descendants, the tagged ones and
        theirs. Everything found is remembered in `seen`."""
        table = processes.snapshot()
        seen_alive = (p for p, start in self.seen.items() if p in table and table[p].start == start)
        tree = processes.tree([self.pid, *processes.tagged(self.tag), *seen_alive], table)
        for pid in tree:
            self.seen.setdefault(pid, table[pid].start)
        return tree

    def command_names(self, pids: Iterable[int]) -> list[str]:
        names = []
        for pid in sorted(pids):
            try:
                names.append(f"{pid}:{Path(f'/proc/{pid}/comm').read_text().strip()}")
            except OSError:
                pass
        return names

    def alive_seen(self) -> set[int]:
        """Processes ever seen in the tree that still run (zombies are collected, not counted)."""
        alive = set()
        for pid, start in self.seen.items():
            stat = processes.stat(pid)
            if stat is None or stat.start != start:
                continue
            if stat.zombie:
                processes.reap([pid])
                continue
            alive.add(pid)
        return alive

    def wait_exit(self, timeout: float = EXIT_TIMEOUT) -> int | None:
        try:
            return self.proc.wait(timeout)
        except subprocess.TimeoutExpired:
            return None

    def wait_all_gone(self, timeout: float = EXIT_TIMEOUT) -> set[int]:
        """Waits for every process of the run to end; returns those that did not."""
        def gone():
            self.proc.poll()
            self.tree()
            return not self.alive_seen()
        wait_until(gone, timeout)
        return self.alive_seen()

    def stop(self) -> None:
        """Ends the run, whatever state it is in: SIGTERM to the whole tree, then SIGKILL."""
        def live() -> set[int]:
            self.proc.poll()
            return self.tree() | self.alive_seen()
        processes.end(live, grace=5.0, kill_wait=5.0, poll=0.1)
        if self.proc.poll() is None:
            self.proc.kill()
        self.proc.wait()
        processes.reap(list(self.seen))

    def output(self, limit: int = 4000) -> str:
        try:
            return self.log.read_bytes()[-limit:].decode("utf-8", "replace")
        except OSError:
            return ""


# ----------------------------------------------------------------------------------------------
# The test case


class E2ETestCase(unittest.TestCase):
    """One X server and one partner site for the test class; one program (or more) per test."""

    xserver: XServer
    site: PartnerSite

    @classmethod
    def setUpClass(cls) -> None:
        super().setUpClass()
        cls.xserver = XServer()
        cls.addClassCleanup(cls.xserver.close)
        cls.site = PartnerSite()
        cls.addClassCleanup(cls.site.close)

    def setUp(self) -> None:
        super().setUp()
        self.site.reset()
        self.x = self.xserver
        self._programs: list[Program] = []
        self.logs = Path(tempfile.mkdtemp(prefix="tessarin-e2e-logs-"))
        self.addCleanup(shutil.rmtree, self.logs, True)
        self.addCleanup(self._stop_programs)

    def _stop_programs(self) -> None:
        # The program's output is kept next to the screenshots, for when a test fails.
        for number, program in enumerate(self._programs):
            program.stop()
            try:
                shutil.copyfile(program.log, screenshot_dir() / f"{self._label()}-program-{number}.log")
            except OSError:
                pass

    def _label(self) -> str:
        return self.id().split(".", 1)[-1]

    def new_profile(self) -> Profile:
        profile = Profile.fresh()
        self.addCleanup(profile.remove)
        return profile

    def screenshot(self, label: str, image: Image.Image | None = None) -> Path:
        return self.xserver.save(f"{self._label()}-{label}", image)

    def launch(self, channel: int = 67, profile: Profile | None = None,
               caption: str = "Tessarin", login_route: str | None = "/login.html") -> Program:
        """Starts the program and waits for its window and, if `login_route` is given, for the
        login page to be asked for and loaded (the page reports its load event)."""
        profile = profile or self.new_profile()
        after = self.site.last_seq()
        log = self.logs / f"program-{len(self._programs)}.log"
        program = Program.start(program_binary(channel), profile, self.xserver, log)
        self._programs.append(program)
        windows = wait_until(lambda: program.proc.poll() is None and
                             self.xserver.find_windows(f"^{re.escape(caption)}$"),
                             START_TIMEOUT, 0.2)
        if not windows:
            self.fail(f"no window titled {caption!r} within {START_TIMEOUT:.0f} s "
                      f"(exit code {program.proc.poll()}):\n{program.output()}")
        self.assertEqual(len(windows), 1, f"more than one window titled {caption!r}")
        program.window = windows[0]
        if login_route:
            if not self.site.wait_get(login_route, START_TIMEOUT, after):
                self.fail(f"the program never asked for {login_route}:\n{program.output()}")
            if not self.site.wait_report(lambda r: r["type"] == "load" and
                                         urlsplit(r["page"]).path == login_route,
                                         PAINT_TIMEOUT, after):
                self.fail(f"{login_route} never reported its load event:\n{program.output()}")
        program.tree()
        return program

    def assert_ended_keeping_login(self, program: "Program", profile: "Profile", way: str) -> None:
        """The program ends with exit code 0 after `way`, and the next start on the same profile
        sends the login cookie ("login=ann") with its login page."""
        self.assertTrue(wait_until(lambda: program.proc.poll() is not None, 15, 0.1),
                        f"{way} did not end the program")
        self.assertEqual(program.proc.returncode, 0)
        self.site.scenario = ""
        after = self.site.last_seq()
        self.launch(67, profile=profile)
        request = self.site.wait_get("/login.html", after=after)
        self.assertIn("login=ann", request.headers.get("cookie", ""))

    def wait_pixels(self, label: str, expected: dict[tuple[int, int], tuple[int, int, int]],
                    tolerance: int = 6, timeout: float = PAINT_TIMEOUT) -> Image.Image:
        """Waits for the screen to show `expected` (screen point -> colour), saves the screenshot
        either way and fails with what was there instead."""
        ok, image = self.xserver.wait_image(lambda im: pixels_match(im, expected, tolerance), timeout)
        path = self.screenshot(label, image)
        if not ok:
            wrong = [f"{p} is {image.getpixel(p)}, not {c}" for p, c in expected.items()
                     if not colour_near(image.getpixel(p), c, tolerance)]
            self.fail(f"{label}: {'; '.join(wrong)} (screenshot {path})")
        return image
