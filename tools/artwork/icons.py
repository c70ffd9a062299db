"""The program's icons: the tray picture, the window icon and the installed theme icons."""

import os

from PIL import Image

from .folders import DATA
from .gradients import radial, vgradient
from .motifs import bevelled, draw_emblem, rounded_rect_points, shield_outline
from .palette import GOLD_DIM, GOLD_STOPS, LINE_DARK
from .scale import dev_box, dev_size
from .sketch import Sketch, glow, paint


def tray_picture(n=16):
    # Drawn on a 16-pixel grid and scaled as a whole, so the larger sizes for high-density
    # panels show the same picture.
    k = n / 16.0
    ss = 8
    img = Image.new("RGB", dev_size((n, n)), (24, 14, 8))
    box = (0, 0, n, n)
    paint(img, Sketch(box, ss).polygon(bevelled(0, 0, n, n, 2 * k)),
          radial((n, n), [(0, (60, 30, 14)), (1, (20, 11, 6))]))
    # At this size the crest is reduced to its shield and moon, drawn to the
    # pixel grid so the outline stays crisp.
    shield = Sketch(box, ss).polygon(shield_outline(8 * k, 6.9 * k, 17.2 * k))
    paint(img, shield.dilate(0.6 * k), (8, 4, 2))
    paint(img, shield, vgradient((n, n), [(0, (255, 228, 150)), (1, (176, 118, 46))]))
    field = shield.erode(1.25 * k)
    paint(img, field, vgradient((n, n), [(0, (128, 24, 18)), (1, (60, 8, 6))]))
    moon = Sketch(box, ss).ellipse(7.7 * k, 7.2 * k, 3.3 * k)
    moon.ellipse(9.1 * k, 6.2 * k, 2.8 * k, value=0)
    paint(img, moon, (255, 236, 180))
    return img


# The tray picture's sizes: 16 pixels, and more for panels that draw their icons larger.
TRAY_SIZES = (16, 32, 48)


def app_icon(n=128):
    """The program's icon, drawn at n x n pixels (designed at 128)."""
    k = n / 128.0
    img = Image.new("RGBA", dev_size((n, n)), (20, 12, 6, 0))
    box = (0, 0, n, n)
    tile = Sketch(box).polygon(rounded_rect_points(4 * k, 4 * k, 124 * k, 124 * k, 24 * k))
    paint(img, tile, vgradient((n, n), GOLD_STOPS))
    inner = tile.erode(3.5 * k)
    paint(img, inner, LINE_DARK)
    face = inner.erode(1.2 * k)
    paint(img, face, radial((n * 2, n * 2), [(0, (84, 46, 20)), (0.5, (34, 20, 10)), (1, (14, 9, 5))])
          .crop(dev_box((n // 2, n // 3, n // 2 + n, n // 3 + n))))
    trim = face.erode(4 * k)
    paint(img, trim.minus(trim.erode(1 * k)), GOLD_DIM, 0.7)
    glow(img, 64 * k, 60 * k, 52 * k, 52 * k, (150, 80, 30), 0.55, 1.6)
    draw_emblem(img, 64 * k, 62 * k, 100 * k, sword=True)
    return img


# The sizes a desktop asks an icon theme for. Below 64 pixels the drawing's fine lines would
# fall between pixels, so those sizes are scaled down from a larger drawing instead.
THEME_ICON_SIZES = (16, 24, 32, 48, 64, 128, 256, 512)
THEME_ICON_NAME = "org.tessarin.Tessarin"


def theme_icons():
    """The installed icons of the hicolor theme, under data/icons."""
    large = app_icon(256)
    for size in THEME_ICON_SIZES:
        img = app_icon(size) if size >= 64 else large.resize((size, size), Image.LANCZOS)
        folder = os.path.join(DATA, "icons", "hicolor", "%dx%d" % (size, size), "apps")
        os.makedirs(folder, exist_ok=True)
        img.save(os.path.join(folder, THEME_ICON_NAME + ".png"), optimize=True)
