"""The program on a display scaled to 200 % (GDK_SCALE=2): its windows twice as large in the X
server's pixels, every picture drawn pixel for pixel from the art made at 2x (not the 1x art
stretched), and the launcher's outline cut at the device's pixels from that art."""

import unittest

from PIL import Image

import harness
from harness import ROOT_COLOUR, WINDOW_HEIGHT, WINDOW_LEFT, WINDOW_TOP, WINDOW_WIDTH, wait_until
from test_game import link_scenario

SCALE = 2
ASSETS = harness.REPO / "assets"
GAME = f"http://{harness.HOST}:{harness.PORT}/game.html"

# Where the launcher stands, in the X server's pixels.
LEFT, TOP = WINDOW_LEFT * SCALE, WINDOW_TOP * SCALE


def picture(name: str) -> Image.Image:
    return Image.open(ASSETS / name).convert("RGBA")


def doubled(name: str) -> Image.Image:
    """The picture drawn at 2x, beside its 1x self as NAME@2x.png."""
    stem, dot, ext = name.rpartition(".")
    return picture(f"{stem}@2x{dot}{ext}")


def stretched(name: str) -> Image.Image:
    """What a display would show if it stretched the 1x picture instead."""
    one = picture(name)
    return one.resize((one.width * SCALE, one.height * SCALE), Image.NEAREST)


def differing_share(shown: Image.Image, art: Image.Image, tolerance: int = 8) -> float:
    """The share of pixels of `shown` that are not the opaque pixels of `art` laid over it."""
    pixels = shown.load()
    expected = art.load()
    differing = counted = 0
    for y in range(art.height):
        for x in range(art.width):
            r, g, b, a = expected[x, y]
            if a < 255:
                continue
            counted += 1
            if any(abs(s - e) > tolerance for s, e in zip(pixels[x, y], (r, g, b))):
                differing += 1
    return differing / max(1, counted)


