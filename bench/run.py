#!/usr/bin/python3
"""Start-up benchmark for the Tessarin client.

Three contestants open the same login page, served from this machine:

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

BEACON = (b"<script>addEventListener('load',function(){fetch('/__loaded?t='+Date.now())})"
          b"</script>")
BEACON_PATH = "/__loaded"

# Every process a contestant starts inherits this variable; it lets us find helpers that
# detached from the tree (double forks, daemons) when measuring and when cleaning up.
RUN_TAG_VAR = "TESSARIN_BENCH_RUN"
INVOCATION = uuid.uuid4().hex[:12]

# Targets: the program may cost at most this much relative to each reference.
TARGETS = {"floor": 1.05, "browser": 0.60}

LOAD_TIMEOUT_S = 30.0
SETTLE_S = 1.5  # from the page's load event to taking the memory figure; see --settle
TERM_GRACE_S = 5.0

# Our own long-lived children (the X server), which the orphan reaper must leave alone.
KEEP_CHILDREN: set[int] = set()


# --------------------------------------------------------------------------------------------
# The page server


class Beacons:
    """Callbacks from loaded pages, kept for the run in progress.

    Only requests from the running contestant count: the port is fixed (the program has the
    address compiled in), so anything else on this machine that happens to load a page from
    it must not be taken for the contestant."""

    def __init__(self) -> None:
        self._lock = threading.Lock()
        self._event = threading.Event()
        self._hits: list[tuple[float, str]] = []
        self._first_request: float | None = None
        self._owner: Callable[[int], bool] | None = None
        self.foreign = 0

    def arm(self, owner: Callable[[int], bool] | None) -> None:
        """Start a run; `owner(port)` tells whether a connection from that local port on
        127.0.0.1 belongs to the contestant."""
        with self._lock:
            self._hits = []
            self._first_request = None
            self._owner = owner
            self.foreign = 0
            self._event.clear()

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
        path = unquote(urlsplit(self.path).path)
        port = self.client_address[1]
        if path == BEACON_PATH:
            # The moment is the one of arrival; whose it is can be checked at leisure.
            if beacons.from_contestant(port):
                referer = self.headers.get("Referer", "")
                beacons.hit(now, urlsplit(referer).path if referer else "")
            self._send(204, b"", None)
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
        # Checked after answering, so that the check never slows the page down.
        if beacons.from_contestant(port):
            beacons.request_seen(now)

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


@dataclass
class Session:
    """What one run of a contestant gets: its process, environment and the page callbacks."""
    proc: subprocess.Popen[bytes]
    started: float
    tag: bytes
    beacons: Beacons


class StartupScenario:
    """Cold start up to the login page being loaded, and the memory it then takes."""

    name = "startup"

    def __init__(self, args: argparse.Namespace) -> None:
        self.settle_s = args.settle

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
        if s.proc.poll() is not None:
            raise RunFailed(f"exited with code {s.proc.returncode} after the page loaded")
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


# Further scenarios (for instance the hand-off from the login page to the game window) go
# here with their own measure(); main() picks one by name.
SCENARIOS = {StartupScenario.name: StartupScenario}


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


def run_once(contestant: Contestant, scenario, run: Run, display: str, beacons: Beacons,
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
            beacons.arm(connection_owner(pid_ready, holder, f"{RUN_TAG_VAR}={tag}".encode()))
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
                          beacons=beacons)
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
                     fmt(None if s["pss_kb_median"] is None else s["pss_kb_median"] / 1024, "MiB", 1),
                     fmt(None if s["footprint_kb_median"] is None else s["footprint_kb_median"] / 1024,
                         "MiB", 1),
                     "—" if s["processes_median"] is None else f"{s['processes_median']:g}"])
    widths = [max(len(str(r[i])) for r in rows + [cols]) for i in range(len(cols))]
    def line(cells: list[str]) -> str:
        return "  ".join(str(c).ljust(w) if i == 0 else str(c).rjust(w)
                         for i, (c, w) in enumerate(zip(cells, widths)))
    print(line(cols))
    print("  ".join("-" * w for w in widths))
    for r in rows:
        print(line(r))
    crowded = {c.label: summary[c.key]["runs_beside_other_engines"] for c in contestants
               if summary[c.key]["runs_beside_other_engines"]}
    if crowded:
        print("\nnote: other WebKit or Chromium processes were running on this machine during "
              + ", ".join(f"{n} {label} runs" for label, n in crowded.items())
              + ";\n      they share library pages with the contestant and lower its PSS "
              "(the footprint column is not affected).")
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


def main() -> int:
    ap = argparse.ArgumentParser(description="Start-up time and memory of the Tessarin client "
                                             "against a minimal WebKitGTK program and a full browser.")
    ap.add_argument("--program", help="the client built for the benchmark channel (opens the page by itself)")
    ap.add_argument("--floor", help="the minimal WebKitGTK program (tessarin-bench-floor)")
    ap.add_argument("--browser", default="/usr/bin/chromium",
                    help="full browser run in app mode (default %(default)s); 'none' to leave it out")
    ap.add_argument("--runs", type=int, default=5, help="measured runs per contestant (default %(default)s)")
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
    ap.add_argument("--scenario", choices=sorted(SCENARIOS), default="startup")
    ap.add_argument("--json", metavar="FILE", help="also write the figures to FILE")
    ap.add_argument("--verbose", action="store_true", help="show each contestant's output")
    args = ap.parse_args()

    contestants: list[Contestant] = []
    if args.program:
        program = str(Path(args.program).resolve())
        contestants.append(Contestant("program", "program", lambda _p: [program]))
    if args.floor:
        floor = str(Path(args.floor).resolve())
        contestants.append(Contestant("floor", "floor", lambda _p: [floor, PAGE_URL]))
    if args.browser and args.browser != "none":
        browser = args.browser
        contestants.append(Contestant("browser", "full browser", lambda p: [
            browser, f"--app={PAGE_URL}", "--no-sandbox", f"--user-data-dir={p}", "--no-first-run",
            "--disable-background-networking", "--disable-component-update", "--disable-sync",
            "--disable-quic", "--disable-gpu", "--window-position=360,125", "--window-size=1134,691"]))
    if not contestants:
        ap.error("nothing to measure: give --program and/or --floor")
    if args.runs < 1 or args.warmup < 0 or args.settle < 0:
        ap.error("--runs must be at least 1, --warmup and --settle not negative")
    if not (SITE / "login.html").is_file():
        print(f"error: {SITE}/login.html is missing", file=sys.stderr)
        return 2

    isolated = False if args.shared_network else private_network()
    if not args.shared_network and not isolated:
        print("note: could not get a network namespace of our own; sharing the machine's",
              file=sys.stderr)
    become_subreaper()
    scenario = SCENARIOS[args.scenario](args)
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
    runs: dict[str, list[Run]] = {c.key: [] for c in contestants}
    try:
        if args.display:
            display = args.display
        else:
            xvfb, display = start_xvfb()
            KEEP_CHILDREN.add(xvfb.pid)
        total_rounds = args.warmup + args.runs
        print(f"Tessarin benchmark: {args.scenario}, {args.runs} runs per contestant "
              f"(+{args.warmup} warm-up), display {display}, page {PAGE_URL}"
              f"{' (private network)' if isolated else ''}")
        for rnd in range(total_rounds):
            warm = rnd < args.warmup
            # Rotate the order every round so no contestant always goes first.
            order = contestants[rnd % len(contestants):] + contestants[:rnd % len(contestants)]
            for c in order:
                run = Run(contestant=c.key, round=rnd - args.warmup + 1, warmup=warm)
                run_once(c, scenario, run, display, beacons, args.verbose)
                runs[c.key].append(run)
                label = "warm-up" if warm else f"round {run.round}/{args.runs}"
                if run.ok:
                    m = run.metrics
                    print(f"  {label:<12} {c.label:<13} loaded {m['load_ms']:7.0f} ms   "
                          f"memory {m['pss_kb'] / 1024:7.1f} MiB in {m['processes']:.0f} processes"
                          + (f" (footprint {m['footprint_kb'] / 1024:.1f} MiB)" if "footprint_kb" in m else ""),
                          flush=True)
                else:
                    print(f"  {label:<12} {c.label:<13} FAILED: {run.error}", flush=True)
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

    summary = {c.key: summarise(runs[c.key]) for c in contestants}
    ratios = compute_ratios(summary)
    print_report(contestants, summary, ratios, scenario.describe(args.runs))

    if args.json:
        doc = {
            "scenario": args.scenario,
            "page": PAGE_URL,
            "runs_per_contestant": args.runs,
            "warmup_rounds": args.warmup,
            "settle_s": args.settle,
            "contestants": {
                c.key: {"label": c.label, "command": c.argv(Path("<profile>")), "summary": summary[c.key],
                        "runs": [{"round": r.round, "warmup": r.warmup, "ok": r.ok, "error": r.error,
                                  **r.metrics, "process_names": r.process_names}
                                 for r in runs[c.key]]}
                for c in contestants},
            "targets": ratios,
        }
        Path(args.json).write_text(json.dumps(doc, indent=2) + "\n")

    leftovers = _tagged(f"{RUN_TAG_VAR}={INVOCATION}.".encode(), prefix=True)
    if leftovers:
        print(f"\nwarning: processes of finished runs are still alive: {sorted(leftovers)}", file=sys.stderr)
        _signal_all(leftovers, signal.SIGKILL)

    failed = [c.label for c in contestants if summary[c.key]["ok"] == 0]
    if failed:
        print(f"\nerror: could not measure {', '.join(failed)}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
