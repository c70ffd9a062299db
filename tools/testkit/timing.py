"""How long the program under test is given, and waiting for it."""

from __future__ import annotations

import time
from typing import Callable

# Generous limits: the first paint goes through software GL and the machine is shared.
START_TIMEOUT = 30.0
PAINT_TIMEOUT = 20.0
EXIT_TIMEOUT = 10.0


def wait_until(condition: Callable[[], object], timeout: float, interval: float = 0.1):
    """Polls `condition` until it returns something true; returns that, or None on timeout."""
    deadline = time.monotonic() + timeout
    while True:
        result = condition()
        if result:
            return result
        if time.monotonic() >= deadline:
            return None
        time.sleep(interval)
