"""The program's own Chinese texts are drawn with real glyphs, not boxes."""

import tempfile
import unittest
from pathlib import Path

from PIL import ImageChops

import harness
from harness import wait_until

GAME = f"http://{harness.HOST}:{harness.PORT}/game.html"

# A font set with Latin letters only: what a machine without a CJK font draws Chinese with.
LATIN_ONLY_FONTS = """<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "fonts.dtd">
<fontconfig>
  <dir>/usr/share/fonts/truetype/dejavu</dir>
  <cachedir>{cache}</cachedir>
</fontconfig>
"""


class LatinOnlyProfile(harness.Profile):
    """A profile whose fontconfig knows no CJK font."""

    def env(self) -> dict[str, str]:
        conf = self.root / "latin-only-fonts.conf"
        conf.write_text(LATIN_ONLY_FONTS.format(cache=self.root / "fontconfig-cache"))
        return {**super().env(), "FONTCONFIG_FILE": str(conf)}


class ChineseTextTest(harness.E2ETestCase):

    def exit_question(self, profile: harness.Profile, label: str):
        """Starts the game, asks to close it and returns the exit question's picture."""
        self.site.scenario = (
            "addEventListener('load', function () { var a = document.createElement('a'); "
            f"a.href = 'client://loadgame|{GAME}?server=7'; document.body.appendChild(a); "
            "a.click(); });")
        program = self.launch(67, profile=profile)
        self.assertIsNotNone(self.site.wait_get("/game.html"), program.output())
        game = wait_until(lambda: self.xserver.find_windows("^Tessarin$"), 10, 0.1)
        self.assertTrue(game, "no game window")
        geometry = wait_until(lambda: (g := self.xserver.geometry(game[0]))["width"] == 1536 and g,
                              10, 0.1)
        self.assertTrue(geometry, "the game window never took its size")
        # The close button is the last of the title buttons, 5 px from the right edge.
        self.x.click(geometry["x"] + geometry["width"] - 22, geometry["y"] + 17)
        dialogs = wait_until(lambda: self.xserver.find_windows("^提示$"), 10, 0.1)
        self.assertTrue(dialogs, "no exit question")
        box = self.xserver.geometry(dialogs[0])
        region = (box["x"], box["y"], box["x"] + box["width"], box["y"] + box["height"])
        # Give the dialog time to paint, then take it as it stands.
        wait_until(lambda: False, 1.0, 0.2)
        picture = self.xserver.grab().crop(region)
        self.screenshot(label, picture)
        program.stop()
        return picture

    def test_exit_question_is_drawn_in_a_chinese_font(self):
        shown = self.exit_question(self.new_profile(), "exit-question")
        latin_only = LatinOnlyProfile(Path(tempfile.mkdtemp(prefix="tessarin-e2e-")))
        for name in ("home", "data", "cache", "config", "runtime"):
            (latin_only.root / name).mkdir(mode=0o700)
        self.addCleanup(latin_only.remove)
        boxes = self.exit_question(latin_only, "exit-question-without-cjk-font")

        # Without a CJK font every Chinese character becomes a box with its code in it, which
        # is wider than the glyph: the same question then looks different, most often in size.
        changed = 0
        if shown.size == boxes.size:
            difference = ImageChops.difference(shown.convert("L"), boxes.convert("L"))
            changed = sum(1 for value in difference.getdata() if value > 48)
        self.assertTrue(shown.size != boxes.size or changed > 200,
                        "the exit question looks the same without a CJK font: its Chinese text "
                        "is drawn as boxes")

if __name__ == "__main__":
    unittest.main()
