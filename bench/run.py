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

Scenario "handoff": the program is served a login page that, once loaded, tells our server
and at once follows a link to the program's hand-off address, "client://loadgame|GAME"; we
record how long it takes from that moment until the game page is requested, and the memory the
program uses once the game page is up, against the floor and the full browser opening the game
page directly.  "all" runs both.

The bench runs in a network namespace of its own when it can, so that nothing else on the
machine can reach its server (the port is fixed: the program has the address compiled in).

Only the standard library is used.  Run it directly or through the `bench` build target.
"""

from __future__ import annotations

import argparse
import ctypes
import fcntl
import http.server
import json
import mimetypes
import os
import shutil
import signal
import socket
import struct
import statistics
import subprocess
import sys
import tempfile
import threading
import time
import uuid
from array import array
from dataclasses import dataclass, field
from pathlib import Path
from typing import Callable
from urllib.parse import unquote, urlsplit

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
HANDOFF_PAGE = Path(__file__).resolve().parent / "handoff-login.html"

# Every process a contestant starts inherits this variable; it lets us find helpers that
# detached from the tree (double forks, daemons) when measuring and when cleaning up.
RUN_TAG_VAR = "TESSARIN_BENCH_RUN"
INVOCATION = uuid.uuid4().hex[:12]

# Targets: the program may cost at most this much relative to each reference.
TARGETS = {"floor": 1.05, "browser": 0.60}
# From the login page following the hand-off link to the game page being requested.
HANDOFF_TARGET_MS = 30.0

LOAD_TIMEOUT_S = 30.0
SETTLE_S = 1.5  # from the page's load event to taking the memory figure; see --settle
TERM_GRACE_S = 5.0
HANDOFF_TIMEOUT_S = 10.0  # from the hand-off link being followed to the game page's request

# Our own long-lived children (the X server), which the orphan reaper must leave alone.
KEEP_CHILDREN: set[int] = set()


# --------------------------------------------------------------------------------------------
# The page server


@dataclass
class Arrival:
    """One request that reached the server, as recorded when checks are deferred."""
    at: float             # monotonic clock, on arrival
    path: str
    query: str
    page: str             # path of the page that made the request (from Referer), or ""
    inode: str | None     # of the connection's client end, to find out whose it is
    mine: bool | None = None  # None: not checked yet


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
            self.deferred = deferred
            self.foreign = 0
            self._event.clear()

    def page(self, path: str) -> bytes | None:
        with self._lock:
            return self._pages.get(path)

    def arrived(self, now: float, path: str, query: str, page: str, port: int) -> None:
        inode = _client_socket_inode(port)
        with self._changed:
            self._arrivals.append(Arrival(now, path, query, page, inode))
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


class SiteHandler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    server_version = "TessarinBench"
    sys_version = ""

    def log_message(self, format: str, *args: object) -> None:  # noqa: A002 - base signature
        pass

    def do_GET(self) -> None:  # noqa: N802 - base class naming
        now = time.monotonic()
        beacons: Beacons = self.server.beacons  # type: ignore[attr-defined]
        parts = urlsplit(self.path)
        path = unquote(parts.path)
        port = self.client_address[1]
        deferred = beacons.deferred
        referer = self.headers.get("Referer", "")
        referer_path = urlsplit(referer).path if referer else ""
        if path in (BEACON_PATH, HANDOFF_PATH):
            # The moment is the one of arrival; whose it is can be checked at leisure.
            if path == BEACON_PATH and not deferred and beacons.from_contestant(port):
                beacons.hit(now, referer_path)
            self._send(204, b"", None)
        else:
            self._send_file(path, beacons.page(path))
            # Checked after answering, so that the check never slows the page down.
            if not deferred and beacons.from_contestant(port):
                beacons.request_seen(now)
        if deferred:
            beacons.arrived(now, path, parts.query, referer_path, port)

    def _send_file(self, path: str, page: bytes | None) -> None:
        if page is not None:
            self._send(200, page, "text/html; charset=utf-8")
            return
        if path.endswith("/"):
            path += "index.html"
        target = (SITE / path.lstrip("/")).resolve()
        if SITE.resolve() not in target.parents or not target.is_file():
            self._send(404, b"not found\n", "text/plain; charset=utf-8")
        else:
            body = target.read_bytes()
            ctype = mimetypes.guess_type(target.name)[0] or "application/octet-stream"
            if ctype == "text/html":
                at = body.lower().rfind(b"</body>")
                body = body[:at] + BEACON + body[at:] if at >= 0 else body + BEACON
                ctype = "text/html; charset=utf-8"
            self._send(200, body, ctype)

    def _send(self, code: int, body: bytes, ctype: str | None) -> None:
        self.send_response(code)
        if ctype:
            self.send_header("Content-Type", ctype)
        self.send_header("Content-Length", str(len(body)))
        # The same for every contestant: nothing is kept between requests.
        self.send_header("Cache-Control", "no-store")
        self.end_headers()
        self.wfile.write(body)


def start_site_server(beacons: Beacons) -> http.server.ThreadingHTTPServer:
    server = http.server.ThreadingHTTPServer((HOST, PORT), SiteHandler)
    server.daemon_threads = True
    server.beacons = beacons  # type: ignore[attr-defined]
    threading.Thread(target=server.serve_forever, kwargs={"poll_interval": 0.1},
                     name="site", daemon=True).start()
    return server


# --------------------------------------------------------------------------------------------
# The X server


def start_xvfb() -> tuple[subprocess.Popen[bytes], str]:
    for number in range(90, 190):
        if Path(f"/tmp/.X{number}-lock").exists() or Path(f"/tmp/.X11-unix/X{number}").exists():
            continue
        proc = subprocess.Popen(["Xvfb", f":{number}", "-screen", "0", "1920x1080x24", "-nolisten", "tcp"],
                                stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL)
        listening = Path(f"/tmp/.X11-unix/X{number}")
        deadline = time.monotonic() + 10
        while time.monotonic() < deadline and proc.poll() is None and not listening.exists():
            time.sleep(0.05)
        if proc.poll() is None and listening.exists():
            return proc, f":{number}"
        if proc.poll() is None:
            proc.kill()
        proc.wait()
    raise RuntimeError("could not start Xvfb on any display from :90 to :189")


# --------------------------------------------------------------------------------------------
# Process trees


def _read_ppids() -> dict[int, int]:
    ppids: dict[int, int] = {}
    for entry in os.scandir("/proc"):
        if not entry.name.isdigit():
            continue
        try:
            with open(f"/proc/{entry.name}/stat", "rb") as f:
                stat = f.read()
        except OSError:
            continue
        fields = stat[stat.rfind(b")") + 2:].split()
        if fields and fields[0] != b"Z":
            ppids[int(entry.name)] = int(fields[1])
    return ppids


def _tagged(tag: bytes, prefix: bool = False) -> set[int]:
    """Processes whose environment holds the variable `tag` (NAME=value), or, with `prefix`,
    any variable starting with it."""
    found = set()
    for entry in os.scandir("/proc"):
        if not entry.name.isdigit():
            continue
        try:
            with open(f"/proc/{entry.name}/environ", "rb") as f:
                if any(v.startswith(tag) if prefix else v == tag
                       for v in f.read().split(b"\0")):
                    found.add(int(entry.name))
        except OSError:
            continue
    return found


def process_tree(root: int, tag: bytes) -> set[int]:
    """Live (non-zombie) processes of a contestant: the root, all its descendants, and any
    process carrying the run's tag, together with their descendants."""
    ppids = _read_ppids()
    children: dict[int, list[int]] = {}
    for pid, ppid in ppids.items():
        children.setdefault(ppid, []).append(pid)
    todo = [p for p in {root} | _tagged(tag) if p in ppids]
    tree: set[int] = set()
    while todo:
        pid = todo.pop()
        if pid in tree:
            continue
        tree.add(pid)
        todo.extend(children.get(pid, ()))
    return tree


