"""The bench's web server: it serves demo-site/ on 127.0.0.1:18766 with a load callback added to
every page (and a heartbeat to the game page), and the warm-start scenario's game page with its
cacheable script files; and it tells the requests of the contestant being measured from anyone
else's."""

from __future__ import annotations

import hashlib
import os
import threading
from dataclasses import dataclass
from pathlib import Path
from typing import Callable
from urllib.parse import unquote, urlsplit

from testkit import processes
from testkit.web_server import RecordingServer, Request, Response, content_type, file_under

REPO = Path(__file__).resolve().parent.parent
SITE = REPO / "demo-site"
HOST = "127.0.0.1"
PORT = 18766
PAGE_URL = f"http://{HOST}:{PORT}/login.html"
GAME_PATH = "/game.html"
GAME_URL = f"http://{HOST}:{PORT}{GAME_PATH}"

BEACON = (b"<script>addEventListener('load',function(){fetch('/__loaded?t='+Date.now())})"
          b"</script>")
BEACON_PATH = "/__loaded"
# The hand-off scenario's login page requests this (synchronously) just before it follows the
# link to the hand-off address.
HANDOFF_PATH = "/__handoff"
# The game page keeps in touch with its server the way a game does, once a second; the bench
# counts these while the program's game window is hidden to the tray, to see the game stay
# connected.
HEARTBEAT_PATH = "/__heartbeat"
HEARTBEAT_S = 1.0
HEARTBEAT = (b"<script>setInterval(function(){fetch('/__heartbeat?t='+Date.now())},"
             + str(int(HEARTBEAT_S * 1000)).encode() + b")</script>")

# The warm-start scenario's game page: the demo's game, loading six script files of 300 KB that
# any cache may keep for a day (with an ETag, for a cache that asks again). Everything else the
# server sends is never to be stored, so these files are the only thing a second start can take
# from its cache.
WARM_GAME_PATH = "/warm/game.html"
WARM_GAME_URL = f"http://{HOST}:{PORT}{WARM_GAME_PATH}"
WARM_SCRIPTS = 6
WARM_SCRIPT_BYTES = 300 * 1024
WARM_SCRIPT_PATHS = tuple(f"/warm/js/bundle{n}.js" for n in range(WARM_SCRIPTS))
WARM_CACHE_CONTROL = "max-age=86400"

# The wrapper-cost scenario's page (wrapper-calls.html) asks for the mark just before and just
# after each stretch of calls, and reports its own timings at the end.
CALLS_PATH = "/__calls"
CALLS_MARK_PATH = "/__calls/mark"

@dataclass
class Arrival:
    """One request that reached the server, as recorded when checks are deferred."""
    at: float             # monotonic clock, on arrival
    path: str
    query: str
    page: str             # path of the page that made the request (from Referer), or ""
    inode: str | None     # of the connection's client end, to find out whose it is
    mine: bool | None = None  # None: not checked yet
    revalidated: bool = False  # answered 304: the client's copy is still the server's


