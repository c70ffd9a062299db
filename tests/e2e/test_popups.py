"""Windows that pages open: the link buttons' pop-ups and the partner's own, with their opener,
their size, their closing, the cap on how many are open, and the marked address, which never
starts a game from a pop-up."""

import ctypes
import unittest

import harness
from harness import SITE, wait_until, window_to_screen
from test_links import BUTTONS

# Leaves a cookie, as a login does.
LOGIN_COOKIE = "document.cookie = 'login=ann; path=/; max-age=86400';"
# Most pop-ups a browser of the program keeps open at once (browser/webkit/popup_window.h).
MAX_OPEN = 20
LAUNCHER_SIZE = (harness.WINDOW_WIDTH, harness.WINDOW_HEIGHT)


def on_login_load(body: str) -> str:
    """A scenario that runs `body` once the login page has loaded (and nowhere else)."""
    return (f"if (location.pathname === '/login.html') {{ {LOGIN_COOKIE} "
            f"addEventListener('load', function () {{ {body} }}); }}")


def ask_to_close(xserver: harness.XServer, window: int) -> None:
    """Asks the window to close as a window manager's close button does (WM_DELETE_WINDOW)."""
    x11 = ctypes.CDLL("libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XInternAtom.restype = ctypes.c_ulong
    x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                               ctypes.c_void_p]
    x11.XFlush.argtypes = [ctypes.c_void_p]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]

    class ClientMessage(ctypes.Structure):
        _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong),
                    ("send_event", ctypes.c_int), ("display", ctypes.c_void_p),
                    ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                    ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]

    class Event(ctypes.Union):
        _fields_ = [("client", ClientMessage), ("pad", ctypes.c_long * 24)]

    display = x11.XOpenDisplay(xserver.display.encode())
    if not display:
        raise RuntimeError(f"cannot open display {xserver.display}")
    try:
        event = Event()
        event.client.type = 33  # ClientMessage
        event.client.window = window
        event.client.message_type = x11.XInternAtom(display, b"WM_PROTOCOLS", 0)
        event.client.format = 32
        event.client.data[0] = x11.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
        x11.XSendEvent(display, window, 0, 0, ctypes.byref(event))
        x11.XFlush(display)
    finally:
        x11.XCloseDisplay(display)