def _client_socket_inode(client_port: int) -> str | None:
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


def _holds_socket(pids: set[int], inode: str) -> bool:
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
        inode = _client_socket_inode(port)
        return inode is not None and _holds_socket(process_tree(holder["pid"], tag), inode)
    return owner


MEMORY_FIELDS = ("Pss", "Pss_Anon", "Pss_File", "Pss_Shmem", "Rss", "Private_Clean", "Private_Dirty")


def memory_kb(pids: set[int]) -> dict[str, int]:
    """smaps_rollup figures (kB) summed over the processes; "Pss" is the one that counts."""
    total = dict.fromkeys(MEMORY_FIELDS, 0)
    for pid in pids:
        try:
            with open(f"/proc/{pid}/smaps_rollup") as f:
                for line in f:
                    name, _, rest = line.partition(":")
                    if name in total:
                        total[name] += int(rest.split()[0])
        except (OSError, ValueError, IndexError):
            continue
    return total


def cpu_ms(pids: set[int]) -> float:
    """CPU time used so far by the processes, including children they have already waited for."""
    ticks = 0
    for pid in pids:
        try:
            with open(f"/proc/{pid}/stat", "rb") as f:
                fields = f.read().rsplit(b")", 1)[1].split()
            # utime, stime, cutime, cstime: fields 14-17 of stat, here 11-14 after the name
            ticks += sum(int(x) for x in fields[11:15])
        except (OSError, IndexError, ValueError):
            continue
    return ticks * 1000.0 / os.sysconf("SC_CLK_TCK")


