"""What every end-to-end test needs: a virtual X display of its own, the partner site the e2e
channel table points at, and the program started with a clean profile.

The tests drive the program the way a player would: through the X server (xdotool), and they
judge it by what the X server shows (screenshots, window geometry) and by what reaches the
partner site (requests, and the DOM events the test pages report back).

The display, the partner site and the program's runs come from tools/testkit, which the
benchmark shares; this module adds the test case and what the tests know of the windows. Only
the standard library and Pillow are used.
"""

from __future__ import annotations

import os
import re
import shutil
import sys
import tempfile
import unittest
from pathlib import Path
from typing import Iterable
from urllib.parse import urlsplit

from PIL import Image

HERE = Path(__file__).resolve().parent
REPO = HERE.parent.parent
BACKGROUND_ART = REPO / "assets" / "launcher" / "background.png"

sys.path.insert(0, str(REPO / "tools"))
# The tests reach all of these through this module.
from testkit import processes  # noqa: E402,F401 - found through the line above
from testkit.display import (ROOT_COLOUR, WINDOW_HEIGHT, WINDOW_LEFT, WINDOW_TOP,  # noqa: E402,F401
                             WINDOW_WIDTH, XServer, screenshot_dir, window_to_screen)
from testkit.partner_site import HOST, PORT, SITE, SITE_DIR, PartnerSite  # noqa: E402,F401
from testkit.program_run import RUN_TAG_VAR, Profile, Program, own_the_runs  # noqa: E402,F401
from testkit.timing import EXIT_TIMEOUT, PAINT_TIMEOUT, START_TIMEOUT, wait_until  # noqa: E402,F401
from testkit.web_server import (RecordingServer, Request, Response,  # noqa: E402,F401
                                content_type, file_under)

# The browser's frame, in window coordinates, and the page's offset inside it once a page is
# complete: page (x, y) shows at frame (x - 3, y - 2).
FRAME_LEFT, FRAME_TOP, FRAME_WIDTH, FRAME_HEIGHT = 370, 195, 675, 360
PAGE_SHIFT_X, PAGE_SHIFT_Y = -3, -2

# The page background the program gives every completed page.
PAGE_BACKGROUND = (0x0E, 0x09, 0x05)

own_the_runs()


def program_binary(channel: int) -> Path:
    name = f"TESSARIN_E2E_BIN_{channel}"
    value = os.environ.get(name)
    if not value:
        raise RuntimeError(f"{name} is not set: run the e2e tests through CTest")
    path = Path(value)
    if not os.access(path, os.X_OK):
        raise RuntimeError(f"{name}={value} is not an executable program")
    return path


def colour_near(actual: Iterable[int], expected: Iterable[int], tolerance: int = 6) -> bool:
    return all(abs(a - e) <= tolerance for a, e in zip(actual, expected))


def pixels_match(image: Image.Image, expected: dict[tuple[int, int], tuple[int, int, int]],
                 tolerance: int = 6) -> bool:
    return all(colour_near(image.getpixel(p), c, tolerance) for p, c in expected.items())


def page_to_screen(x: int, y: int) -> tuple[int, int]:
    """Where a point of the page (CSS pixels from its top left) shows once the page is complete
    and the launcher has not been moved."""
    return window_to_screen(FRAME_LEFT + x + PAGE_SHIFT_X, FRAME_TOP + y + PAGE_SHIFT_Y)


# ----------------------------------------------------------------------------------------------
# The test case


