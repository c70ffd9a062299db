"""What every end-to-end test needs: a virtual X display of its own, the partner site the e2e
channel table points at, and the program started with a clean profile.

The tests drive the program the way a player would: through the X server (xdotool), and they
judge it by what the X server shows (screenshots, window geometry) and by what reaches the
partner site (requests, and the DOM events the test pages report back).

Only the standard library and Pillow are used.
"""

from __future__ import annotations

import ctypes
import http.server
import json
import os
import re
import shutil
import signal
import subprocess
import tempfile
import threading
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

PR_SET_PDEATHSIG = 1
PR_SET_CHILD_SUBREAPER = 36
_libc = ctypes.CDLL(None, use_errno=True)


def _become_subreaper() -> None:
    # Helpers whose parent dies are handed to us rather than to init, so none outlives the run
    # unseen, and we can collect them.
    _libc.prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0)


def _die_with_us() -> None:
    # Runs in the child before exec: if the test process is killed (a CTest timeout), the X
    # server and the program go with it.
    _libc.prctl(PR_SET_PDEATHSIG, signal.SIGKILL, 0, 0, 0)


def _stop_on_sigterm(signum, frame):  # noqa: ARG001 - signal handler signature
    # Stops the whole run the way Ctrl+C does; the children die with us (see _die_with_us).
    raise KeyboardInterrupt(f"signal {signum}")


_become_subreaper()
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


@dataclass
class Request:
    method: str
    path: str               # with the query
    headers: dict[str, str]  # names in lower case
    body: bytes
    seq: int

    @property
    def route(self) -> str:
        return urlsplit(self.path).path

    def json(self):
        return json.loads(self.body.decode("utf-8"))