PAGE_SIZE = os.sysconf("SC_PAGE_SIZE")
_PRESENT = 1 << 63
_PFN_MASK = (1 << 55) - 1
_ZERO_CHUNK = bytes(4096)


def _resident_ranges(pid: int) -> list[tuple[int, int]]:
    ranges, current = [], None
    with open(f"/proc/{pid}/smaps", "rb") as f:
        for line in f:
            if line.startswith(b"Rss:"):
                if current and line.split()[1] != b"0":
                    ranges.append(current)
            else:
                head = line.split(b" ", 1)[0]
                if b"-" in head and b":" not in head:
                    start, end = head.split(b"-")
                    current = (int(start, 16), int(end, 16))
    return ranges


def footprint_kb(pids: set[int]) -> float | None:
    """Physical memory the processes occupy together: every resident page they map, counted
    once however many of them map it, and counted whole whoever else maps it too. Unlike PSS
    this does not drop when other programs on the machine use the same libraries. Needs
    root (page frame numbers); None without."""
    frames: set[int] = set()
    present = 0
    for pid in pids:
        try:
            ranges = _resident_ranges(pid)
            fd = os.open(f"/proc/{pid}/pagemap", os.O_RDONLY)
        except OSError:
            continue
        try:
            for start, end in ranges:
                first, count = start // PAGE_SIZE, (end - start) // PAGE_SIZE
                for offset in range(0, count, 1 << 16):
                    data = os.pread(fd, min(count - offset, 1 << 16) * 8, (first + offset) * 8)
                    for i in range(0, len(data), len(_ZERO_CHUNK)):
                        part = data[i:i + len(_ZERO_CHUNK)]
                        if part == _ZERO_CHUNK[:len(part)]:
                            continue  # nothing resident here
                        entries = [e for e in array("Q", part) if e & _PRESENT]
                        present += len(entries)
                        frames.update(e & _PFN_MASK for e in entries)
        except OSError:
            pass
        finally:
            os.close(fd)
    frames.discard(0)
    if present and not frames:
        return None
    return len(frames) * PAGE_SIZE / 1024


def other_engine_processes(tree: set[int]) -> int:
    """Web engine processes on this machine that are not the contestant's; they share library
    pages with it and so lower its PSS."""
    count = 0
    for entry in os.scandir("/proc"):
        if entry.name.isdigit() and int(entry.name) not in tree:
            name = _comm(int(entry.name))
            if name.startswith(("WebKit", "chrom")):
                count += 1
    return count


def _comm(pid: int) -> str:
    try:
        with open(f"/proc/{pid}/comm") as f:
            return f.read().strip()
    except OSError:
        return "?"


def _reap(pids: set[int]) -> None:
    # Orphans of a contestant are re-parented to us (we are a subreaper); collect them.
    for pid in pids:
        try:
            os.waitpid(pid, os.WNOHANG)
        except ChildProcessError:
            pass