class ScaledDisplayTest(harness.E2ETestCase):
    # Room for the launcher at twice its size where it stands: (720, 250) + 2268 x 1382.
    screen = "3072x1728"
    program_env = {"GDK_SCALE": str(SCALE)}

    def assert_drawn_from_doubled_art(self, label: str, name: str, at: tuple[int, int]):
        """Waits until the screen shows the 2x art of `name` with its top-left corner at `at`
        (X pixels), pixel for pixel, and checks that the 1x art stretched would not have
        passed."""
        art = doubled(name)
        box = (at[0], at[1], at[0] + art.width, at[1] + art.height)
        ok, image = self.xserver.wait_image(
            lambda im: differing_share(im.crop(box), art) <= 0.002, harness.PAINT_TIMEOUT)
        path = self.screenshot(label, image)
        shown = image.crop(box)
        self.assertTrue(ok, f"{label}: {differing_share(shown, art):.1%} of {name}'s 2x pixels "
                            f"differ on screen (screenshot {path})")
        # The check tells the two apart: the stretched 1x art is far from what is shown.
        self.assertGreater(differing_share(shown, stretched(name)), 0.02,
                           f"{label}: the 1x art stretched would look the same")

    def test_launcher_is_twice_as_large_where_it_stands(self):
        program = self.launch(67)
        geometry = self.x.geometry(program.window)
        self.assertEqual((geometry["x"], geometry["y"], geometry["width"], geometry["height"]),
                         (LEFT, TOP, WINDOW_WIDTH * SCALE, WINDOW_HEIGHT * SCALE))

    def test_launcher_pictures_are_drawn_from_the_2x_art(self):
        self.launch(67)
        # The crest and the game's name, a part of the background no control covers.
        crest = (30, 10, 350, 262)
        art = doubled("launcher/background.png").crop(tuple(v * SCALE for v in crest))
        at = (LEFT + crest[0] * SCALE, TOP + crest[1] * SCALE)
        ok, image = self.xserver.wait_image(
            lambda im: differing_share(im.crop((at[0], at[1], at[0] + art.width,
                                                at[1] + art.height)), art) <= 0.002)
        path = self.screenshot("crest", image)
        shown = image.crop((at[0], at[1], at[0] + art.width, at[1] + art.height))
        self.assertTrue(ok, f"{differing_share(shown, art):.1%} of the crest's 2x pixels differ "
                            f"(screenshot {path})")
        one = stretched("launcher/background.png").crop(tuple(v * SCALE for v in crest))
        self.assertGreater(differing_share(shown, one), 0.05)

        # The skin buttons: the close button and a link button, in their normal look.
        self.assert_drawn_from_doubled_art("close-button", "launcher/close-normal.png",
                                           (LEFT + 1050 * SCALE, TOP + 60 * SCALE))
        self.assert_drawn_from_doubled_art("website-button", "launcher/link-website-normal.png",
                                           (LEFT + 448 * SCALE, TOP + 119 * SCALE))

    def test_launcher_outline_follows_the_2x_art(self):
        # Along the outline, the 2x art's see-through pixels are not those of the 1x art
        # doubled: these are the pixels that tell an outline cut at the device's pixels from
        # one cut in window pixels and doubled.
        two = doubled("launcher/background.png")
        one = stretched("launcher/background.png")
        two_alpha, one_alpha = two.getchannel("A").load(), one.getchannel("A").load()
        telling = [(x, y) for y in range(two.height) for x in range(two.width)
                   if (two_alpha[x, y] == 0) != (one_alpha[x, y] == 0)]
        self.assertGreater(len(telling), 100, "the 2x outline should be finer than the 1x one")
        # Both kinds occur: art that the 1x outline would cut away, and see-through pixels it
        # would have filled.
        cut_finer = [p for p in telling if two_alpha[p] == 0]
        self.assertTrue(cut_finer)
        self.assertTrue(any(two_alpha[p] != 0 for p in telling))

        # An X client behind the launcher, around a see-through pixel that the 1x outline would
        # have filled: a click there must reach it, so the input area is cut finely as well.
        target = cut_finer[len(cut_finer) // 2]
        target = (LEFT + target[0], TOP + target[1])
        events = self.logs / "xev.out"
        # (xev's own inner window starts 10 pixels into it, so the target stays left of it.)
        xev_box = (target[0] - 5, target[1] - 5, target[0] + 15, target[1] + 15)
        xev = self.x.spawn(["xev", "-geometry", f"20x20+{xev_box[0]}+{xev_box[1]}"], events)
        self.addCleanup(xev.wait)
        self.addCleanup(xev.kill)
        self.assertTrue(wait_until(lambda: self.x.find_windows("^Event Tester$"), 15),
                        "xev's window did not show")

        self.launch(67)
        colours = two.load()

        def expected(point):
            return ROOT_COLOUR if two_alpha[point] == 0 else colours[point][:3]

        def mismatches(im):
            pixels = im.load()
            return [p for p in telling if two_alpha[p] != 0 and
                    not harness.colour_near(pixels[LEFT + p[0], TOP + p[1]], expected(p), 8)]

        ok, image = self.xserver.wait_image(lambda im: not mismatches(im))
        path = self.screenshot("outline", image)
        wrong = mismatches(image)
        self.assertTrue(ok, f"{len(wrong)} of {len(telling)} outline pixels are wrong, e.g. "
                            f"{wrong[:5]} (screenshot {path})")
        # The see-through pixels show what lies behind: the root, outside xev's window.
        pixels = image.load()
        behind = [p for p in cut_finer
                  if not (xev_box[0] <= LEFT + p[0] < xev_box[2] and
                          xev_box[1] <= TOP + p[1] < xev_box[3])
                  and pixels[LEFT + p[0], TOP + p[1]] != ROOT_COLOUR]
        self.assertEqual(behind, [], f"see-through pixels drawn over (screenshot {path})")

        self.x.click(*target)
        text = lambda: events.read_text(errors="replace")  # noqa: E731
        self.assertTrue(wait_until(lambda: "ButtonPress" in text(), 10),
                        f"a click on the see-through pixel {target} did not reach xev")

    def test_game_window_title_bar_is_drawn_from_the_2x_art(self):
        self.site.scenario = link_scenario(f"client://loadgame|{GAME}?server=7")
        self.launch(67)
        self.assertIsNotNone(self.site.wait_report(lambda r: r["type"] == "load"
                                                   and r["page"].startswith("/game.html")),
                             "the game page never loaded")
        windows = wait_until(lambda: self.xserver.find_windows("^Tessarin$"), 10, 0.1)
        self.assertEqual(len(windows), 1)
        # The work area is the screen in window pixels (1536 x 864); the window takes 80 % of
        # it, centred, and every window pixel is two X pixels.
        width, height = 1536 * 4 // 5, 864 * 4 // 5
        left, top = (1536 - width) // 2, (864 - height) // 2

        def placed():
            g = self.x.geometry(windows[0])
            return (g["x"], g["y"], g["width"], g["height"]) == (
                left * SCALE, top * SCALE, width * SCALE, height * SCALE)
        self.assertTrue(wait_until(placed, 10, 0.1), f"game window at {self.x.geometry(windows[0])}")
        # The close button is the last of the title bar's buttons: 38 window pixels from the
        # window's right edge (2 of frame, 5 of padding, 31 for the button), 2 from the top.
        x0, y0 = (left + width - 38) * SCALE, (top + 2) * SCALE
        self.assert_drawn_from_doubled_art("game-close-button", "game/button-close-normal.png",
                                           (x0, y0))
        # The maximise button's frame lies between the pixels of 1x, so 2x tells.
        self.assert_drawn_from_doubled_art("game-maximize-button",
                                           "game/button-maximize-normal.png", (x0 - 31 * SCALE, y0))


if __name__ == "__main__":
    unittest.main()
