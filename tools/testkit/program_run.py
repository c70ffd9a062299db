"""The program under test, run from a profile of its own: its home and XDG folders, the whole
tree of processes it starts, and ending all of them whatever state they are in."""

from __future__ import annotations

import shutil
import signal
import subprocess
import tempfile
import uuid
from dataclasses import dataclass, field
from pathlib import Path
from typing import Iterable

from . import processes
from .timing import EXIT_TIMEOUT, wait_until
from .xserver import Xvfb

REPO = Path(__file__).resolve().parents[2]

# Every process the program starts inherits this variable, so helpers that left the tree are
# still found (and ended) when a run is over.
RUN_TAG_VAR = "TESSARIN_E2E_RUN"


def e2e_program(channel: int, preset: str = "release") -> Path:
    """Where a build preset puts the end-to-end tests' program for `channel`."""
    return REPO / "build" / preset / "tests" / "e2e" / f"tessarin-e2e-{channel}"


def _stop_on_sigterm(signum, frame):  # noqa: ARG001 - signal handler signature
    # Stops the whole run the way Ctrl+C does; the children die with us (die_with_parent).
    raise KeyboardInterrupt(f"signal {signum}")


def own_the_runs() -> None:
    """Makes this process the one that runs programs: what they leave behind becomes ours to
    find and end (a subreaper), and SIGTERM unwinds us like Ctrl+C, so every cleanup runs."""
    processes.become_subreaper()
    signal.signal(signal.SIGTERM, _stop_on_sigterm)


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
    def start(cls, binary: Path, profile: Profile, xserver: Xvfb, log: Path,
              wrapper: list[str] | None = None) -> "Program":
        """`wrapper` runs first and must exec the program (given as its last argument) in its
        own process: a namespace or a privilege of the test's own making."""
        tag = f"{RUN_TAG_VAR}={uuid.uuid4().hex}"
        env = {k: v for k, v in xserver.env.items()
               if not k.startswith("XDG_") and k not in ("DBUS_SESSION_BUS_ADDRESS", "SESSION_MANAGER")}
        env.update(profile.env())
        name, _, value = tag.partition("=")
        env[name] = value
        with open(log, "wb") as out:
            proc = subprocess.Popen([*(wrapper or []), str(binary)], env=env,
                                    cwd=profile.root / "home",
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

    def named(self, name: str) -> list[int]:
        """The live processes of the run whose command name is `name` ("WebKitWebProces"; the
        kernel keeps 15 characters of it)."""
        return sorted(pid for pid in self.tree() if processes.command_name(pid) == name)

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
