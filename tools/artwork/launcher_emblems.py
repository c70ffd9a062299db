"""The launcher's left column, painted on its background: the crest in its raised medallion, the
game's name, and the moon between two swords; and the dividers that also mark the rest."""

import math
import random

from PIL import Image, ImageChops, ImageDraw

from .fonts import SERIF, SERIF_BOLD
from .gradients import hgradient, lerp, radial, vgradient
from .launcher_layout import CREST
from .motifs import draw_emblem, draw_sword, star_points
from .palette import GOLD, GOLD_DIM, GOLD_LIGHT, GOLD_STOPS, IVORY, LINE_DARK
from .scale import dev, dev_box, dev_size, dot
from .sketch import Sketch, blur_glow, glow, paint


def draw_crest(img):
    cx, cy, r = CREST
    box = (cx - r, cy - r, cx + r + 1, cy + r + 1)
    size = (box[2] - box[0], box[3] - box[1])
    glow(img, cx, cy, r + 10, r + 10, (90, 50, 16), 0.5, 1.5)
    ring = Sketch(box).ring(cx, cy, r - 11, r - 17)
    paint(img, Sketch(box).ellipse(cx, cy, r - 10), LINE_DARK)
    paint(img, ring, vgradient(size, GOLD_STOPS))
    paint(img, Sketch(box).ring(cx, cy, r - 14.2, r - 15), (90, 56, 22), 0.9)
    disc = Sketch(box).ellipse(cx, cy, r - 18)
    paint(img, disc, radial(size, [(0, (62, 34, 18)), (0.5, (30, 17, 9)), (1, (12, 7, 4))]))
    # Small studs around the ring.
    for i in range(12):
        a = math.radians(i * 30 + 15)
        sx, sy = cx + (r - 14) * math.cos(a), cy + (r - 14) * math.sin(a)
        paint(img, Sketch(box).polygon(star_points(sx, sy, 3.2, 1.6, 4, 0)), GOLD_LIGHT)
    glow(img, cx, cy, r - 20, r - 20, (150, 70, 30), 0.45, 1.6)
    draw_emblem(img, cx, cy + 1, 2 * (r - 22) / 1.06, sword=True)


def draw_logo_block(img):
    cx = CREST[0]
    box = (22, 150, 360, 262)
    size = (box[2] - box[0], box[3] - box[1])
    base_y = 208
    word = Sketch(box).text((cx, base_y), "TESSARIN", SERIF_BOLD, 50, spacing=3.0, anchor="ms")
    blur_glow(img, word, (150, 86, 26), 9, 1.1)
    paint(img, word.dilate(2.2), (10, 5, 2))
    paint(img, word, vgradient(size, [(0.0, (255, 248, 214)), (0.32, (255, 214, 128)),
                                      (0.47, (176, 120, 48)), (0.55, (236, 190, 104)),
                                      (0.75, (150, 96, 36)), (1.0, (120, 70, 24))]))
    top_half = Sketch(box).rect(box[0], box[1], box[2], base_y - 24)
    paint(img, word.intersect(top_half), (255, 250, 228), 0.35)

    tag = Sketch(box).text((cx, 236), "REALM  OF  THE  SILVER  MOON", SERIF, 11.5,
                           spacing=1.6, anchor="ms")
    paint(img, tag, (196, 160, 104))
    divider(img, cx, 250, 130)


def divider(img, cx, y, half):
    box = (int(cx - half - 4), int(y - 8), int(cx + half + 5), int(y + 9))
    size = (box[2] - box[0], box[3] - box[1])
    line = Sketch(box).polygon([(cx - half, y), (cx - 12, y - 1.0), (cx + 12, y - 1.0),
                                (cx + half, y), (cx + 12, y + 1.0), (cx - 12, y + 1.0)])
    paint(img, line, hgradient(size, [(0, (30, 20, 10)), (0.5, GOLD), (1, (30, 20, 10))]))
    paint(img, Sketch(box).polygon(star_points(cx, y, 6.5, 3.2, 4, 0)), GOLD_LIGHT)
    paint(img, Sketch(box).polygon(star_points(cx, y, 2.4, 1.2, 4, 0)), (90, 30, 20))
    for side in (-1, 1):
        paint(img, Sketch(box).polygon(star_points(cx + side * 18, y, 2.6, 1.3, 4, 0)), GOLD)