class PartnerSite:
    """Serves tests/e2e/site on 127.0.0.1:18765 and records every request it gets.

    POST /report is where the test pages report DOM events (a JSON object with at least
    "type"); `reports()` returns them in the order the page sent them.
    """

    def __init__(self) -> None:
        self._cond = threading.Condition()
        self._requests: list[Request] = []
        self._headers: dict[str, list[tuple[str, str]]] = {}
        self._holds: dict[str, threading.Event] = {}
        # An inline script of login.html: how the test's login page starts the game, if at all.
        self.scenario = ""
        site = self

        class Handler(http.server.BaseHTTPRequestHandler):
            protocol_version = "HTTP/1.1"

            def log_message(self, format, *args):  # noqa: A002 - base class signature
                pass

            def _record(self) -> Request:
                length = int(self.headers.get("Content-Length") or 0)
                body = self.rfile.read(length) if length else b""
                return site._record(self.command, self.path,
                                    {k.lower(): v for k, v in self.headers.items()}, body)

            def do_POST(self):  # noqa: N802 - base class naming
                request = self._record()
                if request.route == "/report":
                    self._send(204, b"", None)
                else:
                    self._serve(request)

            def do_GET(self):  # noqa: N802 - base class naming
                request = self._record()
                site._wait_while_held(request.route)
                self._serve(request)

            def _serve(self, request):
                name = request.route.lstrip("/") or "index.html"
                file = (SITE_DIR / name).resolve()
                if SITE_DIR not in file.parents or not file.is_file():
                    self._send(404, b"not here", "text/plain")
                    return
                types = {".html": "text/html; charset=utf-8", ".js": "text/javascript"}
                body = file.read_bytes()
                # The scenario stands in the page as an inline script, as partner pages have it.
                body = body.replace(b"<!--scenario-->",
                                    b"<script>" + site.scenario.encode("utf-8") + b"</script>")
                self._send(200, body, types.get(file.suffix, "application/octet-stream"),
                           site._extra_headers(request.route))

            def _send(self, code, body, ctype, extra=()):
                self.send_response(code)
                if ctype:
                    self.send_header("Content-Type", ctype)
                # Nothing may come from the engine's cache: every load must reach us.
                self.send_header("Cache-Control", "no-store")
                for name, value in extra:
                    self.send_header(name, value)
                self.send_header("Content-Length", str(len(body)))
                self.end_headers()
                self.wfile.write(body)

        self._server = http.server.ThreadingHTTPServer((HOST, PORT), Handler)
        self._server.daemon_threads = True
        self._thread = threading.Thread(target=self._server.serve_forever, name="partner-site",
                                        daemon=True)
        self._thread.start()

    def close(self) -> None:
        self.release_all()
        self._server.shutdown()
        self._server.server_close()
        self._thread.join(5)

    # What the tests set up

    def reset(self) -> None:
        self.release_all()
        self.scenario = ""
        with self._cond:
            self._requests.clear()
            self._headers.clear()
            self._holds.clear()

    def add_header(self, route: str, name: str, value: str) -> None:
        """Adds a response header to every GET of `route` (e.g. a Set-Cookie)."""
        with self._cond:
            self._headers.setdefault(route, []).append((name, value))

    def hold(self, route: str) -> None:
        """GETs of `route` get no answer until `release(route)`."""
        with self._cond:
            self._holds[route] = threading.Event()

    def release(self, route: str) -> None:
        with self._cond:
            event = self._holds.pop(route, None)
        if event:
            event.set()

    def release_all(self) -> None:
        with self._cond:
            events = list(self._holds.values())
            self._holds.clear()
        for event in events:
            event.set()

    # What the tests look at

    def requests(self) -> list[Request]:
        with self._cond:
            return list(self._requests)

    def reports(self) -> list[dict]:
        return [r.json() for r in self.requests() if r.method == "POST" and r.route == "/report"]

    def wait_request(self, match: Callable[[Request], bool], timeout: float,
                     after: int = -1) -> Request | None:
        """The first request (with seq > `after`) that `match` accepts, waiting up to `timeout`."""
        deadline = time.monotonic() + timeout
        with self._cond:
            while True:
                for request in self._requests:
                    if request.seq > after and match(request):
                        return request
                remaining = deadline - time.monotonic()
                if remaining <= 0:
                    return None
                self._cond.wait(remaining)

    def wait_get(self, route: str, timeout: float = START_TIMEOUT, after: int = -1) -> Request | None:
        return self.wait_request(lambda r: r.method == "GET" and r.route == route, timeout, after)

    def wait_report(self, match: Callable[[dict], bool], timeout: float = PAINT_TIMEOUT,
                    after: int = -1) -> dict | None:
        def is_report(r: Request) -> bool:
            return r.method == "POST" and r.route == "/report" and match(r.json())
        request = self.wait_request(is_report, timeout, after)
        return request.json() if request else None

    def last_seq(self) -> int:
        with self._cond:
            return self._requests[-1].seq if self._requests else -1

    # Internals

    def _record(self, method, path, headers, body) -> Request:
        with self._cond:
            request = Request(method, path, headers, body, len(self._requests))
            self._requests.append(request)
            self._cond.notify_all()
            return request

    def _extra_headers(self, route: str) -> list[tuple[str, str]]:
        with self._cond:
            return list(self._headers.get(route, ()))

    def _wait_while_held(self, route: str) -> None:
        with self._cond:
            event = self._holds.get(route)
        if event:
            event.wait(60)


# ----------------------------------------------------------------------------------------------
# The X server


