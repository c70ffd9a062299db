"""An Xvfb of our own: it picks a free display itself (-displayfd), listens on no TCP port, and
dies with us."""

from __future__ import annotations

import os
import select
import subprocess
import time

from . import processes


class Xvfb:
    """A virtual X server, 1920x1080 at 24 bits, no window manager.

    `env` is our environment pointed at it (and at nothing else: no Wayland, no X cookie of the
    desktop's). With `keep_state` the server does not reset when its last client leaves, which
    would otherwise undo what earlier clients set up (the root window's colour, say).
    """

    def __init__(self, keep_state: bool = False, start_timeout: float = 15.0) -> None:
        read_fd, write_fd = os.pipe()
        argv = ["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "1920x1080x24",
                "-nolisten", "tcp"]
        if keep_state:
            argv.append("-noreset")
        try:
            self.proc = subprocess.Popen(argv, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                         stderr=subprocess.DEVNULL, pass_fds=(write_fd,),
                                         preexec_fn=processes.die_with_parent)
        finally:
            os.close(write_fd)
        number = _read_display_number(read_fd, start_timeout)
        if number is None:
            self.close()
            raise RuntimeError("Xvfb did not start")
        self.display = f":{number}"
        self.env = {**os.environ, "DISPLAY": self.display}
        self.env.pop("XAUTHORITY", None)
        self.env.pop("WAYLAND_DISPLAY", None)

    @property
    def pid(self) -> int:
        return self.proc.pid

    def close(self) -> None:
        if self.proc.poll() is None:
            self.proc.terminate()
            try:
                self.proc.wait(10)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()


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
