"""An Xvfb of our own: on a display nobody else uses, listening on no TCP port, and dying
with us."""

from __future__ import annotations

import os
import select
import subprocess
import time
from pathlib import Path

from . import processes

# Where we start looking for a free display: well above the ones desktops and `Xvfb
# -displayfd` pick (they start at :0).
FIRST_DISPLAY = 90
DISPLAYS_TO_TRY = 100


class Xvfb:
    """A virtual X server, 1920x1080 at 24 bits unless `screen` says otherwise ("WIDTHxHEIGHT"),
    no window manager.

    `env` is our environment pointed at it (and at nothing else: no Wayland, no X cookie of the
    desktop's). With `keep_state` the server does not reset when its last client leaves, which
    would otherwise undo what earlier clients set up (the root window's colour, say).

    Xvfb could pick a free display itself (-displayfd alone), but it then neither takes nor
    honours the display's lock file, and it replaces the socket file in /tmp/.X11-unix of any
    server of that number that runs in another network namespace. Sandboxed web processes
    reach the server through that file, so two such servers (two test runs in network
    namespaces of their own, sharing /tmp) would take each other's clients. So we take the
    lock of a display whose socket file does not exist, the way X servers do, and start Xvfb
    on it; -displayfd only tells us when it is ready.
    """

    def __init__(self, keep_state: bool = False, start_timeout: float = 15.0,
                 screen: str = "1920x1080") -> None:
        self._screen = screen
        for number in range(FIRST_DISPLAY, FIRST_DISPLAY + DISPLAYS_TO_TRY):
            if Path(f"/tmp/.X11-unix/X{number}").exists() or not _lock(number):
                continue
            self._lock_number = number
            if self._start(number, keep_state, start_timeout):
                break
            self.close()
        else:
            raise RuntimeError(f"could not start Xvfb on any display from :{FIRST_DISPLAY} to "
                               f":{FIRST_DISPLAY + DISPLAYS_TO_TRY - 1}")
        self.display = f":{number}"
        self.env = {**os.environ, "DISPLAY": self.display}
        self.env.pop("XAUTHORITY", None)
        self.env.pop("WAYLAND_DISPLAY", None)

    @property
    def pid(self) -> int:
        return self.proc.pid

    def close(self) -> None:
        proc = getattr(self, "proc", None)
        if proc is not None and proc.poll() is None:
            proc.terminate()
            try:
                proc.wait(10)
            except subprocess.TimeoutExpired:
                proc.kill()
                proc.wait()
        number = getattr(self, "_lock_number", None)
        if number is not None:
            _unlock(number)
            self._lock_number = None

    def _start(self, number: int, keep_state: bool, timeout: float) -> bool:
        read_fd, write_fd = os.pipe()
        argv = ["Xvfb", f":{number}", "-displayfd", str(write_fd), "-screen", "0",
                f"{self._screen}x24", "-nolisten", "tcp"]
        if keep_state:
            argv.append("-noreset")
        try:
            self.proc = subprocess.Popen(argv, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                         stderr=subprocess.DEVNULL, pass_fds=(write_fd,),
                                         preexec_fn=processes.die_with_parent)
        finally:
            os.close(write_fd)
        return _read_display_number(read_fd, timeout) == number


def _lock_path(number: int) -> Path:
    return Path(f"/tmp/.X{number}-lock")


def _lock(number: int) -> bool:
    """Takes display `number`'s lock file, as X servers do (our pid, in ten columns); False if
    someone holds it, or held it and died (a stale lock is not ours to break)."""
    try:
        fd = os.open(_lock_path(number), os.O_WRONLY | os.O_CREAT | os.O_EXCL, 0o444)
    except OSError:
        return False
    with os.fdopen(fd, "w") as lock:
        lock.write(f"{os.getpid():10d}\n")
    return True


def _unlock(number: int) -> None:
    try:
        _lock_path(number).unlink()
    except OSError:
        pass


def _read_display_number(fd: int, timeout: float) -> int | None:
    # Xvfb writes the display's number and a newline once it accepts clients; it closes the
    # pipe without a word when it fails.
    text = b""
    deadline = time.monotonic() + timeout
    try:
        while not text.endswith(b"\n"):
            remaining = deadline - time.monotonic()
            if remaining <= 0 or not select.select([fd], [], [], remaining)[0]:
                return None
            chunk = os.read(fd, 16)
            if not chunk:
                return None
            text += chunk
    finally:
        os.close(fd)
    return int(text) if text.strip().isdigit() else None
