"""The game window's title bar: its background strip and the buttons on it."""

from PIL import Image

from .gradients import lerp, vgradient
from .motifs import bevelled
from .scale import dev, dev_size
from .sketch import Sketch, paint

TITLE_H = 30


def title_column():
    """Row colours of the title bar; shared by the bar and the buttons on it."""
    rows = []
    for y in range(TITLE_H):
        if y == 0:
            rows.append((170, 56, 44))
        elif y == 1:
            rows.append((150, 34, 26))
        elif y == TITLE_H - 1:
            rows.append((44, 0, 0))
        elif y == TITLE_H - 2:
            rows.append((74, 4, 4))
        else:
            rows.append(lerp((140, 20, 16), (90, 0, 0), (y - 2) / (TITLE_H - 5)))
    return rows


def title_strip(width):
    img = Image.new("RGB", dev_size((width, TITLE_H)))
    for y, colour in enumerate(title_column()):
        img.paste(colour, (0, dev(y), dev(width), dev(y + 1)))
    return img


GAME_LOOKS = {
    "normal": dict(plate=None, glyph=(240, 218, 176), shift=0),
    "over": dict(plate=[(0, (196, 66, 48)), (1, (132, 22, 16))], glyph=(255, 246, 222), shift=0),
    "down": dict(plate=[(0, (50, 0, 0)), (1, (84, 8, 6))], glyph=(214, 182, 140), shift=1),
}
CLOSE_OVER_PLATE = [(0, (236, 72, 52)), (1, (176, 24, 16))]


def glyph_menu(sk, s):
    for y in (10, 14, 18):
        sk.rect(9 + s, y + s, 21 + s, y + 2 + s)


def glyph_minimize(sk, s):
    sk.rect(9 + s, 19 + s, 21 + s, 21 + s)


def glyph_maximize(sk, s):
    sk.frame(9 + s, 9 + s, 21 + s, 21 + s, 1.5)
    sk.rect(9 + s, 9 + s, 21 + s, 11 + s)


def glyph_restore(sk, s):
    sk.frame(12 + s, 8 + s, 22 + s, 18 + s, 1.5)
    sk.rect(12 + s, 8 + s, 22 + s, 10 + s)
    sk.rect(8 + s, 12 + s, 18 + s, 22 + s, value=0)
    sk.frame(8 + s, 12 + s, 18 + s, 22 + s, 1.5)
    sk.rect(8 + s, 12 + s, 18 + s, 14 + s)


def glyph_close(sk, s):
    sk.line([(10 + s, 10 + s), (20 + s, 20 + s)], 2.2)
    sk.line([(10 + s, 20 + s), (20 + s, 10 + s)], 2.2)


GLYPHS = {"menu": glyph_menu, "minimize": glyph_minimize, "maximize": glyph_maximize,
          "restore": glyph_restore, "close": glyph_close}


def title_button(name, look):
    n = TITLE_H
    st = GAME_LOOKS[look]
    img = title_strip(n)
    box = (0, 0, n, n)
    plate_stops = CLOSE_OVER_PLATE if (name == "close" and look == "over") else st["plate"]
    if plate_stops:
        body = Sketch(box).polygon(bevelled(2, 2, n - 2, n - 2, 3))
        paint(img, body, vgradient((n, n), plate_stops))
        if look == "over":
            paint(img, body.minus(body.erode(1)), (255, 190, 160), 0.45)
            paint(img, body.minus(body.erode(1)).intersect(Sketch(box).rect(0, 14, n, n)),
                  (60, 0, 0), 0.8)
        else:
            paint(img, body.minus(body.erode(1)), (30, 0, 0), 0.9)
            paint(img, body.minus(Sketch(box).rect(0, 5, n, n)), (0, 0, 0), 0.35)
    glyph = Sketch(box)
    GLYPHS[name](glyph, st["shift"])
    shadow = Sketch(box)
    GLYPHS[name](shadow, st["shift"] + 1)
    paint(img, shadow, (40, 0, 0), 0.6)
    paint(img, glyph, (255, 255, 255) if (name == "close" and look == "over") else st["glyph"])
    return img