class E2ETestCase(unittest.TestCase):
    """One X server and one partner site for the test class; one program (or more) per test."""

    xserver: XServer
    site: PartnerSite
    # The virtual screen's size, and what the test class adds to the programs' environment.
    screen = "1920x1080"
    program_env: dict[str, str] = {}

    @classmethod
    def setUpClass(cls) -> None:
        super().setUpClass()
        cls.xserver = XServer(cls.screen)
        cls.xserver.env.update(cls.program_env)
        cls.addClassCleanup(cls.xserver.close)
        cls.site = PartnerSite()
        cls.addClassCleanup(cls.site.close)

    def setUp(self) -> None:
        super().setUp()
        self.site.reset()
        self.x = self.xserver
        self._programs: list[Program] = []
        self.logs = Path(tempfile.mkdtemp(prefix="tessarin-e2e-logs-"))
        self.addCleanup(shutil.rmtree, self.logs, True)
        self.addCleanup(self._stop_programs)

    def _stop_programs(self) -> None:
        # The program's output is kept next to the screenshots, for when a test fails.
        for number, program in enumerate(self._programs):
            program.stop()
            try:
                shutil.copyfile(program.log, screenshot_dir() / f"{self._label()}-program-{number}.log")
            except OSError:
                pass

    def _label(self) -> str:
        return self.id().split(".", 1)[-1]

    def new_profile(self) -> Profile:
        profile = Profile.fresh()
        self.addCleanup(profile.remove)
        return profile

    def screenshot(self, label: str, image: Image.Image | None = None) -> Path:
        return self.xserver.save(f"{self._label()}-{label}", image)

    def launch(self, channel: int = 67, profile: Profile | None = None,
               caption: str = "Tessarin", login_route: str | None = "/login.html",
               wrapper: list[str] | None = None) -> Program:
        """Starts the program and waits for its window and, if `login_route` is given, for the
        login page to be asked for and loaded (the page reports its load event)."""
        profile = profile or self.new_profile()
        after = self.site.last_seq()
        log = self.logs / f"program-{len(self._programs)}.log"
        program = Program.start(program_binary(channel), profile, self.xserver, log, wrapper)
        self._programs.append(program)
        windows = wait_until(lambda: program.proc.poll() is None and
                             self.xserver.find_windows(f"^{re.escape(caption)}$"),
                             START_TIMEOUT, 0.2)
        if not windows:
            self.fail(f"no window titled {caption!r} within {START_TIMEOUT:.0f} s "
                      f"(exit code {program.proc.poll()}):\n{program.output()}")
        self.assertEqual(len(windows), 1, f"more than one window titled {caption!r}")
        program.window = windows[0]
        if login_route:
            if not self.site.wait_get(login_route, START_TIMEOUT, after):
                self.fail(f"the program never asked for {login_route}:\n{program.output()}")
            if not self.site.wait_report(lambda r: r["type"] == "load" and
                                         urlsplit(r["page"]).path == login_route,
                                         PAINT_TIMEOUT, after):
                self.fail(f"{login_route} never reported its load event:\n{program.output()}")
        program.tree()
        return program

    def assert_ended_keeping_login(self, program: "Program", profile: "Profile", way: str) -> None:
        """The program ends with exit code 0 after `way`, and the next start on the same profile
        sends the login cookie ("login=ann") with its login page."""
        self.assertTrue(wait_until(lambda: program.proc.poll() is not None, 15, 0.1),
                        f"{way} did not end the program")
        self.assertEqual(program.proc.returncode, 0)
        self.site.scenario = ""
        after = self.site.last_seq()
        self.launch(67, profile=profile)
        request = self.site.wait_get("/login.html", after=after)
        self.assertIn("login=ann", request.headers.get("cookie", ""))

    def wait_pixels(self, label: str, expected: dict[tuple[int, int], tuple[int, int, int]],
                    tolerance: int = 6, timeout: float = PAINT_TIMEOUT) -> Image.Image:
        """Waits for the screen to show `expected` (screen point -> colour), saves the screenshot
        either way and fails with what was there instead."""
        ok, image = self.xserver.wait_image(lambda im: pixels_match(im, expected, tolerance), timeout)
        path = self.screenshot(label, image)
        if not ok:
            wrong = [f"{p} is {image.getpixel(p)}, not {c}" for p, c in expected.items()
                     if not colour_near(image.getpixel(p), c, tolerance)]
            self.fail(f"{label}: {'; '.join(wrong)} (screenshot {path})")
        return image