def _reap_orphans(keep: set[int]) -> None:
    # Helpers that were re-parented to us and died before we ever saw them alive.
    me = str(os.getpid()).encode()
    for entry in os.scandir("/proc"):
        if not entry.name.isdigit() or int(entry.name) in keep:
            continue
        try:
            with open(f"/proc/{entry.name}/stat", "rb") as f:
                fields = f.read().rsplit(b")", 1)[1].split()
        except (OSError, IndexError):
            continue
        if len(fields) > 1 and fields[0] == b"Z" and fields[1] == me:
            try:
                os.waitpid(int(entry.name), os.WNOHANG)
            except ChildProcessError:
                pass


def _signal_all(pids: set[int], sig: int) -> None:
    for pid in pids:
        try:
            os.kill(pid, sig)
        except ProcessLookupError:
            pass


def terminate_tree(proc: subprocess.Popen[bytes], tag: bytes) -> int:
    """SIGTERM the contestant's whole tree, then SIGKILL what is left.  Returns the number of
    processes that had to be killed."""
    seen: set[int] = set()
    killed = 0
    tree = process_tree(proc.pid, tag)
    seen |= tree
    _signal_all(tree, signal.SIGTERM)
    deadline = time.monotonic() + TERM_GRACE_S
    while time.monotonic() < deadline:
        proc.poll()
        _reap(seen)
        tree = process_tree(proc.pid, tag)
        seen |= tree
        if not tree:
            break
        time.sleep(0.05)
    for _ in range(20):
        proc.poll()
        _reap(seen)
        tree = process_tree(proc.pid, tag)
        if not tree:
            break
        seen |= tree
        killed += len(tree)
        _signal_all(tree, signal.SIGKILL)
        time.sleep(0.1)
    else:
        raise RuntimeError(f"processes survive SIGKILL: {sorted(tree)}")
    proc.wait()
    _reap(seen)
    _reap_orphans(KEEP_CHILDREN)
    return killed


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


def become_subreaper() -> None:
    PR_SET_CHILD_SUBREAPER = 36
    try:
        ctypes.CDLL(None, use_errno=True).prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0)
    except (OSError, AttributeError):
        pass


# --------------------------------------------------------------------------------------------
# Contestants and runs


@dataclass
class Contestant:
    key: str          # "program", "floor", "browser"
    label: str
    argv_for: Callable[[Path], list[str]]  # profile folder -> command line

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


def take_memory(s: Session, run: Run, when: str, each: bool = False) -> None:
    """The memory figures of the contestant's process tree, now; `when` completes "exited ...
    " should the process be gone. With `each`, also every process's own PSS."""
    if s.proc.poll() is not None:
        raise RunFailed(f"exited with code {s.proc.returncode} {when}")
    tree = process_tree(s.proc.pid, s.tag)
    mem = memory_kb(tree)
    run.metrics["pss_kb"] = float(mem["Pss"])
    # For looking into differences: where the PSS lies, and what no other process shares.
    run.metrics["pss_anon_kb"] = float(mem["Pss_Anon"])
    run.metrics["pss_file_kb"] = float(mem["Pss_File"] + mem["Pss_Shmem"])
    run.metrics["uss_kb"] = float(mem["Private_Clean"] + mem["Private_Dirty"])
    run.metrics["rss_kb"] = float(mem["Rss"])
    run.metrics["cpu_ms"] = cpu_ms(tree)
    run.metrics["other_engine_processes"] = float(other_engine_processes(tree))
    footprint = footprint_kb(tree)
    if footprint is not None:
        run.metrics["footprint_kb"] = footprint
    run.metrics["processes"] = float(len(tree))
    run.process_names = sorted(_comm(pid) for pid in tree)
    if each:
        run.process_pss_kb = sorted(((_comm(pid), memory_kb({pid})["Pss"]) for pid in tree),
                                    key=lambda e: -e[1])