def draw_medallion(img):
    cx, cy, r = 190, 398, 94
    for angle in (-36, 36):
        draw_sword(img, cx, cy, 336, 13, angle)
    box = (cx - r - 12, cy - r - 12, cx + r + 13, cy + r + 13)
    size = (box[2] - box[0], box[3] - box[1])
    paint(img, Sketch(box).ellipse(cx, cy, r + 4), LINE_DARK)
    paint(img, Sketch(box).ring(cx, cy, r + 2, r - 6), vgradient(size, GOLD_STOPS))
    paint(img, Sketch(box).ring(cx, cy, r - 2.2, r - 3), (80, 50, 20), 0.9)
    sky = Sketch(box).ellipse(cx, cy, r - 6)
    paint(img, sky, radial(size, [(0, (44, 30, 36)), (0.55, (24, 16, 18)), (1, (9, 6, 6))]))
    # Graduation ticks like an astrolabe.
    ticks = Sketch(box)
    for i in range(48):
        a = math.radians(i * 7.5)
        r0 = r - 10 if i % 4 else r - 15
        ticks.line([(cx + r0 * math.cos(a), cy + r0 * math.sin(a)),
                    (cx + (r - 7) * math.cos(a), cy + (r - 7) * math.sin(a))], 0.9 if i % 4 else 1.4)
    paint(img, ticks, GOLD_DIM, 0.9)
    paint(img, Sketch(box).ring(cx, cy, r - 17, r - 18), GOLD_DIM, 0.6)
    for i in range(4):
        a = math.radians(i * 90 - 90)
        sx, sy = cx + (r + 1) * math.cos(a), cy + (r + 1) * math.sin(a)
        paint(img, Sketch(box).polygon(star_points(sx, sy, 9, 4, 4, 0)), LINE_DARK)
        paint(img, Sketch(box).polygon(star_points(sx, sy, 7, 3, 4, 0)), GOLD_LIGHT)

    # The moon and its stars.
    rng = random.Random(398)
    stars = Image.new("RGB", dev_size(size), (0, 0, 0))
    sd = ImageDraw.Draw(stars)
    for _ in range(90):
        a, d = rng.uniform(0, 2 * math.pi), (r - 22) * math.sqrt(rng.random())
        x, y = cx + d * math.cos(a) - box[0], cy + d * math.sin(a) - box[1]
        v = rng.random() ** 2.5
        dot(sd, x, y, lerp((50, 40, 40), (255, 240, 210), v))
    sky_inner = Sketch(box).ellipse(cx, cy, r - 20).mask()
    region = img.crop(dev_box(box))
    region = Image.composite(ImageChops.screen(region, stars), region, sky_inner)
    img.paste(region, (dev(box[0]), dev(box[1])))
    mx, my = cx - 10, cy + 2
    glow(img, mx, my, 70, 70, (150, 110, 60), 0.55, 2.0)
    moon = Sketch(box).ellipse(mx, my, 46)
    moon.ellipse(mx + 22, my - 14, 41, value=0)
    paint(img, moon, radial(size, [(0, IVORY), (0.6, (244, 214, 150)), (1, (200, 150, 80))]))
    for sx, sy, s in ((cx + 30, cy - 22, 9), (cx + 44, cy + 16, 5.5), (cx + 14, cy + 36, 4),
                      (cx - 40, cy - 50, 4.5), (cx + 52, cy - 48, 3.5)):
        glow(img, sx, sy, s * 2.2, s * 2.2, (140, 110, 70), 0.6, 2.0)
        paint(img, Sketch(box).polygon(star_points(sx, sy, s, s * 0.22)), IVORY)
