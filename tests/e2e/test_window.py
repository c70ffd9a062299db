"""The launcher window: where it opens, what it is called, its shaped outline and dragging."""

import re
import subprocess
import unittest

from PIL import Image

import harness
from harness import ROOT_COLOUR, WINDOW_HEIGHT, WINDOW_LEFT, WINDOW_TOP, WINDOW_WIDTH, window_to_screen

ART = Image.open(harness.BACKGROUND_ART).convert("RGB")


def art(x: int, y: int) -> tuple[int, int, int]:
    return ART.getpixel((x, y))


# The address box and its button (window coordinates); only channel 0 shows them.
ADDRESS_BOX_POINTS = [(130, 594), (300, 590), (470, 600), (510, 594), (570, 594)]


class LauncherWindowTest(harness.E2ETestCase):

    def test_window_is_placed_sized_titled_and_undecorated(self):
        program = self.launch(67)
        geometry = self.x.geometry(program.window)
        self.assertEqual((geometry["x"], geometry["y"], geometry["width"], geometry["height"]),
                         (WINDOW_LEFT, WINDOW_TOP, WINDOW_WIDTH, WINDOW_HEIGHT))
        self.assertTrue(geometry["mapped"])
        self.assertEqual(geometry["title"], "Tessarin")

        # No window manager here, so ask for the hint one would read: no decorations at all.
        hints = subprocess.run(["xprop", "-id", str(program.window), "_MOTIF_WM_HINTS"],
                               env=self.x.env, capture_output=True, text=True, timeout=30).stdout
        values = [int(v, 16) for v in re.findall(r"0x[0-9a-f]+", hints)]
        self.assertGreaterEqual(len(values), 3, hints)
        self.assertTrue(values[0] & 0x2, f"no decorations flag in {hints!r}")
        self.assertEqual(values[2], 0, f"decorations asked for: {hints!r}")

        # Channel 67 hides the address box: the art shows there untouched.
        expected = {window_to_screen(*p): art(*p) for p in ADDRESS_BOX_POINTS}
        self.wait_pixels("no-address-box", expected)

    def test_channel_caption_replaces_the_title(self):
        after = self.site.last_seq()
        program = self.launch(974, caption="Corvane", login_route=None)
        self.assertEqual(self.x.geometry(program.window)["title"], "Corvane")
        self.assertEqual(self.x.find_windows("^Tessarin$"), [])
        request = self.site.wait_get("/login.html", harness.START_TIMEOUT, after)
        self.assertIsNotNone(request, "channel 974 never asked for its login page")
        self.assertEqual(request.path, "/login.html?channel=974")
        self.screenshot("corvane")

    def test_see_through_areas_show_and_pass_on_what_lies_behind(self):
        # An X client behind the launcher: a 70x20 window across the art's right edge, part of
        # it under opaque art (window x 1070..1097), part under see-through pixels (1098..1133).
        events = self.logs / "xev.out"
        xev = self.x.spawn(["xev", "-geometry", "70x20+1430+415"], events)
        self.addCleanup(xev.wait)
        self.addCleanup(xev.kill)
        self.assertTrue(harness.wait_until(lambda: self.x.find_windows("^Event Tester$"), 15),
                        "xev's window did not show")

        self.launch(67)
        xev_white = (255, 255, 255)
        expected = {
            # The strip right of the art, the art's bottom rows and its transparent left edge.
            window_to_screen(1124, 100): ROOT_COLOUR,
            window_to_screen(1133, 600): ROOT_COLOUR,
            window_to_screen(150, 685): ROOT_COLOUR,
            window_to_screen(150, 690): ROOT_COLOUR,
            window_to_screen(5, 300): ROOT_COLOUR,
            # xev shows through both kinds of see-through pixel...
            window_to_screen(1125, 300): xev_white,
            window_to_screen(1105, 300): xev_white,
            # ...while the opaque art is drawn as it is, over xev too.
            window_to_screen(1080, 300): art(1080, 300),
            window_to_screen(150, 684): art(150, 684),
            window_to_screen(100, 400): art(100, 400),
            window_to_screen(500, 620): art(500, 620),
        }
        self.wait_pixels("see-through", expected)

        # Click the art first: X delivers events in order, so had this click gone through, xev
        # would list it before the two that must go through.
        for point in [(1080, 300), (1105, 300), (1125, 300)]:
            self.x.click(*window_to_screen(*point))

        def presses():
            text = events.read_text(errors="replace")
            return [tuple(map(int, m)) for m in
                    re.findall(r"ButtonPress event.*?root:\((\d+),(\d+)\)", text, re.S)]
        self.assertTrue(harness.wait_until(lambda: len(presses()) >= 2, 10),
                        f"the clicks on see-through pixels did not reach xev: {presses()}")
        self.assertEqual(presses(), [window_to_screen(1105, 300), window_to_screen(1125, 300)])

    def test_dragging_the_art_moves_the_window(self):
        program = self.launch(67)
        self.x.drag(window_to_screen(100, 400), (60, 40))

        def moved():
            g = self.x.geometry(program.window)
            return (g["x"], g["y"]) == (WINDOW_LEFT + 60, WINDOW_TOP + 40)
        harness.wait_until(moved, 10)
        geometry = self.x.geometry(program.window)
        self.assertEqual((geometry["x"], geometry["y"], geometry["width"], geometry["height"]),
                         (WINDOW_LEFT + 60, WINDOW_TOP + 40, WINDOW_WIDTH, WINDOW_HEIGHT))

        # The art and its outline went along: where its left edge was is bare root now.
        left, top = WINDOW_LEFT + 60, WINDOW_TOP + 40
        self.wait_pixels("dragged", {
            window_to_screen(100, 400, left, top): art(100, 400),
            window_to_screen(500, 620, left, top): art(500, 620),
            window_to_screen(1124, 300, left, top): ROOT_COLOUR,
            window_to_screen(10, 100): ROOT_COLOUR,
        })


if __name__ == "__main__":
    unittest.main()
