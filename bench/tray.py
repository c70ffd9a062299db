"""A notification area on the bench's X server, so that the program really hides its game window
to a tray icon on F9 (it never hides to a tray that is not there): trayer, an XEmbed system tray,
in a corner away from every contestant's window."""

from __future__ import annotations

import os
import shutil
import subprocess
import time

from testkit import processes
from xscreen import Screen

TRAYER = "trayer"


class Tray:
    def __init__(self, display: str, screen: Screen) -> None:
        path = shutil.which(TRAYER)
        if path is None:
            raise RuntimeError(f"{TRAYER} is not installed (scripts/install-deps.sh installs it)")
        before = {w.window for w in screen.shown()}
        self.proc = subprocess.Popen(
            [path, "--edge", "bottom", "--align", "right", "--widthtype", "pixel", "--width", "120",
             "--heighttype", "pixel", "--height", "32", "--SetDockType", "false",
             "--SetPartialStrut", "false", "--transparent", "false", "--tint", "0x202020"],
            env={**os.environ, "DISPLAY": display}, stdin=subprocess.DEVNULL,
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
            preexec_fn=processes.die_with_parent)
        deadline = time.monotonic() + 10
        while not any(w.window not in before for w in screen.shown()):
            if self.proc.poll() is not None or time.monotonic() > deadline:
                self.close()
                raise RuntimeError(f"{TRAYER} did not show its tray")
            time.sleep(0.05)

    @property
    def pid(self) -> int:
        return self.proc.pid

    def close(self) -> None:
        if self.proc.poll() is None:
            self.proc.terminate()
            try:
                self.proc.wait(5)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()
