"""From the login page into the game: the hand-off, the game window and its ways out."""

import time
import unittest

import harness
from harness import wait_until

GAME = f"http://{harness.HOST}:{harness.PORT}/game.html"
GAME_GREEN = (0x1A, 0x6A, 0x3A)
MAROON_TITLE = (0x80, 0x00, 0x00)

# Xvfb's screen is the work area: 1920 x 1080, so the restored game window is 1536 x 864,
# centred at (192, 108).
RESTORED = {"x": 192, "y": 108, "width": 1536, "height": 864}
FILLED = {"x": 0, "y": 0, "width": 1920, "height": 1080}


def link_scenario(address: str) -> str:
    """The login page follows a link to `address` once it has loaded."""
    return ("addEventListener('load', function () { var a = document.createElement('a'); "
            f"a.href = {address!r}; document.body.appendChild(a); a.click(); }});")


class GameWindowTest(harness.E2ETestCase):

    def start_game(self, game_query: str = "server=7", channel: int = 67):
        """Launches the program, lets the login page hand over, and waits for the game page."""
        self.site.scenario = link_scenario(f"client://loadgame|{GAME}?{game_query}")
        program = self.launch(channel)
        request = self.site.wait_get("/game.html")
        self.assertIsNotNone(request, f"the game page was never asked for:\n{program.output()}")
        self.assertEqual(request.path, f"/game.html?{game_query}")
        self.assertIsNotNone(self.site.wait_report(lambda r: r["type"] == "load"
                                                   and r["page"].startswith("/game.html")),
                             "the game page never loaded")
        windows = wait_until(lambda: self.xserver.find_windows("^Tessarin$"), 10, 0.1)
        self.assertEqual(len(windows), 1, "the launcher should be gone, the game window shown")
        return program, windows[0]

    def wait_geometry(self, window: int, expected: dict) -> dict:
        def matches():
            geometry = self.xserver.geometry(window)
            return geometry if all(geometry[k] == v for k, v in expected.items()) else None
        geometry = wait_until(matches, 10, 0.1)
        self.assertIsNotNone(geometry, f"window at {self.xserver.geometry(window)}, not {expected}")
        return geometry

    def test_link_hands_over_to_a_centred_game_window(self):
        _, window = self.start_game()
        geometry = self.wait_geometry(window, RESTORED)
        self.assertTrue(geometry["mapped"])
        # The title bar, and the page below it, scroll bars off.
        self.wait_pixels("game-window", {
            (RESTORED["x"] + 600, RESTORED["y"] + 15): MAROON_TITLE,
            (RESTORED["x"] + 600, RESTORED["y"] + 500): GAME_GREEN,
            (RESTORED["x"] + RESTORED["width"] - 10, RESTORED["y"] + 500): GAME_GREEN,
        }, tolerance=40)

    def test_markers_fill_the_work_area(self):
        _, window = self.start_game("server=7&windowsize=max&titlemode=hide")
        self.wait_geometry(window, FILLED)

    def test_keys_refresh_hide_and_never_open_a_window(self):
        program, window = self.start_game()
        self.wait_geometry(window, RESTORED)
        inside = (RESTORED["x"] + 700, RESTORED["y"] + 400)
        self.x.click(*inside)
        after = self.site.last_seq()
        self.x.key("ctrl+n")
        self.x.click(*inside, button=3)
        self.x.key("a")
        self.assertIsNotNone(self.site.wait_report(lambda r: r.get("key") == "a", after=after))
        events = [r for r in self.site.reports() if r["page"].startswith("/game.html")]
        self.assertFalse([r for r in events if r["type"] == "keydown" and r["ctrlKey"]
                          and r["key"].lower() == "n"], "Ctrl+N reached the game page")
        self.assertFalse([r for r in events if r.get("button") == 2 and r["type"] != "mouseup"],
                         "the right button reached the game page")

        after = self.site.last_seq()
        self.x.key("F5")
        request = self.site.wait_get("/game.html", after=after)
        self.assertIsNotNone(request, "F5 did not ask for the game page again")
        self.assertEqual(request.method, "GET")

        # This display has no notification area: F9 must not hide the window where the player
        # could never get it back (test_tray covers hiding to a real tray).
        self.x.key("F9")
        time.sleep(1.0)
        self.assertTrue(self.xserver.geometry(window)["mapped"],
                        "F9 hid the game window with no tray icon to bring it back")
        self.assertEqual(program.proc.poll(), None)

    def test_title_bar_moves_fills_and_restores(self):
        _, window = self.start_game()
        self.wait_geometry(window, RESTORED)
        title = (RESTORED["x"] + 800, RESTORED["y"] + 15)
        self.x.drag(title, (-60, 40))
        moved = self.wait_geometry(window, {"x": RESTORED["x"] - 60, "y": RESTORED["y"] + 40})
        self.x.click(moved["x"] + 800, moved["y"] + 15, repeat=2)
        self.wait_geometry(window, FILLED)
        # The title bar is drawn across the whole screen before the user can click it again.
        self.wait_pixels("filled", {(1700, 15): MAROON_TITLE}, tolerance=40)
        # A pause longer than the double-click time: clicks at the same place of the title
        # within it would make the toolkit count a triple click.
        time.sleep(0.6)
        self.x.click(800, 15, repeat=2)
        self.wait_geometry(window, RESTORED)

    def test_border_resizes_the_window(self):
        _, window = self.start_game()
        self.wait_geometry(window, RESTORED)
        corner = (RESTORED["x"] + RESTORED["width"] - 1, RESTORED["y"] + RESTORED["height"] - 1)
        self.x.drag(corner, (-200, -100))
        self.wait_geometry(window, {"x": RESTORED["x"], "y": RESTORED["y"],
                                    "width": RESTORED["width"] - 200,
                                    "height": RESTORED["height"] - 100})

    def test_close_asks_and_yes_ends_the_program_keeping_the_login(self):
        profile = self.new_profile()
        self.site.scenario = ("document.cookie = 'login=ann; path=/; max-age=31536000';" +
                              link_scenario(f"client://loadgame|{GAME}?server=7"))
        program = self.launch(67, profile=profile)
        self.assertIsNotNone(self.site.wait_get("/game.html"))
        windows = wait_until(lambda: self.xserver.find_windows("^Tessarin$"), 10, 0.1)
        self.wait_geometry(windows[0], RESTORED)
        # The close button is the last of the title buttons, 5 px from the right edge.
        close = (RESTORED["x"] + RESTORED["width"] - 2 - 5 - 15, RESTORED["y"] + 2 + 15)
        self.x.click(*close)
        dialog = wait_until(lambda: self.xserver.find_windows("^提示$"), 10, 0.1)
        self.assertTrue(dialog, "no exit question")
        self.screenshot("exit-question")
        self.x.key("alt+y")
        self.assert_ended_keeping_login(program, profile, "Yes to the exit question")


if __name__ == "__main__":
    unittest.main()