class Beacons:
    """Callbacks from loaded pages, kept for the run in progress.

    Only requests from the running contestant count: the port is fixed (the program has the
    address compiled in), so anything else on this machine that happens to load a page from
    it must not be taken for the contestant.

    Finding out whose a connection is takes a walk through /proc. Normally the server does it
    for each request as it comes. With `deferred` it only notes every request (see Arrival) and
    leaves the check to the scenario, which does it once the moments it measures have passed:
    a check running in the server while a request arrives would hold up the taking of its time
    (the interpreter runs one thread at a time)."""

    def __init__(self) -> None:
        self._lock = threading.Lock()
        self._changed = threading.Condition(self._lock)
        self._event = threading.Event()
        self._hits: list[tuple[float, str]] = []
        self._first_request: float | None = None
        self._owner: Callable[[int], bool] | None = None
        self._pages: dict[str, bytes] = {}
        self._arrivals: list[Arrival] = []
        self._on_mark: Callable[[str], None] | None = None
        self.deferred = False
        self.foreign = 0

    def arm(self, owner: Callable[[int], bool] | None, pages: dict[str, bytes] | None = None,
            deferred: bool = False) -> None:
        """Start a run; `owner(port)` tells whether a connection from that local port on
        127.0.0.1 belongs to the contestant. `pages` are served, as they are, in place of the
        files of the same path."""
        with self._lock:
            self._hits = []
            self._first_request = None
            self._owner = owner
            self._pages = dict(pages or {})
            self._arrivals = []
            self._on_mark = None
            self.deferred = deferred
            self.foreign = 0
            self._event.clear()

    def on_mark(self, hook: Callable[[str], None] | None) -> None:
        """Until the next run, `hook(query)` runs for every request for the mark, before it is
        answered: the page that asked waits for it."""
        with self._lock:
            self._on_mark = hook

    def mark(self, query: str) -> None:
        with self._lock:
            hook = self._on_mark
        if hook is not None:
            hook(query)

    def page(self, path: str) -> bytes | None:
        with self._lock:
            return self._pages.get(path)

    def arrived(self, now: float, path: str, query: str, page: str, port: int,
                revalidated: bool = False) -> None:
        inode = client_socket_inode(port)
        with self._changed:
            self._arrivals.append(Arrival(now, path, query, page, inode, revalidated=revalidated))
            self._changed.notify_all()

    def arrivals(self, known: int, timeout: float) -> list[Arrival]:
        """The requests so far, once there are more than `known` of them or after `timeout`."""
        with self._changed:
            if len(self._arrivals) <= known:
                self._changed.wait(timeout)
            return list(self._arrivals)

    def note_foreign(self) -> None:
        with self._lock:
            self.foreign += 1

    def from_contestant(self, port: int) -> bool:
        owner = self._owner
        mine = owner is not None and owner(port)
        if not mine:
            with self._lock:
                self.foreign += 1
        return mine

    def request_seen(self, now: float) -> None:
        with self._lock:
            if self._first_request is None or now < self._first_request:
                self._first_request = now

    def hit(self, now: float, page: str) -> None:
        with self._lock:
            self._hits.append((now, page))
            self._event.set()

    def wait(self, timeout: float) -> bool:
        return self._event.wait(timeout)

    def first_hit(self) -> tuple[float, str] | None:
        with self._lock:
            return self._hits[0] if self._hits else None

    def first_request(self) -> float | None:
        with self._lock:
            return self._first_request



def warm_script(number: int) -> bytes:
    """A bundle of exactly `WARM_SCRIPT_BYTES` bytes that does a little work when it runs: a
    table the engine has to parse, as a game's bundles are mostly code to parse."""
    head = b"(function () {\n  var table = ["
    tail = f"];\n  window.warmBundle{number} = table.length;\n}})();\n".encode()
    items = bytearray()
    i = 0
    while True:
        item = f"{(i * 7919 + number) % 100000},".encode()
        if len(head) + len(items) + len(item) + len(tail) > WARM_SCRIPT_BYTES:
            break
        items += item
        i += 1
    padding = b" " * (WARM_SCRIPT_BYTES - len(head) - len(items) - len(tail))
    return head + bytes(items) + padding + tail


WARM_FILES = {path: warm_script(n) for n, path in enumerate(WARM_SCRIPT_PATHS)}
WARM_ETAGS = {path: f'"{hashlib.sha256(body).hexdigest()[:16]}"' for path, body in WARM_FILES.items()}


def _warm_game_page() -> bytes:
    game = (SITE / "game.html").read_bytes()
    scripts = "".join(f'<script src="{path}"></script>\n' for path in WARM_SCRIPT_PATHS).encode()
    at = game.lower().find(b"</head>")
    return game[:at] + scripts + game[at:] if at >= 0 else scripts + game


def warm_login_page() -> bytes:
    """The login-warm scenario's login page: the demo's login page with the warm-start script
    files in its head, and the load callback."""
    login = (SITE / "login.html").read_bytes()
    scripts = "".join(f'<script src="{path}"></script>\n' for path in WARM_SCRIPT_PATHS).encode()
    at = login.lower().find(b"</head>")
    page = login[:at] + scripts + login[at:] if at >= 0 else scripts + login
    return _with_callbacks(page, heartbeat=False)


def _revalidated(request: Request, path: str) -> bool:
    """Whether the client asks for a warm-start script file it holds the current copy of."""
    tags = request.headers.get("if-none-match", "")
    return path in WARM_ETAGS and (tags.strip() == "*" or WARM_ETAGS[path] in tags)


