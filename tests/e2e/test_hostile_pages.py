"""Hostile or broken pages: the program's own windows keep answering while a page spins, grows
without end or alerts for ever, and F5 and F9 act all the same; a page cannot forge the
navigation script's reports, nor reach the machine's files."""

import time
import unittest

import harness
from harness import wait_until
from testkit.tray_host import SessionBus, Watcher

HOSTILE = f"{harness.SITE}/hostile.html"
GAME = f"{harness.SITE}/game.html"
RESTORED = {"x": 192, "y": 108, "width": 1536, "height": 864}
INSIDE = (RESTORED["x"] + 700, RESTORED["y"] + 400)
# The game window's title bar, and the hostile page's own background away from any alert.
TITLE_BAR = (RESTORED["x"] + 600, RESTORED["y"] + 15)
TITLE_RED = (118, 11, 9)
PAGE_CORNER = (RESTORED["x"] + 40, RESTORED["y"] + RESTORED["height"] - 40)
PAGE_GREEN = (0x1A, 0x6A, 0x3A)
# The same under the shade the engine lays over a page that shows an alert.
PAGE_GREEN_SHADED = (13, 53, 29)
# The engine gives up on a process that does not answer after 3 s; the reload follows at once.
RELOAD_WITHIN = 8.0


def link_scenario(address: str) -> str:
    return ("addEventListener('load', function () { var a = document.createElement('a'); "
            f"a.href = {address!r}; document.body.appendChild(a); a.click(); }});")


def resident_mib(pid: int) -> int:
    try:
        with open(f"/proc/{pid}/status") as status:
            for line in status:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1]) // 1024
    except OSError:
        pass
    return 0


