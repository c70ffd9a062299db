"""The web process dies under the game and the login page: the windows load their page again,
and stop, with a word to the player, when it keeps dying."""

import os
import signal
import time
import unittest

import harness
from harness import wait_until

GAME = f"http://{harness.HOST}:{harness.PORT}/game.html"
RESTORED = {"x": 192, "y": 108, "width": 1536, "height": 864}
GAME_GREEN = (0x1A, 0x6A, 0x3A)
WEB_PROCESS = "WebKitWebProces"
# The page is asked for again this soon after its process died.
RELOAD_LIMIT = 2.0


def link_scenario(address: str) -> str:
    return ("addEventListener('load', function () { var a = document.createElement('a'); "
            f"a.href = {address!r}; document.body.appendChild(a); a.click(); }});")


def has_light_text(image, box) -> bool:
    """Whether the box of the screen holds light pixels (a notice's text) on the dark page."""
    left, top, right, bottom = box
    region = image.crop(box)
    return any(min(pixel) > 150 for pixel in region.getdata())


class CrashRecoveryTest(harness.E2ETestCase):

    def start_game(self):
        self.site.scenario = link_scenario(f"client://loadgame|{GAME}?server=7")
        program = self.launch(67)
        self.assertIsNotNone(self.site.wait_get("/game.html"), program.output())
        self.assertIsNotNone(self.site.wait_report(
            lambda r: r["type"] == "load" and r["page"].startswith("/game.html")))
        return program

    def kill_web_process(self, program: harness.Program) -> float:
        pids = program.named(WEB_PROCESS)
        self.assertTrue(pids, f"no web process in {program.command_names(program.tree())}")
        for pid in pids:
            os.kill(pid, signal.SIGKILL)
        return time.monotonic()

    def test_the_game_page_is_asked_for_again_at_once_and_the_window_works(self):
        program = self.start_game()
        self.wait_pixels("before", {(RESTORED["x"] + 700, RESTORED["y"] + 500): GAME_GREEN}, 40)
        after = self.site.last_seq()
        killed = self.kill_web_process(program)
        request = self.site.wait_get("/game.html", 10, after)
        self.assertIsNotNone(request, f"the game page was not asked for again:\n{program.output()}")
        delay = request.at - killed
        print(f"\ngame page asked for again {delay:.2f} s after its web process was killed")
        self.assertLess(delay, RELOAD_LIMIT)
        self.assertEqual(request.method, "GET")
        self.assertEqual(request.path, "/game.html?server=7")
        self.assertIsNotNone(self.site.wait_report(
            lambda r: r["type"] == "load" and r["page"].startswith("/game.html"), after=after))
        self.wait_pixels("reloaded", {(RESTORED["x"] + 700, RESTORED["y"] + 500): GAME_GREEN}, 40)
        # Still the player's window: keys reach the page, F5 reloads it.
        self.x.click(RESTORED["x"] + 700, RESTORED["y"] + 400)
        after = self.site.last_seq()
        self.x.key("a")
        self.assertIsNotNone(self.site.wait_report(lambda r: r.get("key") == "a", after=after))
        self.x.key("F5")
        self.assertIsNotNone(self.site.wait_get("/game.html", 10, after))

    def test_a_crash_loop_stops_reloading_with_a_notice_and_f5_still_reloads(self):
        program = self.start_game()
        for crash in range(1, 4):
            after = self.site.last_seq()
            self.kill_web_process(program)
            request = self.site.wait_get("/game.html", 4, after)
            if crash < 3:
                self.assertIsNotNone(request, f"crash {crash}: no reload:\n{program.output()}")
                self.assertIsNotNone(self.site.wait_report(
                    lambda r: r["type"] == "load" and r["page"].startswith("/game.html"),
                    after=after))
            else:
                self.assertIsNone(request, "the third crash within a minute was reloaded")
        centre = (RESTORED["x"] + RESTORED["width"] // 2, RESTORED["y"] + RESTORED["height"] // 2)
        box = (centre[0] - 500, centre[1] - 40, centre[0] + 500, centre[1] + 40)
        ok, image = self.x.wait_image(lambda im: has_light_text(im, box))
        self.screenshot("crash-loop-notice", image)
        self.assertTrue(ok, "no notice in the game window after the third crash")
        self.assertTrue(program.proc.poll() is None)

        after = self.site.last_seq()
        self.x.click(*centre)
        self.x.key("F5")
        self.assertIsNotNone(self.site.wait_get("/game.html", 10, after), "F5 did not reload")
        self.wait_pixels("after-f5", {(RESTORED["x"] + 700, RESTORED["y"] + 500): GAME_GREEN}, 40)

    def test_the_launcher_loads_its_login_page_again(self):
        program = self.launch(67)
        after = self.site.last_seq()
        killed = self.kill_web_process(program)
        request = self.site.wait_get("/login.html", 10, after)
        self.assertIsNotNone(request, f"the login page was not asked for again:\n{program.output()}")
        print(f"\nlogin page asked for again {request.at - killed:.2f} s after the kill")
        self.assertLess(request.at - killed, RELOAD_LIMIT)
        self.wait_pixels("login-reloaded", {harness.page_to_screen(300, 100): harness.PAGE_BACKGROUND})


if __name__ == "__main__":
    unittest.main()
