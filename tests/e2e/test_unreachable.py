"""A server that cannot be reached: each window shows a notice of the program's own in place of
the engine's error page, and the page comes back by itself once the server listens again, or at
once when the network comes back; F5 tries at once in the game window. A server's own error
page is the server's and stays as sent."""

import ctypes
import os
import subprocess
import threading
import time
import unittest

import harness
from harness import wait_until

RESTORED = {"x": 192, "y": 108, "width": 1536, "height": 864}
GAME_GREEN = (0x1A, 0x6A, 0x3A)
LOGIN_MARKER = (0x20, 0x50, 0xE0)
# The notice's text and background.
NOTICE_TEXT = (0xE8, 0xDC, 0xC4)
NOTICE_BACKGROUND = (0, 0, 0)
# Where the game lives in these tests: a server of its own, which is not always there.
GAME_PORT = 18767
GAME_SITE = f"http://{harness.HOST}:{GAME_PORT}"
# The first pauses between tries are 3 s, then 6 s; a try comes within this of the server
# coming back, whichever pause was running.
FIRST_PAUSES = 9.0
CLONE_NEWNET = 0x40000000


def link_scenario(address: str) -> str:
    return ("addEventListener('load', function () { var a = document.createElement('a'); "
            f"a.href = {address!r}; document.body.appendChild(a); a.click(); }});")


def notice_pixels(image, box) -> int:
    """How many pixels of the box show the notice's text colour."""
    return sum(1 for pixel in image.crop(box).getdata() if harness.colour_near(pixel, NOTICE_TEXT, 12))


def error_page(colour: str) -> bytes:
    """A server's own error page: a block of its colour, no text."""
    return ("<!DOCTYPE html><html><head><meta charset='utf-8'><title>Trouble</title></head>"
            "<body style='margin:0'><div style='position:absolute;left:100px;top:100px;"
            f"width:300px;height:150px;background:{colour}'></div></body></html>").encode()


class GameSite(harness.RecordingServer):
    """The test site's files on the game's port; /gone.html and /broken.html are a server's own
    error pages, with a body."""

    def __init__(self) -> None:
        super().__init__(harness.HOST, GAME_PORT, self._serve)

    def _serve(self, request: harness.Request) -> harness.Response:
        if request.route == "/gone.html":
            return harness.Response(404, error_page("#3060c0"), "text/html; charset=utf-8")
        if request.route == "/broken.html":
            return harness.Response(500, error_page("#c04040"), "text/html; charset=utf-8")
        file = harness.file_under(harness.SITE_DIR, request.route)
        if not file:
            return harness.Response(404, b"not here", "text/plain")
        return harness.Response(200, file.read_bytes(), harness.content_type(file))


def in_network_namespace(pid: int, make):
    """Runs `make` in this thread with the network namespace of process `pid`: a socket made
    there stays there."""
    libc = ctypes.CDLL(None, use_errno=True)
    own = os.open(f"/proc/self/task/{threading.get_native_id()}/ns/net", os.O_RDONLY)
    theirs = os.open(f"/proc/{pid}/ns/net", os.O_RDONLY)
    try:
        if libc.setns(theirs, CLONE_NEWNET) != 0:
            raise OSError(ctypes.get_errno(), "setns into the program's network namespace")
        try:
            return make()
        finally:
            if libc.setns(own, CLONE_NEWNET) != 0:
                raise OSError(ctypes.get_errno(), "setns back")
    finally:
        os.close(own)
        os.close(theirs)


