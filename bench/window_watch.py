"""When a contestant's first window is on screen: mapped (viewable), and then painted, read
back from the X server while the contestant starts.

The program's launcher counts as painted when its art shows at the art's own landmarks (see
art.py); the floor and the full browser have no art of ours, so theirs counts as painted when it
is no longer blank: when a few rows across it show the many colours of a page's text, pictures
and gradients (a window that is mapped but not drawn yet, drawn in its background colour or
half drawn shows one to three).
"""

from __future__ import annotations

import threading
import time

from xscreen import Screen, TopLevel

POLL_S = 0.005
# Windows smaller than this are helpers (a toolkit's leader window, a tooltip), not the window.
MIN_SIZE = 100
TOLERANCE = 10  # per colour channel: the art goes through the toolkit's scaling and blending
ROWS = 9        # sampled across a window that has no art of ours
MIN_COLOURS = 8  # in those rows, for it to count as painted


def _near(a: tuple[int, int, int], b: tuple[int, int, int]) -> bool:
    return all(abs(x - y) <= TOLERANCE for x, y in zip(a, b))


class WindowWatch:
    """Watches from `started` (monotonic) until the first new window is painted, `stop()` or
    `timeout` seconds; `mapped` and `painted` are the moments found, or None."""

    def __init__(self, screen: Screen, started: float, landmarks: list | None,
                 timeout: float) -> None:
        self._screen = screen
        self._landmarks = landmarks
        self._started = started
        self._deadline = started + timeout
        self._before = {w.window for w in screen.shown()}
        self._stop = threading.Event()
        self.mapped: float | None = None
        self.painted: float | None = None
        self.window: TopLevel | None = None
        self._thread = threading.Thread(target=self._watch, name="window-watch", daemon=True)
        self._thread.start()

    def stop(self) -> None:
        self._stop.set()
        self._thread.join(5)

    def wait(self, timeout: float) -> None:
        """Until the window is painted, or `timeout` seconds."""
        self._thread.join(timeout)

    def mapped_ms(self) -> float | None:
        return None if self.mapped is None else (self.mapped - self._started) * 1000.0

    def painted_ms(self) -> float | None:
        return None if self.painted is None else (self.painted - self._started) * 1000.0

    def _watch(self) -> None:
        while not self._stop.is_set() and time.monotonic() < self._deadline:
            if self.window is None:
                now = time.monotonic()
                new = [w for w in self._screen.shown()
                       if w.window not in self._before and w.width >= MIN_SIZE and w.height >= MIN_SIZE]
                if new:
                    self.window, self.mapped = new[0], now
            if self.window is not None:
                now = time.monotonic()
                if self._is_painted(self.window):
                    self.painted = now
                    return
            self._stop.wait(POLL_S)

    def _is_painted(self, w: TopLevel) -> bool:
        if self._landmarks:
            hits = 0
            for x, y, colour in self._landmarks:
                seen = self._screen.area(w.x + x, w.y + y, 1, 1)
                hits += bool(seen) and _near(seen[0], colour)
            return hits == len(self._landmarks)
        colours: set[int] = set()
        for i in range(1, ROWS + 1):
            colours |= self._screen.row_colours(w.x, w.y + w.height * i // (ROWS + 1), w.width)
            if len(colours) >= MIN_COLOURS:
                return True
        return False