def memory_text(m: dict[str, float]) -> str:
    return (f"memory {m['pss_kb'] / 1024:7.1f} MiB in {m['processes']:.0f} processes"
            + (f" (footprint {m['footprint_kb'] / 1024:.1f} MiB)" if "footprint_kb" in m else ""))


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
        return summarise(runs)

    def ratios(self, summary: dict) -> dict:
        return compute_ratios(summary)

    def report(self, contestants: list[Contestant], summary: dict, ratios: dict, runs: int) -> None:
        print_report(contestants, summary, ratios, self.describe(runs))


class Arrivals:
    """Waiting for requests of one run, when the server defers the checks (Beacons)."""

    def __init__(self, s: Session) -> None:
        self.s = s

    def mine(self, a: Arrival) -> bool:
        if a.mine is None:
            a.mine = a.inode is not None and _holds_socket(process_tree(self.s.proc.pid, self.s.tag),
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
        good = [r for r in runs if r.ok and not r.warmup]
        def values(key: str) -> list[float]:
            return [r.metrics[key] for r in good if key in r.metrics]
        out: dict[str, float | int | None] = {
            "ok": len(good), "attempted": len([r for r in runs if not r.warmup])}
        for key in ("handoff_ms", "login_ms", "load_ms", "handoff_to_loaded_ms", "pss_kb",
                    "cpu_ms", "footprint_kb", "processes"):
            v = values(key)
            out[f"{key}_median"] = statistics.median(v) if v else None
        latencies = values("handoff_ms")
        out["handoff_ms_min"] = min(latencies) if latencies else None
        out["handoff_ms_max"] = max(latencies) if latencies else None
        out["runs_beside_other_engines"] = len([r for r in good if r.metrics.get("other_engine_processes")])
        return out

    def ratios(self, summary: dict) -> dict:
        out: dict = {}
        prog = summary.get("program")
        if not prog:
            return out
        if prog["handoff_ms_median"] is not None:
            out["handoff"] = {"median_ms": prog["handoff_ms_median"], "min_ms": prog["handoff_ms_min"],
                              "target_ms": HANDOFF_TARGET_MS,
                              "met": prog["handoff_ms_median"] <= HANDOFF_TARGET_MS}
        for ref, target in TARGETS.items():
            other = summary.get(ref)
            if not other:
                continue
            entry = {}
            for what, key in (("memory", "pss_kb_median"), ("footprint", "footprint_kb_median")):
                a, b = prog[key], other[key]
                entry[what] = (None if a is None or b is None or b == 0 else
                               {"ratio": a / b, "target": target, "met": a / b <= target})
            out[ref] = entry
        return out

    def report(self, contestants: list[Contestant], summary: dict, ratios: dict, runs: int) -> None:
        print()
        print(self.describe(runs))
        print()
        cols = ["", "runs", "hand-off (median)", "hand-off (min)", "login loaded", "game loaded",
                "CPU time", "memory PSS (median)", "footprint", "processes"]
        rows = []
        for c in contestants:
            s = summary[c.key]
            rows.append([c.label, f"{s['ok']}/{s['attempted']}", fmt(s["handoff_ms_median"], "ms", 1),
                         fmt(s["handoff_ms_min"], "ms", 1), fmt(s["login_ms_median"], "ms"),
                         fmt(s["load_ms_median"], "ms"), fmt(s["cpu_ms_median"], "ms"),
                         *memory_cells(s)])
        print_table(cols, rows)
        print_crowded(contestants, summary)
        if not ratios:
            return
        print()
        h = ratios.get("handoff")
        if h:
            print(f"hand-off (median)    {h['median_ms']:.1f} ms  ≤ {h['target_ms']:.0f} ms  "
                  f"{'met' if h['met'] else 'MISSED'}   (min {h['min_ms']:.1f} ms, "
                  f"max {summary['program']['handoff_ms_max']:.1f} ms)")
        refs = [r for r in TARGETS if r in ratios]
        if refs:
            print()
            print(f"{'program relative to':<20} {'memory PSS (median)':<24} footprint (for reference)")
            for ref in refs:
                label = {"floor": "floor", "browser": "full browser"}[ref]
                mem, foot = ratios[ref]["memory"], ratios[ref]["footprint"]
                mem_cell = ("—" if mem is None else
                            f"{mem['ratio']:.2f}x  ≤ {mem['target']:.2f}x  {'met' if mem['met'] else 'MISSED'}")
                foot_cell = "—" if foot is None else f"{foot['ratio']:.2f}x"
                print(f"{label:<20} {mem_cell:<24} {foot_cell}")


def _windows_text(s: Session) -> str:
    """The contestant's top-level windows that are shown, with their sizes."""
    try:
        out = subprocess.run(["xwininfo", "-root", "-children"], capture_output=True, text=True,
                             timeout=5, env={**os.environ, "DISPLAY": s.display}).stdout
    except (OSError, subprocess.SubprocessError):
        return "unknown (no xwininfo)"
    tree = process_tree(s.proc.pid, s.tag)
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


class RunFailed(Exception):
    pass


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
    return env


def run_once(contestant: Contestant, scenario: Scenario, run: Run, display: str, beacons: Beacons,
             verbose: bool) -> Run:
    root = Path(tempfile.mkdtemp(prefix=f"tessarin-bench-{contestant.key}-"))
    tag = f"{INVOCATION}.{uuid.uuid4().hex[:12]}"
    proc = None
    log = root / "output.log"
    try:
        env = clean_env(display, root, tag)
        argv = contestant.argv(root / "profile")
        pid_ready, holder = threading.Event(), {}
        with open(log, "wb") as out:
            beacons.arm(connection_owner(pid_ready, holder, f"{RUN_TAG_VAR}={tag}".encode()),
                        pages=scenario.pages(contestant.key), deferred=scenario.deferred)
            started = time.monotonic()
            try:
                proc = subprocess.Popen(argv, env=env, cwd=env["HOME"], stdin=subprocess.DEVNULL,
                                        stdout=out, stderr=subprocess.STDOUT,
                                        start_new_session=True)
            except OSError as e:
                raise RunFailed(f"cannot start {argv[0]}: {e.strerror}") from e
            holder["pid"] = proc.pid
            pid_ready.set()
        session = Session(proc=proc, started=started, tag=f"{RUN_TAG_VAR}={tag}".encode(),
                          beacons=beacons, contestant=contestant.key, display=display)
        scenario.measure(session, run)
        run.ok = True
    except RunFailed as e:
        run.error = str(e)
    finally:
        if proc is not None:
            killed = terminate_tree(proc, f"{RUN_TAG_VAR}={tag}".encode())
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


# --------------------------------------------------------------------------------------------
# Report


def summarise(runs: list[Run]) -> dict[str, float | int | None]:
    good = [r for r in runs if r.ok and not r.warmup]
    def med(key: str) -> float | None:
        values = [r.metrics[key] for r in good if key in r.metrics]
        return statistics.median(values) if values else None
    loads = [r.metrics["load_ms"] for r in good]
    return {
        "ok": len(good),
        "attempted": len([r for r in runs if not r.warmup]),
        "load_ms_median": med("load_ms"),
        "load_ms_min": min(loads) if loads else None,
        "first_request_ms_median": med("first_request_ms"),
        "pss_kb_median": med("pss_kb"),
        "cpu_ms_median": med("cpu_ms"),
        "footprint_kb_median": med("footprint_kb"),
        "runs_beside_other_engines": len([r for r in good if r.metrics.get("other_engine_processes")]),
        "processes_median": med("processes"),
    }


def fmt(value: float | None, unit: str, digits: int = 0) -> str:
    return "—" if value is None else f"{value:,.{digits}f} {unit}"


def memory_cells(s: dict) -> list[str]:
    """The memory columns of a contestant's summary row: PSS, footprint, processes."""
    def mib(kb):
        return fmt(None if kb is None else kb / 1024, "MiB", 1)
    processes = s["processes_median"]
    return [mib(s["pss_kb_median"]), mib(s["footprint_kb_median"]),
            "—" if processes is None else f"{processes:g}"]


def print_table(cols: list[str], rows: list[list[str]]) -> None:
    widths = [max(len(str(r[i])) for r in rows + [cols]) for i in range(len(cols))]
    def line(cells: list[str]) -> str:
        return "  ".join(str(c).ljust(w) if i == 0 else str(c).rjust(w)
                         for i, (c, w) in enumerate(zip(cells, widths)))
    print(line(cols))
    print("  ".join("-" * w for w in widths))
    for r in rows:
        print(line(r))


def print_crowded(contestants: list[Contestant], summary: dict) -> None:
    crowded = {c.label: summary[c.key]["runs_beside_other_engines"] for c in contestants
               if summary[c.key]["runs_beside_other_engines"]}
    if crowded:
        print("\nnote: other WebKit or Chromium processes were running on this machine during "
              + ", ".join(f"{n} {label} runs" for label, n in crowded.items())
              + ";\n      they share library pages with the contestant and lower its PSS "
              "(the footprint column is not affected).")


def print_report(contestants: list[Contestant], summary: dict, ratios: dict, header: str) -> None:
    print()
    print(header)
    print()
    cols = ["", "runs", "loaded (median)", "loaded (min)", "first request", "CPU time",
            "memory PSS (median)", "footprint", "processes"]
    rows = []
    for c in contestants:
        s = summary[c.key]
        rows.append([c.label, f"{s['ok']}/{s['attempted']}", fmt(s["load_ms_median"], "ms"),
                     fmt(s["load_ms_min"], "ms"), fmt(s["first_request_ms_median"], "ms"),
                     fmt(s["cpu_ms_median"], "ms"),
                     *memory_cells(s)])
    print_table(cols, rows)
    print_crowded(contestants, summary)
    if not ratios:
        return
    print()
    print(f"{'program relative to':<20} {'time (median)':<24} {'memory PSS (median)':<24} footprint (for reference)")
    for ref, r in ratios.items():
        label = {"floor": "floor", "browser": "full browser"}[ref]
        cells = []
        for what in ("time", "memory", "footprint"):
            v = r[what]
            if v is None:
                cells.append("—".ljust(24))
            elif what == "footprint":
                cells.append(f"{v['ratio']:.2f}x")
            else:
                mark = "met" if v["met"] else "MISSED"
                cells.append(f"{v['ratio']:.2f}x  ≤ {v['target']:.2f}x  {mark}".ljust(24))
        print(f"{label:<20} {' '.join(cells)}")


def compute_ratios(summary: dict) -> dict:
    ratios = {}
    prog = summary.get("program")
    if not prog:
        return ratios
    for ref, target in TARGETS.items():
        other = summary.get(ref)
        if not other:
            continue
        entry = {}
        for what, key in (("time", "load_ms_median"), ("memory", "pss_kb_median"),
                          ("footprint", "footprint_kb_median")):
            a, b = prog[key], other[key]
            if a is None or b is None or b == 0:
                entry[what] = None
            else:
                entry[what] = {"ratio": a / b, "target": target, "met": a / b <= target}
        ratios[ref] = entry
    return ratios


# --------------------------------------------------------------------------------------------


def make_contestants(args: argparse.Namespace, url: str) -> list[Contestant]:
    """The contestants; the floor and the full browser open `url`, the program its own page."""
    contestants: list[Contestant] = []
    if args.program:
        program = str(Path(args.program).resolve())
        contestants.append(Contestant("program", "program", lambda _p: [program]))
    if args.floor:
        floor = str(Path(args.floor).resolve())
        contestants.append(Contestant("floor", "floor", lambda _p: [floor, url]))
    if args.browser and args.browser != "none":
        browser = args.browser
        contestants.append(Contestant("browser", "full browser", lambda p: [
            browser, f"--app={url}", "--no-sandbox", f"--user-data-dir={p}", "--no-first-run",
            "--disable-background-networking", "--disable-component-update", "--disable-sync",
            "--disable-quic", "--disable-gpu", "--window-position=360,125", "--window-size=1134,691"]))
    return contestants


def run_scenario(scenario: Scenario, contestants: list[Contestant], args: argparse.Namespace,
                 runs_wanted: int, display: str, beacons: Beacons, isolated: bool) -> dict[str, list[Run]]:
    runs: dict[str, list[Run]] = {c.key: [] for c in contestants}
    total_rounds = args.warmup + runs_wanted
    print(f"Tessarin benchmark: {scenario.name}, {runs_wanted} runs per contestant "
          f"(+{args.warmup} warm-up), display {display}, {scenario.addresses()}"
          f"{' (private network)' if isolated else ''}")
    for rnd in range(total_rounds):
        warm = rnd < args.warmup
        # Rotate the order every round so no contestant always goes first.
        order = contestants[rnd % len(contestants):] + contestants[:rnd % len(contestants)]
        for c in order:
            run = Run(contestant=c.key, round=rnd - args.warmup + 1, warmup=warm)
            run_once(c, scenario, run, display, beacons, args.verbose)
            runs[c.key].append(run)
            label = "warm-up" if warm else f"round {run.round}/{runs_wanted}"
            if run.ok:
                print(f"  {label:<12} {c.label:<13} {scenario.line(run)}", flush=True)
            else:
                print(f"  {label:<12} {c.label:<13} FAILED: {run.error}", flush=True)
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

    if not (args.program or args.floor or (args.browser and args.browser != "none")):
        ap.error("nothing to measure: give --program and/or --floor")
    if (args.runs is not None and args.runs < 1) or args.warmup < 0 or args.settle < 0:
        ap.error("--runs must be at least 1, --warmup and --settle not negative")
    if not (SITE / "login.html").is_file():
        print(f"error: {SITE}/login.html is missing", file=sys.stderr)
        return 2
    names = list(SCENARIOS) if args.scenario == "all" else [args.scenario]
    try:
        scenarios = [SCENARIOS[n](args) for n in names]
    except OSError as e:
        print(f"error: {e.filename}: {e.strerror}", file=sys.stderr)
        return 2

    isolated = False if args.shared_network else private_network()
    if not args.shared_network and not isolated:
        print("note: could not get a network namespace of our own; sharing the machine's",
              file=sys.stderr)
    become_subreaper()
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
    xvfb = None
    results: list[tuple[Scenario, list[Contestant], int, dict[str, list[Run]]]] = []
    try:
        if args.display:
            display = args.display
        else:
            xvfb, display = start_xvfb()
            KEEP_CHILDREN.add(xvfb.pid)
        for i, scenario in enumerate(scenarios):
            if i:
                print()
            contestants = make_contestants(args, scenario.reference_url)
            runs_wanted = args.runs if args.runs is not None else scenario.default_runs
            runs = run_scenario(scenario, contestants, args, runs_wanted, display, beacons, isolated)
            results.append((scenario, contestants, runs_wanted, runs))
    except KeyboardInterrupt:
        print("\ninterrupted", file=sys.stderr)
        return 130
    except RuntimeError as e:
        print(f"error: {e}", file=sys.stderr)
        return 2
    finally:
        server.shutdown()
        server.server_close()
        if xvfb is not None:
            xvfb.terminate()
            try:
                xvfb.wait(5)
            except subprocess.TimeoutExpired:
                xvfb.kill()
                xvfb.wait()

    docs = []
    failed = []
    for scenario, contestants, runs_wanted, runs in results:
        summary = {c.key: scenario.summarise(runs[c.key]) for c in contestants}
        ratios = scenario.ratios(summary)
        scenario.report(contestants, summary, ratios, runs_wanted)
        failed += [f"{c.label} ({scenario.name})" if len(results) > 1 else c.label
                   for c in contestants if summary[c.key]["ok"] == 0]
        docs.append({
            "scenario": scenario.name,
            "page": PAGE_URL,
            **({"game_page": GAME_URL, "reference_page": scenario.reference_url}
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
            "targets": ratios,
        })

    if args.json:
        doc = docs[0] if len(docs) == 1 else {"scenarios": docs}
        Path(args.json).write_text(json.dumps(doc, indent=2) + "\n")

    leftovers = _tagged(f"{RUN_TAG_VAR}={INVOCATION}.".encode(), prefix=True)
    if leftovers:
        print(f"\nwarning: processes of finished runs are still alive: {sorted(leftovers)}", file=sys.stderr)
        _signal_all(leftovers, signal.SIGKILL)

    if failed:
        print(f"\nerror: could not measure {', '.join(failed)}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