class HostilePagesTest(harness.E2ETestCase):

    def start_hostile_game(self, mode: str, profile: harness.Profile | None = None
                           ) -> tuple[harness.Program, int]:
        self.site.scenario = link_scenario(f"client://loadgame|{HOSTILE}?{mode}")
        program = self.launch(67, profile=profile)
        self.assertIsNotNone(self.site.wait_report(
            lambda r: r["type"] == "load" and r["page"].startswith("/hostile.html")),
            f"the hostile page never loaded:\n{program.output()}")
        windows = wait_until(lambda: self.xserver.find_windows("^Tessarin$"), 10, 0.1)
        self.assertEqual(len(windows), 1)
        return program, windows[0]

    def wait_geometry(self, window: int, expected: dict) -> None:
        self.assertTrue(wait_until(lambda: all(self.xserver.geometry(window)[k] == v
                                               for k, v in expected.items()), 10, 0.1),
                        f"window at {self.xserver.geometry(window)}, not {expected}")

    def assert_window_answers(self, program: harness.Program, window: int) -> None:
        """The title bar drags the window, and the close button asks before it ends anything."""
        self.wait_geometry(window, RESTORED)
        started = time.monotonic()
        self.x.drag((RESTORED["x"] + 800, RESTORED["y"] + 15), (-60, 40))
        moved = {"x": RESTORED["x"] - 60, "y": RESTORED["y"] + 40}
        self.wait_geometry(window, moved)
        print(f"\ndragged in {time.monotonic() - started:.2f} s")
        close = (moved["x"] + RESTORED["width"] - 2 - 5 - 15, moved["y"] + 2 + 15)
        self.x.click(*close)
        self.assertTrue(wait_until(lambda: self.xserver.find_windows("^提示$"), 10, 0.1),
                        "the close button did not ask")
        self.x.key("alt+n")
        self.assertTrue(wait_until(lambda: not self.xserver.find_windows("^提示$"), 10, 0.1))
        self.assertIsNone(program.proc.poll())

    def start_with_tray(self, mode: str) -> tuple[harness.Program, int, Watcher]:
        """The hostile game on a desktop with a tray (a StatusNotifierItem watcher of the
        test's own), once the page has begun to misbehave."""
        profile = self.new_profile()
        bus = SessionBus(profile.root / "runtime")
        self.addCleanup(bus.close)
        watcher = Watcher(bus)
        self.addCleanup(watcher.close)
        program, window = self.start_hostile_game(mode, profile)
        # The page turns hostile half a second after its load.
        time.sleep(1.5)
        return program, window, watcher

    def assert_f5_reloads(self, program: harness.Program, mode: str) -> None:
        """F5 asks the site for the game page again, a plain GET, while the page hangs."""
        self.x.click(*INSIDE)
        after = self.site.last_seq()
        pressed = time.monotonic()
        self.x.key("F5")
        request = self.site.wait_get("/hostile.html", RELOAD_WITHIN + 5, after)
        self.assertIsNotNone(request, f"F5 did not reload the hanging page:\n{program.output()}")
        print(f"\nF5 reloaded the hanging page in {request.at - pressed:.2f} s")
        self.assertLess(request.at - pressed, RELOAD_WITHIN)
        self.assertEqual((request.method, request.query), ("GET", mode))
        # The page is back, and turns hostile again.
        self.assertIsNotNone(self.site.wait_report(
            lambda r: r["type"] == "load" and r["page"].startswith("/hostile.html"),
            after=after), "the reloaded page never loaded")
        time.sleep(1.5)

    def assert_f9_hides_and_the_tray_shows(self, window: int, watcher: Watcher,
                                           page_colour: tuple[int, int, int]) -> None:
        self.x.click(*INSIDE)
        self.x.key("F9")
        self.assertTrue(wait_until(lambda: not self.xserver.geometry(window)["mapped"], 5, 0.1),
                        "F9 did not hide the window of the hanging page")
        item = watcher.wait_item()
        self.assertIsNotNone(item, "F9 hid the window without a tray icon to bring it back")
        watcher.activate(item)
        self.assertTrue(wait_until(lambda: self.xserver.geometry(window)["mapped"], 5, 0.1),
                        "the tray did not bring the window back")
        self.assertTrue(watcher.wait_no_item())
        # Back with its title bar and the page's last picture.
        self.wait_pixels("back-from-the-tray", {TITLE_BAR: TITLE_RED, PAGE_CORNER: page_colour},
                         tolerance=20)

    def test_a_spinning_page(self):
        program, window, watcher = self.start_with_tray("spin")
        self.assert_f5_reloads(program, "spin")
        self.assert_f9_hides_and_the_tray_shows(window, watcher, PAGE_GREEN)
        self.assert_window_answers(program, window)

    def test_an_alert_loop(self):
        program, window, watcher = self.start_with_tray("alerts")
        # The engine shows the alerts inside the page, never as windows of their own.
        self.assertEqual(self.xserver.find_windows("^Tessarin$"), [window])
        self.assert_f5_reloads(program, "alerts")
        self.assert_f9_hides_and_the_tray_shows(window, watcher, PAGE_GREEN_SHADED)
        self.assert_window_answers(program, window)

    def assert_ended_at_its_limit(self, mode: str) -> None:
        program, window = self.start_hostile_game(mode)

        def loads() -> int:
            return len([r for r in self.site.reports() if r["type"] == "load"
                        and r["page"].startswith("/hostile.html")])
        peak = 0
        deadline = time.monotonic() + 120
        # Ended at its limit and loaded again, twice.
        while loads() < 3 and time.monotonic() < deadline:
            peak = max([peak] + [resident_mib(p) for p in program.named("WebKitWebProces")])
            time.sleep(0.2)
        print(f"\nweb process peak {peak} MiB; page loaded {loads()} times")
        self.assertEqual(loads(), 3, f"the page was not ended at its limit:\n{program.output()}")
        self.assertLess(peak, 3 * 1024, "the web process went far past its memory limit")
        self.assert_window_answers(program, window)

    def test_a_page_that_allocates_without_end(self):
        self.assert_ended_at_its_limit("grow")

    def test_a_worker_that_allocates_while_the_page_sleeps(self):
        # Nothing of the page turns its process's main loop: the watch has to wake it.
        self.assert_ended_at_its_limit("grow-in-a-worker")

    def test_a_forged_report_without_the_key_does_nothing(self):
        self.site.scenario = (
            "addEventListener('load', function () {"
            "  var channel = window.webkit.messageHandlers.tessarinNavigation;"
            f"  channel.postMessage({{kind: 'open', url: 'client://loadgame|{GAME}?forged=1'}});"
            f"  channel.postMessage({{key: 'guess', kind: 'open', url: '{GAME}?openmode=1'}});"
            "  reportToServer({type: 'forged'}); });")
        program = self.launch(67)
        self.assertIsNotNone(self.site.wait_report(lambda r: r["type"] == "forged"))
        self.assertIsNone(self.site.wait_get("/game.html", 3), "a forged report started the game")
        self.assertEqual(len(self.xserver.find_windows("^Tessarin$")), 1)
        self.assertIsNone(program.proc.poll())

    def test_no_local_files(self):
        program, _ = self.start_hostile_game("files")
        still = self.site.wait_report(lambda r: r["type"] == "still-here")
        self.assertIsNotNone(still, f"the page was navigated away:\n{program.output()}")
        with open("/etc/hostname") as file:
            hostname = file.read().strip()
        for report in self.site.reports():
            if report["type"] in ("fetch", "frame"):
                self.assertNotIn(hostname, report.get("text", ""), f"a local file leaked: {report}")
        fetched = [r for r in self.site.reports() if r["type"] == "fetch"]
        self.assertEqual([r["text"] for r in fetched], ["blocked"])


if __name__ == "__main__":
    unittest.main()
