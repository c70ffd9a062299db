#!/usr/bin/env python3
"""Draws every bitmap Tessarin ships with.

    /usr/bin/python3 tools/make_art.py

The art lives in code rather than in an image editor so it can be tuned with a
diff and rebuilt in one go. The drawing is in artwork/, one module per thing
drawn; this script writes each picture where the program and its package take
it from (assets/ and data/icons/), then checks what it wrote.
"""

import glob
import os
import shutil
import subprocess

from PIL import Image

from artwork.check import check
from artwork.folders import OUT
from artwork.icons import TRAY_SIZES, app_icon, theme_icons, tray_picture
from artwork.launcher_background import launcher_background, save_background
from artwork.launcher_buttons import close_button, link_button
from artwork.launcher_layout import LINKS
from artwork.logo import game_logo
from artwork.scale import DOUBLED, drawn_at
from artwork.title_bar import GLYPHS, title_button, title_strip


def save_rgb(img, path):
    img.convert("RGB").save(path, optimize=True)


def window_pictures(suffix):
    """The pictures the windows draw, at the current drawing scale, each saved as
    NAME + suffix + ".png"."""
    def out(*parts):
        return os.path.join(OUT, *parts[:-1], parts[-1] + suffix + ".png")

    art, hard = launcher_background()
    bg_path = out("launcher", "background")
    save_background(art, hard, bg_path)
    # Buttons are cut from what the window will actually show underneath them.
    shown = Image.open(bg_path).convert("RGB")

    for look in ("normal", "over", "down"):
        save_rgb(close_button(shown, look), out("launcher", "close-%s" % look))
        for key, label, pos in LINKS:
            save_rgb(link_button(shown, key, label, pos, look),
                     out("launcher", "link-%s-%s" % (key, look)))

    save_rgb(title_strip(70), out("game", "title-background"))
    game_logo().save(out("game", "logo"), optimize=True)
    for name in GLYPHS:
        for look in ("normal", "over", "down"):
            save_rgb(title_button(name, look), out("game", "button-%s-%s" % (name, look)))


def squeeze(paths):
    """Recompresses the 2x pictures, which are compiled into the program and are four times the
    pixels of the 1x ones, with zopflipng (Debian's `zopfli`) when it is installed: the same
    pixels in fewer bytes. A result in another colour type (zopflipng turns pictures of few
    colours into palette ones) is dropped: the loaders and the check rely on the types. The 1x
    pictures stay as Pillow writes them."""
    tool = shutil.which("zopflipng")
    if not tool:
        print("make_art: zopflipng not found, the 2x pictures are left as Pillow wrote them")
        return
    for path in sorted(paths):
        squeezed = path + ".zopfli"
        subprocess.run([tool, "-m", "--iterations=3", "-y", path, squeezed], check=True,
                       stdout=subprocess.DEVNULL)
        if Image.open(squeezed).mode == Image.open(path).mode:
            os.replace(squeezed, path)
        else:
            os.remove(squeezed)


def main():
    for sub in ("launcher", "game", "icon"):
        os.makedirs(os.path.join(OUT, sub), exist_ok=True)

    window_pictures("")
    # Displays scaled to 200 % show the same drawing at twice the pixels. The tray pictures and
    # the icon come in several sizes already, from which the desktop takes what it needs.
    with drawn_at(2):
        window_pictures(DOUBLED)
    squeeze(glob.glob(os.path.join(OUT, "*", "*" + DOUBLED + ".png")))
    for n in TRAY_SIZES:
        name = "tray.png" if n == 16 else "tray-%d.png" % n
        save_rgb(tray_picture(n), os.path.join(OUT, "game", name))
    app_icon().save(os.path.join(OUT, "icon", "tessarin-128.png"), optimize=True)
    theme_icons()

    check()
    print("make_art: wrote pictures to", OUT)


if __name__ == "__main__":
    main()
