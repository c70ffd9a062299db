"""Process trees, read from /proc: finding every process a run started, ending them all, and
collecting what is left.

A run's processes are its root, the root's descendants, and every process that carries the
run's tag (a NAME=value variable that every child inherits) with their descendants: helpers
that left the tree by a double fork are still found by their tag.
"""

from __future__ import annotations

import ctypes
import os
import signal
import time
from dataclasses import dataclass
from typing import Callable, Iterable

PR_SET_PDEATHSIG = 1
PR_SET_CHILD_SUBREAPER = 36
_libc = ctypes.CDLL(None, use_errno=True)


def become_subreaper() -> None:
    """Helpers whose parent dies are handed to us rather than to init, so none outlives the run
    unseen, and we can collect them."""
    try:
        _libc.prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0)
    except AttributeError:
        pass


def die_with_parent() -> None:
    """For `preexec_fn`: runs in the child before exec, so that the child is killed when we
    are (a test runner's timeout, say) instead of living on."""
    _libc.prctl(PR_SET_PDEATHSIG, signal.SIGKILL, 0, 0, 0)


@dataclass(frozen=True)
class Stat:
    state: str       # "R", "S", "Z", ...
    ppid: int
    start: int       # clock ticks after boot: tells a reused pid apart

    @property
    def zombie(self) -> bool:
        return self.state == "Z"


def stat(pid: int) -> Stat | None:
    """The process's state, parent and start time, or None if it is gone."""
    try:
        with open(f"/proc/{pid}/stat", "rb") as f:
            raw = f.read()
    except OSError:
        return None
    # The name may hold spaces and parentheses; the fields start after the last ")".
    fields = raw[raw.rfind(b")") + 2:].split()
    try:
        return Stat(fields[0].decode(), int(fields[1]), int(fields[19]))
    except (IndexError, ValueError):
        return None


def all_pids() -> list[int]:
    return [int(e.name) for e in os.scandir("/proc") if e.name.isdigit()]


def snapshot() -> dict[int, Stat]:
    """Every process on the machine, now."""
    return {pid: s for pid in all_pids() if (s := stat(pid))}


def tagged(tag: bytes, prefix: bool = False) -> set[int]:
    """Processes whose environment holds the variable `tag` (b"NAME=value"), or, with `prefix`,
    any variable that starts with it."""
    found = set()
    for pid in all_pids():
        try:
            with open(f"/proc/{pid}/environ", "rb") as f:
                variables = f.read().split(b"\0")
        except OSError:
            continue
        if any(v.startswith(tag) if prefix else v == tag for v in variables):
            found.add(pid)
    return found


def tree(roots: Iterable[int], processes: dict[int, Stat] | None = None) -> set[int]:
    """The live (non-zombie) processes among `roots` and all their descendants."""
    processes = snapshot() if processes is None else processes
    children: dict[int, list[int]] = {}
    for pid, s in processes.items():
        children.setdefault(s.ppid, []).append(pid)
    todo = list(roots)
    found: set[int] = set()
    while todo:
        pid = todo.pop()
        if pid in found or pid not in processes or processes[pid].zombie:
            continue
        found.add(pid)
        todo.extend(children.get(pid, ()))
    return found


def run_tree(root: int, tag: bytes) -> set[int]:
    """A run's live processes: its root, the processes carrying its tag, and their descendants."""
    return tree({root} | tagged(tag))


def command_name(pid: int) -> str:
    try:
        with open(f"/proc/{pid}/comm") as f:
            return f.read().strip()
    except OSError:
        return "?"


def signal_all(pids: Iterable[int], sig: int) -> None:
    for pid in pids:
        try:
            os.kill(pid, sig)
        except ProcessLookupError:
            pass


def reap(pids: Iterable[int]) -> None:
    """Collects those of `pids` that are our children and have ended (as a subreaper we are the
    parent of a run's orphans)."""
    for pid in pids:
        try:
            os.waitpid(pid, os.WNOHANG)
        except ChildProcessError:
            pass


def reap_orphans(keep: Iterable[int] = ()) -> None:
    """Collects every ended child of ours but those in `keep` (children whose exit status
    someone still wants, such as an X server's): orphans of a run that were handed to us and
    died before anyone saw them alive."""
    me, keep = os.getpid(), set(keep)
    reap(pid for pid, s in snapshot().items() if s.zombie and s.ppid == me and pid not in keep)


@dataclass
class Ending:
    killed: int          # processes that were still there after the grace period
    survivors: set[int]  # processes that outlived SIGKILL too (none, normally)


def end(live: Callable[[], set[int]], grace: float = 5.0, kill_wait: float = 2.0,
        poll: float = 0.05) -> Ending:
    """Ends a set of processes for good: SIGTERM to everything `live()` names, then, after up
    to `grace` seconds, SIGKILL to whatever it still names, again until it names nothing or
    `kill_wait` has passed. `live` is asked again and again: it should find processes that
    appeared meanwhile and collect those that ended."""
    pids = live()
    signal_all(pids, signal.SIGTERM)
    deadline = time.monotonic() + grace
    while pids and time.monotonic() < deadline:
        time.sleep(poll)
        pids = live()
    killed = len(pids)
    deadline = time.monotonic() + kill_wait
    while pids:
        signal_all(pids, signal.SIGKILL)
        time.sleep(poll)
        left = live()
        killed += len(left - pids)  # those that appeared while we were killing
        pids = left
        if time.monotonic() >= deadline:
            break
    return Ending(killed, pids)