def _serve_warm(request: Request, path: str) -> Response:
    if path == WARM_GAME_PATH:
        return Response(200, _with_callbacks(_warm_game_page(), heartbeat=False),
                        "text/html; charset=utf-8")
    headers = [("Cache-Control", WARM_CACHE_CONTROL), ("ETag", WARM_ETAGS[path])]
    if _revalidated(request, path):
        return Response(304, b"", None, headers)
    return Response(200, WARM_FILES[path], "text/javascript", headers)


def _with_callbacks(body: bytes, heartbeat: bool) -> bytes:
    added = BEACON + (HEARTBEAT if heartbeat else b"")
    at = body.lower().rfind(b"</body>")
    return body[:at] + added + body[at:] if at >= 0 else body + added


def _serve(beacons: Beacons, request: Request) -> Response:
    path = _path_of(request)
    if path == CALLS_MARK_PATH:
        beacons.mark(request.query)
        return Response(204)
    if path in (BEACON_PATH, HANDOFF_PATH, HEARTBEAT_PATH, CALLS_PATH):
        return Response(204)
    page = beacons.page(path)
    if page is not None:
        return Response(200, page, "text/html; charset=utf-8")
    if path == WARM_GAME_PATH or path in WARM_FILES:
        return _serve_warm(request, path)
    file = file_under(SITE, path)
    if file is None:
        return Response(404, b"not found\n", "text/plain; charset=utf-8")
    body, ctype = file.read_bytes(), content_type(file)
    if ctype.startswith("text/html"):
        body = _with_callbacks(body, heartbeat=path == GAME_PATH)
    return Response(200, body, ctype)


def _answered(beacons: Beacons, request: Request) -> None:
    # Whose a request is, is checked after answering, so that the check never slows the page
    # down; the moment that counts is the one of arrival.
    path = _path_of(request)
    port = request.client_port
    referer = request.headers.get("referer", "")
    referer_path = urlsplit(referer).path if referer else ""
    if beacons.deferred:
        beacons.arrived(request.at, path, request.query, referer_path, port,
                        revalidated=_revalidated(request, path))
    elif path == BEACON_PATH:
        if beacons.from_contestant(port):
            beacons.hit(request.at, referer_path)
    elif (path not in (HANDOFF_PATH, HEARTBEAT_PATH, CALLS_PATH, CALLS_MARK_PATH)
          and beacons.from_contestant(port)):
        beacons.request_seen(request.at)


def _path_of(request: Request) -> str:
    return unquote(request.route)


def start_site_server(beacons: Beacons) -> RecordingServer:
    return RecordingServer(HOST, PORT, lambda r: _serve(beacons, r), lambda r: _answered(beacons, r),
                           server_name="TessarinBench")


# Whose a connection is: the contestant's if one of its processes holds the client end.


def client_socket_inode(client_port: int) -> str | None:
    """The inode of the client end of a connection from 127.0.0.1:client_port to our server."""
    local, remote = f"0100007F:{client_port:04X}", f"0100007F:{PORT:04X}"
    try:
        with open("/proc/net/tcp") as f:
            next(f, None)
            for line in f:
                fields = line.split()
                if len(fields) > 9 and fields[1] == local and fields[2] == remote:
                    return fields[9]
    except OSError:
        pass
    return None


def holds_socket(pids: set[int], inode: str) -> bool:
    target = f"socket:[{inode}]"
    for pid in pids:
        try:
            fds = os.scandir(f"/proc/{pid}/fd")
        except OSError:
            continue
        with fds:
            for fd in fds:
                try:
                    if os.readlink(fd.path) == target:
                        return True
                except OSError:
                    continue
    return False


def connection_owner(pid_ready: threading.Event, holder: dict[str, int],
                     tag: bytes) -> Callable[[int], bool]:
    """owner(port) for Beacons.arm: is the connection's client end held by the contestant?"""
    def owner(port: int) -> bool:
        if not pid_ready.wait(2.0):
            return False
        inode = client_socket_inode(port)
        return inode is not None and holds_socket(processes.run_tree(holder["pid"], tag), inode)
    return owner