class PopupsTest(harness.E2ETestCase):

    def windows(self, title: str) -> list[int]:
        return self.x.find_windows(f"^{title}$")

    def wait_windows(self, title: str, count: int, timeout: float = harness.START_TIMEOUT) -> list[int]:
        found = wait_until(lambda: len(self.windows(title)) == count and self.windows(title),
                           timeout, 0.2)
        self.assertEqual(len(self.windows(title)), count,
                         f"expected {count} windows titled {title!r}")
        return found or []

    def wait_popup_report(self, name: str, after: int = -1) -> dict:
        report = self.site.wait_report(lambda r: r["type"] == "popup" and r["name"] == name,
                                       harness.START_TIMEOUT, after)
        self.assertIsNotNone(report, f"pop-up {name!r} never loaded")
        return report

    def assert_launcher_unchanged(self, program: harness.Program) -> None:
        self.assertIsNone(program.proc.poll(), "the program ended")
        launcher = self.x.geometry(program.window)
        self.assertTrue(launcher["mapped"], "the launcher is no longer shown")
        self.assertEqual((launcher["width"], launcher["height"]), LAUNCHER_SIZE)

    def test_each_button_opens_its_page_in_a_window_of_its_own(self):
        self.site.scenario = on_login_load("")
        program = self.launch(67)
        titles = {"website": "Partner website", "recharge": "Partner recharge",
                  "service": "Partner service", "forum": "Partner forum"}
        for name, (x, y) in BUTTONS.items():
            with self.subTest(name):
                for clicks in (1, 2):
                    # The pop-up before covers the buttons: the player brings the launcher back.
                    self.x.xdotool("windowraise", program.window)
                    after = self.site.last_seq()
                    self.x.click(*window_to_screen(x, y))
                    request = self.site.wait_get(f"/{name}.html", harness.START_TIMEOUT, after)
                    self.assertIsNotNone(request, f"{name}: the page was never asked for")
                    self.assertIn("login=ann", request.headers.get("cookie", ""),
                                  "the pop-up did not share the login's cookies")
                    # Every click opens a further window.
                    windows = self.wait_windows(titles[name], clicks)
                # The script asks for no size or place: the launcher's size, on the screen.
                for window in windows:
                    geometry = self.x.geometry(window)
                    self.assertEqual((geometry["width"], geometry["height"]), LAUNCHER_SIZE)
        self.assert_launcher_unchanged(program)
        # The last one, the forum, over the launcher: its board shows 40 pixels in.
        forum = self.x.geometry(windows[-1])
        self.wait_pixels("popup-over-launcher",
                         {(forum["x"] + 100, forum["y"] + 80): (0xE0, 0xA0, 0x20)})

    def test_the_features_size_and_place_the_window_and_the_opener_is_known(self):
        self.site.scenario = on_login_load(
            "window.open('/popup.html?name=sized', '_blank', "
            "'left=200,top=150,width=420,height=310,resizable=yes,scrollbars=yes');")
        program = self.launch(67)
        report = self.wait_popup_report("sized")
        self.assertEqual((report["width"], report["height"]), (420, 310))
        self.assertEqual(report["opener"], "/login.html")
        self.assertIn("login=ann", report["cookie"])
        window = self.wait_windows("Pop-up sized", 1)[0]
        geometry = self.x.geometry(window)
        self.assertEqual((geometry["x"], geometry["y"], geometry["width"], geometry["height"]),
                         (200, 150, 420, 310))
        self.screenshot("sized-popup")
        self.assert_launcher_unchanged(program)

    def test_a_popup_closes_itself_and_a_popup_opens_a_popup(self):
        self.site.scenario = on_login_load(
            "window.open('/popup.html?name=parent&child=child', '_blank', 'width=500,height=400');"
            "window.open('/popup.html?name=closing&close=1', '_blank', 'width=300,height=300');")
        program = self.launch(67)
        child = self.wait_popup_report("child")
        self.assertEqual(child["opener"], "/popup.html", "the child's opener is its pop-up")
        self.wait_windows("Pop-up parent", 1)
        child_window = self.wait_windows("Pop-up child", 1)[0]
        geometry = self.x.geometry(child_window)
        self.assertEqual((geometry["x"], geometry["y"], geometry["width"], geometry["height"]),
                         (50, 60, 300, 200))
        self.wait_popup_report("closing")
        self.wait_windows("Pop-up closing", 0, harness.PAINT_TIMEOUT)
        self.assert_launcher_unchanged(program)

    def test_closing_popups_leaves_the_program_and_ending_it_closes_them(self):
        self.site.scenario = on_login_load(
            "for (var i = 0; i < 3; i++) "
            "window.open('/popup.html?name=closed', '_blank', 'width=300,height=200');")
        program = self.launch(67)
        windows = self.wait_windows("Pop-up closed", 3)
        for count, window in enumerate(windows[:2], 1):
            ask_to_close(self.x, window)
            self.wait_windows("Pop-up closed", 3 - count, harness.PAINT_TIMEOUT)
        self.assert_launcher_unchanged(program)
        # The launcher's close button ends the program, and the last pop-up with it.
        self.x.click(*window_to_screen(1050 + 18, 60 + 18))
        self.assertEqual(program.wait_exit(harness.EXIT_TIMEOUT), 0, program.output())
        self.assertEqual(self.windows("Pop-up closed"), [])
        self.assertEqual(program.command_names(program.wait_all_gone()), [])

    def test_a_page_gets_no_more_windows_than_the_cap(self):
        self.site.scenario = on_login_load(
            f"var opened = 0; for (var i = 0; i < {MAX_OPEN + 5}; i++) "
            "if (window.open('/popup.html?name=flood', '_blank', 'width=200,height=150')) "
            "opened++; reportToServer({type: 'flood', opened: opened});")
        program = self.launch(67)
        flood = self.site.wait_report(lambda r: r["type"] == "flood")
        self.assertEqual(flood["opened"], MAX_OPEN)
        self.wait_windows("Pop-up flood", MAX_OPEN)
        # Once one closes, there is room for one more, and no more.
        ask_to_close(self.x, self.windows("Pop-up flood")[0])
        self.wait_windows("Pop-up flood", MAX_OPEN - 1, harness.PAINT_TIMEOUT)
        after = self.site.last_seq()
        self.site.scenario = ""
        for _ in range(2):
            self.x.click(*window_to_screen(*BUTTONS["website"]))
        self.assertIsNotNone(self.site.wait_get("/website.html", harness.START_TIMEOUT, after))
        self.wait_windows("Partner website", 1)
        self.assertEqual(len(self.windows("Pop-up flood")), MAX_OPEN - 1)
        self.assert_launcher_unchanged(program)

    def test_a_popup_never_starts_the_game(self):
        self.site.scenario = on_login_load(
            "window.open('/popup.html?name=marked&mark=1', '_blank', 'width=300,height=200');")
        program = self.launch(67)
        stayed = self.site.wait_report(lambda r: r["type"] == "stayed")
        self.assertIsNotNone(stayed, "the pop-up left its page")
        self.assertIsNone(self.site.wait_get("/game.html", 2), "a pop-up started the game")
        self.wait_windows("Pop-up marked", 1)
        self.assert_launcher_unchanged(program)

    def test_a_popup_never_starts_the_game_again(self):
        # The login page opens a pop-up and then starts the game; the pop-up tries afterwards.
        self.site.scenario = on_login_load(
            "window.open('/popup.html?name=late&mark=1&wait=3000', '_blank', "
            "'width=300,height=200');"
            f"setTimeout(function () {{ location.href = 'client://loadgame|{SITE}/game.html'; }},"
            " 500);")
        program = self.launch(67)
        self.assertIsNotNone(self.site.wait_get("/game.html"), "the login page did not hand off")
        after = self.site.last_seq()
        stayed = self.site.wait_report(lambda r: r["type"] == "stayed", after=after)
        self.assertIsNotNone(stayed, "the pop-up left its page")
        self.assertIsNone(self.site.wait_get("/game.html", 2, after), "the game started again")
        self.assertIsNone(program.proc.poll())


if __name__ == "__main__":
    unittest.main()