class UnreachableServerTest(harness.E2ETestCase):

    def frame_box(self):
        return (*harness.window_to_screen(harness.FRAME_LEFT, harness.FRAME_TOP),
                *harness.window_to_screen(harness.FRAME_LEFT + harness.FRAME_WIDTH,
                                          harness.FRAME_TOP + harness.FRAME_HEIGHT))

    def game_box(self):
        centre_y = RESTORED["y"] + RESTORED["height"] // 2
        return (RESTORED["x"] + 20, centre_y - 60, RESTORED["x"] + RESTORED["width"] - 20,
                centre_y + 60)

    def wait_notice(self, label: str, box, program: harness.Program) -> float:
        """Waits for the program's notice in the box; returns when it was seen."""
        ok, image = self.x.wait_image(lambda im: notice_pixels(im, box) > 150, timeout=20.0)
        seen = time.monotonic()
        path = self.screenshot(label, image)
        self.assertTrue(ok, f"{label}: no notice in the view ({path}):\n{program.output()}")
        return seen

    def site_down(self) -> None:
        self.site.close()

    def site_up(self) -> None:
        site = harness.PartnerSite()
        type(self).site = site
        type(self).addClassCleanup(site.close)

    def test_the_launcher_explains_a_refused_login_page_and_gets_it_back_by_itself(self):
        self.site_down()
        program = self.launch(67, login_route=None)
        self.wait_notice("launcher-notice", self.frame_box(), program)
        # Light on the launcher's dark frame, as the program's other notices.
        image = self.x.grab()
        self.assertTrue(harness.colour_near(image.getpixel(harness.page_to_screen(20, 20)),
                                            NOTICE_BACKGROUND, 20))

        self.site_up()
        back = time.monotonic()
        request = self.site.wait_get("/login.html", FIRST_PAUSES + 3)
        self.assertIsNotNone(request, f"the login page was not tried again:\n{program.output()}")
        print(f"\nlogin page asked for {request.at - back:.2f} s after its server came back")
        self.assertIsNotNone(self.site.wait_report(lambda r: r["type"] == "load"
                                                   and r["page"] == "/login.html"))
        self.wait_pixels("launcher-back", {
            harness.page_to_screen(330, 170): LOGIN_MARKER,
            harness.page_to_screen(200, 300): harness.PAGE_BACKGROUND,
        })

    def start_game(self, route: str) -> harness.Program:
        self.site.scenario = link_scenario(f"client://loadgame|{GAME_SITE}{route}")
        program = self.launch(67)
        self.assertTrue(wait_until(lambda: self.xserver.find_windows("^Tessarin$"), 10, 0.1))
        return program

    def test_the_game_window_explains_a_refused_game_page_f5_tries_at_once(self):
        program = self.start_game("/game.html?server=7")
        seen = self.wait_notice("game-notice", self.game_box(), program)
        image = self.x.grab()
        self.assertTrue(harness.colour_near(
            image.getpixel((RESTORED["x"] + 60, RESTORED["y"] + 200)), NOTICE_BACKGROUND, 20))

        # The first try came 3 s after the failure and failed as well; the next waits 6 s more.
        time.sleep(max(0.0, seen + 3.5 - time.monotonic()))
        game = GameSite()
        self.addCleanup(game.close)
        self.x.click(RESTORED["x"] + 700, RESTORED["y"] + 400)
        pressed = time.monotonic()
        self.x.key("F5")
        request = game.wait_request(lambda r: r.route == "/game.html", 10)
        self.assertIsNotNone(request, f"F5 did not try the game page:\n{program.output()}")
        print(f"\ngame page asked for {request.at - pressed:.2f} s after F5")
        self.assertLess(request.at - pressed, 1.5, "F5 did not try at once")
        self.assertEqual(request.path, "/game.html?server=7")
        self.wait_pixels("game-back", {(RESTORED["x"] + 700, RESTORED["y"] + 500): GAME_GREEN}, 40)

    def test_the_game_page_comes_back_by_itself(self):
        program = self.start_game("/game.html?server=7")
        self.wait_notice("game-notice", self.game_box(), program)
        game = GameSite()
        self.addCleanup(game.close)
        back = time.monotonic()
        request = game.wait_request(lambda r: r.route == "/game.html", FIRST_PAUSES + 3)
        self.assertIsNotNone(request, f"the game page was not tried again:\n{program.output()}")
        print(f"\ngame page asked for {request.at - back:.2f} s after its server came back")
        self.wait_pixels("game-back", {(RESTORED["x"] + 700, RESTORED["y"] + 500): GAME_GREEN}, 40)

    def test_a_servers_own_error_page_is_shown_as_sent(self):
        game = GameSite()
        self.addCleanup(game.close)
        for route, colour in (("/gone.html", (0x30, 0x60, 0xC0)),
                              ("/broken.html", (0xC0, 0x40, 0x40))):
            with self.subTest(route=route):
                after = game.last_seq()
                program = self.start_game(route)
                self.assertIsNotNone(game.wait_request(lambda r: r.route == route, 20, after))
                # The block of the server's page, where the game window shows the page.
                image = self.wait_pixels(f"error-page{route.replace('/', '-')}", {
                    (RESTORED["x"] + 2 + 250, RESTORED["y"] + 32 + 175): colour}, 30)
                self.assertLess(notice_pixels(image, self.game_box()), 20, "a notice was shown")
                # Not tried again: the page came.
                time.sleep(4)
                self.assertEqual([r for r in game.requests() if r.seq > after and r.route == route]
                                 [1:], [], "a server's page was asked for again")
                program.stop()

    def test_the_network_coming_back_tries_at_once(self):
        # The program in a network of its own, where nothing listens and no route leads out.
        wrapper = ["unshare", "--net", "--", "sh", "-c", 'ip link set lo up && exec "$0"']
        program = self.launch(67, login_route=None, wrapper=wrapper)
        seen = self.wait_notice("offline-notice", self.frame_box(), program)
        # Tries came 3 s and 9 s after the failure; the next one waits until 21 s.
        time.sleep(max(0.0, seen + 10.5 - time.monotonic()))
        site = in_network_namespace(program.pid, harness.PartnerSite)
        self.addCleanup(site.close)
        up = time.monotonic()
        subprocess.run(["nsenter", f"--net=/proc/{program.pid}/ns/net", "ip", "route", "add",
                        "default", "dev", "lo"], check=True, timeout=10)
        request = site.wait_get("/login.html", 5)
        self.assertIsNotNone(request, f"the network's return brought no try:\n{program.output()}")
        print(f"\nlogin page asked for {request.at - up:.2f} s after the network came back")
        self.assertLess(request.at - up, 3.0)
        self.assertIsNotNone(site.wait_report(lambda r: r["type"] == "load"
                                              and r["page"] == "/login.html"))


if __name__ == "__main__":
    unittest.main()
