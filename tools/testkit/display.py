"""The X display the program under test runs on: an Xvfb of our own without a window manager,
driven through the XTEST extension like a real pointer and keyboard (xdotool), read back with
screenshots (Pillow) and xwininfo. And where the launcher stands on it."""

from __future__ import annotations

import os
import re
import subprocess
import tempfile
import time
from pathlib import Path
from typing import Callable

from PIL import Image, ImageGrab

from . import processes
from .timing import PAINT_TIMEOUT, wait_until
from .xserver import Xvfb

# The colour of the bare root window: whatever shows it is see-through.
ROOT_COLOUR = (0x2A, 0x7F, 0x3C)

# Where the launcher puts itself, and how big it is (screen pixels).
WINDOW_LEFT, WINDOW_TOP = 360, 125
WINDOW_WIDTH, WINDOW_HEIGHT = 1134, 691


def window_to_screen(x: int, y: int, left: int = WINDOW_LEFT, top: int = WINDOW_TOP) -> tuple[int, int]:
    return left + x, top + y


def screenshot_dir() -> Path:
    path = Path(os.environ.get("TESSARIN_E2E_SCREENSHOTS")
                or Path(tempfile.gettempdir()) / "tessarin-e2e-screenshots")
    path.mkdir(parents=True, exist_ok=True)
    return path


class XServer(Xvfb):
    """An Xvfb of our own, with no window manager, its root painted ROOT_COLOUR.

    The server must not reset when its last client leaves: that would paint the root black
    again between xsetroot and the program.
    """

    def __init__(self, screen: str = "1920x1080") -> None:
        super().__init__(keep_state=True, screen=screen)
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

    def shown_menus(self) -> list[int]:
        """The pop-up menus on screen: mapped windows that call themselves one."""
        tree = subprocess.run(["xwininfo", "-root", "-children"], env=self.env,
                              capture_output=True, text=True, timeout=30).stdout
        menus = []
        for window in re.findall(r"^\s+(0x[0-9a-f]+) ", tree, re.MULTILINE):
            kind = subprocess.run(["xprop", "-id", window, "_NET_WM_WINDOW_TYPE"], env=self.env,
                                  capture_output=True, text=True, timeout=30).stdout
            if "_NET_WM_WINDOW_TYPE_POPUP_MENU" in kind and self.geometry(int(window, 16))["mapped"]:
                menus.append(int(window, 16))
        return menus

    def wait_menu(self, timeout: float = 10.0) -> bool:
        """Waits for a pop-up menu to show: keys pressed before it has the keyboard go
        elsewhere."""
        return bool(wait_until(self.shown_menus, timeout, 0.1))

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
