"""Channel 0's address box: shown, and what is typed into it opens in the launcher."""

import unittest

from PIL import Image

import harness
from harness import window_to_screen

ART = Image.open(harness.BACKGROUND_ART).convert("RGB")
EDIT = (120, 584, 366, 21)      # window x, y, width, height
BUTTON = (492, 582, 93, 25)


def differs_from_art(image: Image.Image, box: tuple[int, int, int, int]) -> float:
    """The share of the box's pixels (window coordinates) that are not the art's."""
    x0, y0, width, height = box
    changed = sum(1 for y in range(y0, y0 + height) for x in range(x0, x0 + width)
                  if not harness.colour_near(image.getpixel(window_to_screen(x, y)),
                                             ART.getpixel((x, y)), 24))
    return changed / (width * height)


class AddressBarTest(harness.E2ETestCase):

    def test_typed_address_opens_in_the_launcher(self):
        self.launch(0, login_route=None)
        ok, image = self.x.wait_image(lambda im: differs_from_art(im, EDIT) > 0.8
                                      and differs_from_art(im, BUTTON) > 0.5)
        self.screenshot("address-bar", image)
        self.assertTrue(ok, f"address box or button not shown: {differs_from_art(image, EDIT):.2f}"
                        f" and {differs_from_art(image, BUTTON):.2f} of their pixels are not the art")

        after = self.site.last_seq()
        self.x.click(*window_to_screen(EDIT[0] + 180, EDIT[1] + 10))
        self.x.key("ctrl+a")
        self.x.type(f"{harness.SITE}/typed.html")
        self.x.click(*window_to_screen(BUTTON[0] + 46, BUTTON[1] + 12))
        request = self.site.wait_get("/typed.html", harness.START_TIMEOUT, after)
        self.assertIsNotNone(request, "the typed address was never asked for")
        self.assertEqual(request.path, "/typed.html")
        self.assertEqual([r.path for r in self.site.requests() if r.method == "GET"
                          and r.route != "/report.js"], ["/typed.html"])
        loaded = self.site.wait_report(lambda r: r["type"] == "load", after=after)
        self.assertIsNotNone(loaded, "typed.html did not load in the launcher")
        self.assertEqual(loaded["page"], "/typed.html")
        # It shows in the launcher's own frame, on the launcher's background.
        self.wait_pixels("typed-page", {
            harness.page_to_screen(50, 50): (0x40, 0xC0, 0x40),
            harness.page_to_screen(89, 89): (0x40, 0xC0, 0x40),
            harness.page_to_screen(100, 300): harness.PAGE_BACKGROUND,
        })


if __name__ == "__main__":
    unittest.main()