class XServer:
    """An Xvfb of our own, with no window manager, its root painted ROOT_COLOUR.

    The server must not reset when its last client leaves: that would paint the root black
    again between xsetroot and the program.
    """

    def __init__(self) -> None:
        read_fd, write_fd = os.pipe()
        try:
            # Xvfb picks a free display itself and tells us which one.
            self.proc = subprocess.Popen(
                ["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "1920x1080x24",
                 "-nolisten", "tcp", "-noreset"],
                stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                pass_fds=(write_fd,), preexec_fn=_die_with_us)
        finally:
            os.close(write_fd)
        number = b""
        with os.fdopen(read_fd, "rb") as pipe:
            deadline = time.monotonic() + 15
            while not number.endswith(b"\n") and time.monotonic() < deadline:
                chunk = pipe.read(1)
                if not chunk:
                    break
                number += chunk
        if not number.strip().isdigit():
            self.close()
            raise RuntimeError("Xvfb did not start")
        self.display = f":{int(number)}"
        self.env = {**os.environ, "DISPLAY": self.display}
        self.env.pop("XAUTHORITY", None)
        self.env.pop("WAYLAND_DISPLAY", None)
        try:
            subprocess.run(["xsetroot", "-solid", "#%02x%02x%02x" % ROOT_COLOUR], env=self.env,
                           check=True, timeout=15)
            if not wait_until(lambda: self.grab().getpixel((5, 5)) == ROOT_COLOUR, 10):
                raise RuntimeError("the root window did not take its colour")
        except BaseException:
            self.close()
            raise

    def close(self) -> None:
        if self.proc.poll() is None:
            self.proc.terminate()
            try:
                self.proc.wait(10)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()

    def spawn(self, argv: list[str], output: Path) -> subprocess.Popen:
        """Starts another X client on this display (it dies with the test process, too)."""
        with open(output, "wb") as out:
            return subprocess.Popen(argv, env=self.env, stdin=subprocess.DEVNULL, stdout=out,
                                    stderr=subprocess.STDOUT, preexec_fn=_die_with_us)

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


def _proc_stat(pid: int) -> tuple[str, int, int] | None:
    """(state, parent pid, start time) of a process, or None if it is gone."""
    try:
        with open(f"/proc/{pid}/stat", "rb") as f:
            stat = f.read()
    except OSError:
        return None
    fields = stat[stat.rfind(b")") + 2:].split()
    return fields[0].decode(), int(fields[1]), int(fields[19])


def _all_pids() -> list[int]:
    return [int(e.name) for e in os.scandir("/proc") if e.name.isdigit()]


def _tagged(tag: bytes) -> set[int]:
    found = set()
    for pid in _all_pids():
        try:
            with open(f"/proc/{pid}/environ", "rb") as f:
                if tag in f.read().split(b"\0"):
                    found.add(pid)
        except OSError:
            continue
    return found


def _reap(pid: int) -> None:
    try:
        os.waitpid(pid, os.WNOHANG)
    except ChildProcessError:
        pass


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
                                    preexec_fn=_die_with_us)
        program = cls(proc, tag.encode(), log)
        program.tree()
        return program

    @property
    def pid(self) -> int:
        return self.proc.pid

    def tree(self) -> set[int]:
        """The live processes of this run: the program, its descendants, the tagged ones and
        theirs. Everything found is remembered in `seen`."""
        stats = {pid: s for pid in _all_pids() if (s := _proc_stat(pid))}
        children: dict[int, list[int]] = {}
        for pid, (_, ppid, _) in stats.items():
            children.setdefault(ppid, []).append(pid)
        todo = [self.pid, *_tagged(self.tag),
                *(p for p, start in self.seen.items() if p in stats and stats[p][2] == start)]
        tree: set[int] = set()
        while todo:
            pid = todo.pop()
            if pid in tree or pid not in stats or stats[pid][0] == "Z":
                continue
            tree.add(pid)
            self.seen.setdefault(pid, stats[pid][2])
            todo.extend(children.get(pid, ()))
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
            stat = _proc_stat(pid)
            if stat is None or stat[2] != start:
                continue
            if stat[0] == "Z":
                _reap(pid)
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
        for sig, grace in ((signal.SIGTERM, 5.0), (signal.SIGKILL, 5.0)):
            self.proc.poll()
            pids = self.tree() | self.alive_seen()
            if not pids:
                break
            for pid in pids:
                try:
                    os.kill(pid, sig)
                except ProcessLookupError:
                    pass
            self.wait_all_gone(grace)
        if self.proc.poll() is None:
            self.proc.kill()
        self.proc.wait()
        for pid in list(self.seen):
            _reap(pid)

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
