"""The login page inside the launcher: where and how it shows, and which input reaches it."""

import itertools
import time
import unittest

import harness
from harness import PAGE_BACKGROUND, page_to_screen, window_to_screen

RED = (255, 0, 0)
MARKER = (0x20, 0x50, 0xE0)  # login.html's block at page (300, 150), 60x40


class LoginPageTest(harness.E2ETestCase):

    def test_login_page_fills_the_frame_on_the_launcher_background(self):
        self.launch(67)
        frame_left, frame_top = window_to_screen(harness.FRAME_LEFT, harness.FRAME_TOP)
        frame_right = frame_left + harness.FRAME_WIDTH - 1
        frame_bottom = frame_top + harness.FRAME_HEIGHT - 1
        image = self.wait_pixels("login-page", {
            # The page has no background of its own: the launcher's shows, up to the corners.
            (frame_left + 1, frame_top): PAGE_BACKGROUND,
            (frame_right, frame_top): PAGE_BACKGROUND,
            (frame_left + 1, frame_bottom): PAGE_BACKGROUND,
            (frame_right, frame_bottom): PAGE_BACKGROUND,
            (frame_left + 200, frame_top + 300): PAGE_BACKGROUND,
            # The page is shifted 3 px left: of its 4-px red stripe at x 0..3 only x 3 shows.
            (frame_left, frame_top + 100): RED,
            (frame_left, frame_bottom): RED,
            (frame_left + 1, frame_top + 100): PAGE_BACKGROUND,
            # The marker block sits exactly where the page's offset puts it, on both axes.
            page_to_screen(300, 150): MARKER,
            page_to_screen(359, 189): MARKER,
            page_to_screen(299, 150): PAGE_BACKGROUND,
            page_to_screen(300, 149): PAGE_BACKGROUND,
            page_to_screen(360, 189): PAGE_BACKGROUND,
            page_to_screen(359, 190): PAGE_BACKGROUND,
        })

        # Nothing but the stripe and the marker: the "loading" placeholder of the blank page
        # that came first is not left over anywhere in the frame.
        marker_left, marker_top = page_to_screen(300, 150)
        stray = [(x, y) for y in range(frame_top, frame_bottom + 1)
                 for x in range(frame_left + 1, frame_right + 1)
                 if not harness.colour_near(image.getpixel((x, y)), PAGE_BACKGROUND)
                 and not (marker_left <= x < marker_left + 60 and marker_top <= y < marker_top + 40)]
        self.assertEqual(stray[:10], [], "pixels in the frame that the login page did not draw")

    def test_input_filter_keeps_ctrl_n_and_right_button_from_the_page(self):
        self.launch(67)
        inside = page_to_screen(150, 250)
        after = self.site.last_seq()

        # Positive controls first: a left double-click (which also focuses the page; it shows
        # the clicks come quickly enough to count as a double-click) and a plain key.
        self.x.click(*inside, repeat=2)
        self.x.key("a")
        self.assertIsNotNone(self.site.wait_report(lambda r: r.get("key") == "a", after=after),
                             "a plain key did not reach the page")

        self.x.key("ctrl+n")
        self.x.click(*inside, button=3)
        # A quick triple click: its third press is a press like the first.
        self.x.click(*page_to_screen(600, 60), button=3, repeat=3)
        # Far enough from the first click that the toolkit does not count this as its sequel.
        self.x.click(*page_to_screen(450, 300), button=3, repeat=2)
        self.x.key("Menu")
        self.x.key("shift+F10")
        # The page reports in order, so once this plain N is in, everything before it is too.
        self.x.key("n")
        self.assertIsNotNone(
            self.site.wait_report(lambda r: r.get("key") == "n" and not r["ctrlKey"], after=after),
            f"a plain N did not reach the page; it got {self.site.reports()}")

        self.screenshot("after-input")
        events = [r for r in self.site.reports() if r["type"] != "load"]
        seen = [(r["type"], r.get("key", r.get("button"))) for r in events]
        left = [e[0] for e in seen if e[1] == 0]
        right = [e[0] for e in seen if e[1] == 2]
        keys = [e[1] for e in seen if e[0] == "keydown"]
        self.assertEqual(left, ["mousedown", "mouseup", "click"] * 2 + ["dblclick"])
        # Of the right button only its three releases arrive: no press, no double-click, no
        # context menu, and neither the menu key nor Shift+F10 asks the page for one.
        self.assertEqual(right, ["mouseup"] * 6)
        self.assertNotIn("contextmenu", [e[0] for e in seen])
        # Ctrl+N never arrives (its Ctrl does); the plain keys around it do.
        self.assertEqual(keys, ["a", "Control", "Shift", "n"])
        self.assertFalse([e for e in events if e["type"] == "keydown" and e["ctrlKey"]
                          and e["key"].lower() == "n"], "Ctrl+N reached the page")

    def test_placeholder_shows_while_the_login_page_is_on_its_way(self):
        self.site.hold("/login.html")
        self.launch(67, login_route=None)
        left, top = window_to_screen(harness.FRAME_LEFT, harness.FRAME_TOP)

        def placeholder_shown(image) -> bool:
            # The dark background, and the light "loading" line centred near the top.
            background = harness.colour_near(image.getpixel((left + 20, top + 200)), PAGE_BACKGROUND)
            text = any(min(image.getpixel((x, y))) > 150
                       for y in range(top + 5, top + 40) for x in range(left + 260, left + 420))
            return background and text

        ok, image = self.xserver.wait_image(placeholder_shown)
        self.screenshot("placeholder", image)
        self.assertTrue(ok, "no loading line on the launcher's background while the login page loads")

        after = self.site.last_seq()
        self.site.release("/login.html")
        self.assertIsNotNone(self.site.wait_report(lambda r: r["type"] == "load", after=after),
                             "the login page did not load once it was let through")

    def test_the_caret_stops_blinking_once_the_player_leaves_it_alone(self):
        # A desktop whose caret blinks fast and stops after 3 s without input.
        profile = self.new_profile()
        (profile.root / "config" / "gtk-3.0").mkdir()
        (profile.root / "config" / "gtk-3.0" / "settings.ini").write_text(
            "[Settings]\ngtk-cursor-blink-time=300\ngtk-cursor-blink-timeout=3\n")
        self.site.scenario = ("addEventListener('load', function () { var f = "
                              "document.createElement('input'); f.style.cssText = 'position:fixed;"
                              "left:100px;top:100px;width:200px;height:30px'; "
                              "document.body.appendChild(f); f.focus(); f.addEventListener("
                              "'input', function () { reportToServer({type: 'typed'}); }); });")
        started = time.monotonic()
        self.launch(67, profile=profile)
        left, top = page_to_screen(100, 100)

        def looks(seconds: float, until: int | None = None) -> int:
            """How many different pictures the field shows over `seconds`, or sooner once it
            has shown `until` of them. On a busy machine a grab of the screen takes about as
            long as the caret's blink (0.2 to 0.4 s against 0.3 s): grabs at a steady pace
            could then catch it in the same state every time, so the pauses between them
            differ."""
            shots = set()
            end = time.monotonic() + seconds
            pauses = itertools.cycle((0.04, 0.11, 0.07))
            while time.monotonic() < end and (until is None or len(shots) < until):
                shots.add(self.xserver.grab().crop((left, top, left + 200, top + 30)).tobytes())
                time.sleep(next(pauses))
            return len(shots)

        if time.monotonic() - started < 2.0:
            self.assertGreater(looks(0.8, until=2), 1, "the caret did not blink at first")
        time.sleep(max(0.0, started + 4.5 - time.monotonic()))
        self.assertEqual(looks(1.5), 1, "the caret still blinks after the desktop's timeout")
        after = self.site.last_seq()
        self.x.key("a")
        self.assertIsNotNone(self.site.wait_report(lambda r: r["type"] == "typed", after=after),
                             "the key did not reach the field")
        time.sleep(0.3)
        # The typed letter is in every picture from here on; the caret beside it blinks again.
        self.assertGreater(looks(5.0, until=2), 1, "a key did not make the caret blink again")

    def test_complete_page_with_a_title_does_not_scroll(self):
        self.launch(67)
        inside = page_to_screen(150, 250)
        after = self.site.last_seq()
        self.x.click(*inside)
        self.x.click(*inside, button=5, repeat=5)
        # Reports come in order: the key's report tells where the page stood after the wheel.
        self.x.key("q")
        report = self.site.wait_report(lambda r: r.get("key") == "q", after=after)
        self.assertIsNotNone(report, "a plain key did not reach the page")
        self.assertEqual(report["overflow"], "hidden")
        self.assertEqual(report["scrollY"], 0, "the page scrolled although its scroll bars are off")


if __name__ == "__main__":
    unittest.main()
