#!/usr/bin/env python3
"""Draws every bitmap Tessarin ships with.

    /usr/bin/python3 tools/make_art.py

The art lives in code rather than in an image editor so it can be tuned with a
diff and rebuilt in one go.  Output is deterministic (fixed random seeds, no
timestamps), so regenerated files only change when the drawing changed.

Shapes are drawn as hard masks at SS times the target resolution and then box
filtered down, which gives smooth edges without pulling in a vector library.
The launcher background is the one exception: its outline becomes the window
shape, so it is cut with a hard threshold and stored as a palette PNG whose
entries are either fully opaque or fully transparent.
"""

import math
import os
import random
import sys

from PIL import Image, ImageChops, ImageDraw, ImageFilter, ImageFont

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = os.path.join(ROOT, "assets")
# Pictures that are installed with the program rather than compiled into it.
DATA = os.path.join(ROOT, "data")

SS = 4  # supersampling factor for anti-aliased shapes

# ---------------------------------------------------------------------------
# Colours

INK = (14, 9, 5)
EDGE = (40, 23, 10)
LINE_DARK = (22, 13, 6)
GOLD_LIGHT = (255, 233, 168)
GOLD = (222, 178, 96)
GOLD_DIM = (150, 112, 58)
BRONZE = (120, 76, 32)
IVORY = (255, 243, 206)

GOLD_STOPS = [
    (0.00, (255, 236, 172)),
    (0.22, (226, 180, 96)),
    (0.48, (148, 98, 40)),
    (0.70, (234, 194, 112)),
    (1.00, (112, 70, 26)),
]
BRIGHT_GOLD_STOPS = [
    (0.00, (255, 250, 214)),
    (0.30, (255, 216, 128)),
    (0.55, (196, 140, 60)),
    (0.75, (250, 214, 134)),
    (1.00, (150, 98, 40)),
]
DARK_GOLD_STOPS = [
    (0.00, (190, 150, 84)),
    (0.30, (150, 108, 48)),
    (0.60, (96, 62, 24)),
    (1.00, (70, 44, 16)),
]
STEEL_LIGHT = [(0.0, (240, 230, 208)), (1.0, (172, 156, 132))]
STEEL_DARK = [(0.0, (150, 136, 114)), (1.0, (86, 74, 58))]

# ---------------------------------------------------------------------------
# Fonts

FONT_DIRS = [
    "/usr/share/fonts/opentype/urw-base35",
    "/usr/share/fonts/truetype/dejavu",
    "/usr/share/fonts/truetype/liberation",
]
SERIF_BOLD = ["P052-Bold.otf", "C059-Bold.otf", "DejaVuSerif-Bold.ttf"]
SERIF = ["P052-Roman.otf", "C059-Roman.otf", "DejaVuSerif.ttf"]
SANS_BOLD = ["DejaVuSans-Bold.ttf", "LiberationSans-Bold.ttf"]

_font_cache = {}


def font(names, size):
    key = (tuple(names), size)
    if key not in _font_cache:
        for name in names:
            for folder in FONT_DIRS:
                path = os.path.join(folder, name)
                if os.path.exists(path):
                    _font_cache[key] = ImageFont.truetype(path, size)
                    break
            if key in _font_cache:
                break
        else:
            sys.exit("make_art: none of the fonts %s is installed" % ", ".join(names))
    return _font_cache[key]


def spaced_width(text, fnt, spacing):
    return sum(fnt.getlength(ch) for ch in text) + spacing * (len(text) - 1)


# ---------------------------------------------------------------------------
# Colour ramps and gradients


def lerp(a, b, t):
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(3))


def ramp(stops):
    table = []
    for i in range(256):
        t = i / 255.0
        colour = stops[-1][1]
        for (t0, c0), (t1, c1) in zip(stops, stops[1:]):
            if t <= t1:
                f = 0.0 if t1 == t0 else (t - t0) / (t1 - t0)
                colour = lerp(c0, c1, min(1.0, max(0.0, f)))
                break
        table.append(colour)
    return table


def colourise(grey, stops):
    table = ramp(stops)
    return Image.merge("RGB", [grey.point([c[k] for c in table]) for k in range(3)])


def vgradient(size, stops):
    w, h = size
    column = Image.new("L", (1, h))
    column.putdata([int(round(255 * y / max(1, h - 1))) for y in range(h)])
    return colourise(column.resize((w, h), Image.NEAREST), stops)


def hgradient(size, stops):
    w, h = size
    row = Image.new("L", (w, 1))
    row.putdata([int(round(255 * x / max(1, w - 1))) for x in range(w)])
    return colourise(row.resize((w, h), Image.NEAREST), stops)


def ellipse_distance(size):
    """0 in the centre, 255 on the inscribed ellipse and beyond."""
    # Pillow's radial gradient reaches 255 in the corners, not on the edges.
    grey = Image.radial_gradient("L").point(lambda v: min(255, int(v * 255 / 181.0)))
    return grey.resize(size, Image.BILINEAR)


def radial(size, stops):
    """Elliptic gradient: stop 0 in the centre, stop 1 on the inscribed ellipse."""
    return colourise(ellipse_distance(size), stops)


def darken(img, factor):
    return img.point(lambda v: int(v * factor))


# ---------------------------------------------------------------------------
# Supersampled masks


class Sketch:
    """A binary drawing surface covering `box` at `ss` times the resolution."""

    def __init__(self, box, ss=SS):
        x0, y0, x1, y1 = box
        self.ox, self.oy = x0, y0
        self.w, self.h = x1 - x0, y1 - y0
        self.ss = ss
        self.im = Image.new("L", (self.w * ss, self.h * ss), 0)
        self.draw = ImageDraw.Draw(self.im)

    @property
    def box(self):
        return (self.ox, self.oy, self.ox + self.w, self.oy + self.h)

    def copy(self):
        other = Sketch(self.box, self.ss)
        other.im = self.im.copy()
        other.draw = ImageDraw.Draw(other.im)
        return other

    def _p(self, pts):
        s = self.ss
        return [((x - self.ox) * s, (y - self.oy) * s) for x, y in pts]

    def polygon(self, pts, value=255):
        self.draw.polygon(self._p(pts), fill=value)
        return self

    def ellipse(self, cx, cy, rx, ry=None, value=255):
        ry = rx if ry is None else ry
        s = self.ss
        x0, y0 = (cx - rx - self.ox) * s, (cy - ry - self.oy) * s
        x1, y1 = (cx + rx - self.ox) * s, (cy + ry - self.oy) * s
        self.draw.ellipse([x0, y0, x1 - 1, y1 - 1], fill=value)
        return self

    def ring(self, cx, cy, r_out, r_in):
        self.ellipse(cx, cy, r_out)
        self.ellipse(cx, cy, r_in, value=0)
        return self

    def rect(self, x0, y0, x1, y1, value=255):
        """Covers the continuous area [x0, x1) x [y0, y1)."""
        s = self.ss
        self.draw.rectangle(
            [(x0 - self.ox) * s, (y0 - self.oy) * s,
             (x1 - self.ox) * s - 1, (y1 - self.oy) * s - 1], fill=value)
        return self

    def frame(self, x0, y0, x1, y1, width):
        self.rect(x0, y0, x1, y1)
        self.rect(x0 + width, y0 + width, x1 - width, y1 - width, value=0)
        return self

    def line(self, pts, width, value=255):
        self.draw.line(self._p(pts), fill=value,
                       width=max(1, int(round(width * self.ss))), joint="curve")
        return self

    def arc(self, cx, cy, r, start, end, width, value=255):
        s = self.ss
        bb = [(cx - r - self.ox) * s, (cy - r - self.oy) * s,
              (cx + r - self.ox) * s, (cy + r - self.oy) * s]
        self.draw.arc(bb, start, end, fill=value, width=max(1, int(round(width * s))))
        return self

    def text(self, xy, text, names, size, spacing=0.0, anchor="ls", value=255):
        """Letter-spaced text; xy is the anchor point of the whole string."""
        fnt = font(names, int(round(size * self.ss)))
        total = spaced_width(text, fnt, spacing * self.ss) / self.ss
        x, y = xy
        if anchor[0] == "m":
            x -= total / 2
        elif anchor[0] == "r":
            x -= total
        for ch in text:
            px, py = self._p([(x, y)])[0]
            self.draw.text((px, py), ch, font=fnt, fill=value, anchor="l" + anchor[1])
            x += fnt.getlength(ch) / self.ss + spacing
        return self

    def erode(self, px):
        return self._morph(px, ImageFilter.MinFilter(3), 255)

    def dilate(self, px):
        return self._morph(px, ImageFilter.MaxFilter(3), 1)

    def _morph(self, px, square, threshold):
        # Alternating square and cross steps approximate an octagonal pen, so
        # diagonal edges end up about as thick as straight ones.
        out = self.copy()
        cross = ImageFilter.Kernel((3, 3), [0, 1, 0, 1, 1, 1, 0, 1, 0], scale=5)
        lut = [255 if v >= threshold else 0 for v in range(256)]
        for i in range(int(round(px * self.ss))):
            if i % 2 == 0:
                out.im = out.im.filter(square)
            else:
                out.im = out.im.filter(cross).point(lut)
        out.draw = ImageDraw.Draw(out.im)
        return out

    def minus(self, other):
        out = self.copy()
        out.im = ImageChops.subtract(self.im, other.im)
        out.draw = ImageDraw.Draw(out.im)
        return out

    def union(self, other):
        out = self.copy()
        out.im = ImageChops.lighter(self.im, other.im)
        out.draw = ImageDraw.Draw(out.im)
        return out

    def intersect(self, other):
        out = self.copy()
        out.im = ImageChops.darker(self.im, other.im)
        out.draw = ImageDraw.Draw(out.im)
        return out

    def mask(self):
        return self.im.reduce(self.ss) if self.ss > 1 else self.im.copy()


def _fill_image(fill, box, size, canvas_size):
    w, h = size
    if isinstance(fill, tuple):
        return Image.new("RGB", (w, h), fill[:3])
    if fill.size == (w, h):
        return fill
    if fill.size == canvas_size:
        return fill.crop(box)
    return fill.resize((w, h), Image.BILINEAR)


def paint(img, sk, fill, opacity=1.0, mask=None):
    """Fills the sketch's shape on `img` with a colour or an image."""
    m = sk.mask() if mask is None else mask
    if opacity < 1.0:
        m = m.point(lambda v: int(v * opacity + 0.5))
    src = _fill_image(fill, sk.box, (sk.w, sk.h), img.size)
    if img.mode == "RGBA":
        layer = src.convert("RGBA")
        layer.putalpha(m)
        img.alpha_composite(layer, (sk.ox, sk.oy)) if sk.ox >= 0 and sk.oy >= 0 else \
            _alpha_composite_clipped(img, layer, sk.ox, sk.oy)
    else:
        img.paste(src, (sk.ox, sk.oy), m)


def _alpha_composite_clipped(img, layer, ox, oy):
    full = Image.new("RGBA", img.size, (0, 0, 0, 0))
    full.paste(layer, (ox, oy))
    img.alpha_composite(full)


def glow(img, cx, cy, rx, ry, colour, strength=1.0, falloff=2.0):
    """Adds light (screen blend) in an elliptic spot."""
    box = (int(cx - rx), int(cy - ry), int(cx + rx), int(cy + ry))
    size = (box[2] - box[0], box[3] - box[1])
    alpha = ellipse_distance(size).point(lambda v: int(255 * strength * max(0.0, 1.0 - v / 255.0) ** falloff))
    layer = Image.new("RGB", size, (0, 0, 0))
    layer.paste(colour, (0, 0) + size, alpha)
    rgb = img.convert("RGB") if img.mode != "RGB" else img
    region = ImageChops.screen(rgb.crop(box), layer)
    if img.mode == "RGB":
        img.paste(region, box[:2])
    else:
        a = img.getchannel("A")
        img.paste(region.convert("RGBA"), box[:2])
        img.putalpha(a)


def blur_glow(img, sk, colour, radius, strength=1.0):
    """Soft halo around a shape, screen blended."""
    pad = int(radius * 3) + 2
    x0, y0, x1, y1 = sk.box
    m = Image.new("L", (sk.w + 2 * pad, sk.h + 2 * pad), 0)
    m.paste(sk.mask(), (pad, pad))
    m = m.filter(ImageFilter.GaussianBlur(radius))
    if strength != 1.0:
        m = m.point(lambda v: min(255, int(v * strength)))
    layer = Image.new("RGB", m.size, (0, 0, 0))
    layer.paste(colour, (0, 0) + m.size, m)
    box = (x0 - pad, y0 - pad, x1 + pad, y1 + pad)
    region = ImageChops.screen(img.crop(box).convert("RGB"), layer)
    if img.mode == "RGBA":
        a = img.crop(box).getchannel("A")
        region = region.convert("RGBA")
        region.putalpha(a)
    img.paste(region, box[:2])


# ---------------------------------------------------------------------------
# Motifs shared by several pictures


def star_points(cx, cy, r_long, r_short, points=4, rotation=-90.0):
    pts = []
    for i in range(points * 2):
        r = r_long if i % 2 == 0 else r_short
        a = math.radians(rotation + i * 180.0 / points)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def shield_outline(cx, cy, h, steps=24):
    """Heater shield, `h` is the height of the emblem it belongs to."""
    top, side, tip = cy - 0.29 * h, 0.30 * h, cy + 0.44 * h
    shoulder = cy + 0.02 * h
    # The top edge dips a little towards the middle, like a real heater shield.
    right = [(cx, top + 0.035 * h), (cx + 0.12 * h, top + 0.02 * h),
             (cx + side - 0.03 * h, top), (cx + side, top + 0.015 * h), (cx + side, shoulder)]
    # Quadratic curve from the shoulder down to the tip.
    p0, c, p1 = (cx + side, shoulder), (cx + side, cy + 0.30 * h), (cx, tip)
    for i in range(1, steps + 1):
        t = i / steps
        x = (1 - t) ** 2 * p0[0] + 2 * (1 - t) * t * c[0] + t * t * p1[0]
        y = (1 - t) ** 2 * p0[1] + 2 * (1 - t) * t * c[1] + t * t * p1[1]
        right.append((x, y))
    left = [(2 * cx - x, y) for x, y in reversed(right[1:-1])]
    return right + left


def sword_parts(cx, cy, length, width, angle=0.0):
    """Polygons of a sword centred on (cx, cy), hilt up when angle is 0."""
    a = math.radians(angle)
    ca, sa = math.cos(a), math.sin(a)

    def tr(pts):
        return [(cx + x * ca - y * sa, cy + x * sa + y * ca) for x, y in pts]

    half = length / 2.0
    w = width / 2.0
    pommel_r = width * 0.62
    top = -half
    grip0 = top + 2 * pommel_r - 1
    guard0 = grip0 + length * 0.13
    guard1 = guard0 + width * 0.55
    tip_start = half - length * 0.13
    parts = {
        "pommel": (tr([(0, top + pommel_r)])[0], pommel_r),
        "grip": tr([(-w * 0.42, grip0), (w * 0.42, grip0), (w * 0.42, guard0), (-w * 0.42, guard0)]),
        # Quillons sweep towards the blade and end in small knobs.
        "guard": tr([(-w * 0.9, guard0 - width * 0.22), (w * 0.9, guard0 - width * 0.22),
                     (w * 2.6, guard0 - width * 0.05), (w * 4.3, guard0 + width * 0.3),
                     (w * 4.1, guard1 + width * 0.2), (w * 2.5, guard1 - width * 0.02),
                     (w * 0.9, guard1 + width * 0.2), (-w * 0.9, guard1 + width * 0.2),
                     (-w * 2.5, guard1 - width * 0.02), (-w * 4.1, guard1 + width * 0.2),
                     (-w * 4.3, guard0 + width * 0.3), (-w * 2.6, guard0 - width * 0.05)]),
        "knobs": [(p, width * 0.3) for p in tr([(-w * 4.35, guard1 + width * 0.1),
                                                 (w * 4.35, guard1 + width * 0.1)])],
        "blade_l": tr([(-w, guard1), (0, guard1), (0, half), (-w, tip_start)]),
        "blade_r": tr([(0, guard1), (w, guard1), (w, tip_start), (0, half)]),
        "fuller": tr([(0, guard1 + width * 0.4), (0, tip_start - length * 0.1)]),
        "gem": (tr([(0, guard0 + width * 0.2)])[0], width * 0.34),
    }
    return parts


def draw_sword(img, cx, cy, length, width, angle=0.0, ss=SS):
    parts = sword_parts(cx, cy, length, width, angle)
    pad = width * 3
    xs, ys = [], []
    for key in ("grip", "guard", "blade_l", "blade_r"):
        xs += [p[0] for p in parts[key]]
        ys += [p[1] for p in parts[key]]
    (px, py), pr = parts["pommel"]
    xs += [px - pr, px + pr]
    ys += [py - pr, py + pr]
    box = (int(min(xs) - pad), int(min(ys) - pad), int(max(xs) + pad) + 1, int(max(ys) + pad) + 1)

    def sk():
        return Sketch(box, ss)

    silhouette = sk()
    for key in ("grip", "guard", "blade_l", "blade_r"):
        silhouette.polygon(parts[key])
    silhouette.ellipse(px, py, pr)
    for (kx, ky), kr in parts["knobs"]:
        silhouette.ellipse(kx, ky, kr)
    paint(img, silhouette.dilate(max(1.0, width * 0.12)), LINE_DARK)

    size = (box[2] - box[0], box[3] - box[1])
    paint(img, sk().polygon(parts["blade_l"]), vgradient(size, STEEL_LIGHT))
    paint(img, sk().polygon(parts["blade_r"]), vgradient(size, STEEL_DARK))
    paint(img, sk().line(parts["fuller"], max(0.6, width * 0.16)), (96, 90, 82), 0.8)
    paint(img, sk().polygon(parts["grip"]), (70, 38, 20))
    gold = vgradient(size, GOLD_STOPS)
    guard = sk().polygon(parts["guard"])
    for (kx, ky), kr in parts["knobs"]:
        guard.ellipse(kx, ky, kr)
    paint(img, guard, gold)
    paint(img, sk().ellipse(px, py, pr), gold)
    (gx, gy), gr = parts["gem"]
    paint(img, sk().ellipse(gx, gy, gr), (160, 30, 24))


def draw_emblem(img, cx, cy, h, sword=True, ss=SS):
    """The Tessarin crest: a heater shield with a crescent moon, a sword behind."""
    if sword:
        draw_sword(img, cx, cy + 0.02 * h, 1.06 * h, 0.075 * h, ss=ss)
    box = (int(cx - 0.42 * h), int(cy - 0.40 * h), int(cx + 0.42 * h) + 2, int(cy + 0.52 * h) + 2)
    size = (box[2] - box[0], box[3] - box[1])
    outline = shield_outline(cx, cy, h)
    shield = Sketch(box, ss).polygon(outline)
    paint(img, shield.dilate(max(0.8, 0.02 * h)), LINE_DARK)
    paint(img, shield, vgradient(size, GOLD_STOPS))
    rim = max(1.0, 0.045 * h)
    field = shield.erode(rim)
    paint(img, field, vgradient(size, [(0, (110, 26, 20)), (0.55, (64, 12, 10)), (1, (34, 6, 6))]))
    paint(img, field.minus(field.erode(max(0.5, 0.012 * h))), (20, 6, 4), 0.9)
    # A soft sheen on the upper half of the field.
    sheen = Sketch(box, ss).ellipse(cx - 0.05 * h, cy - 0.16 * h, 0.28 * h, 0.16 * h)
    paint(img, sheen.intersect(field), (255, 160, 120), 0.10)
    # Crescent moon.
    mx, my = cx - 0.035 * h, cy + 0.035 * h
    moon = Sketch(box, ss).ellipse(mx, my, 0.17 * h)
    moon.ellipse(mx + 0.075 * h, my - 0.045 * h, 0.15 * h, value=0)
    paint(img, moon, vgradient(size, [(0, IVORY), (0.5, (246, 214, 140)), (1, (198, 150, 72))]))
    star = Sketch(box, ss).polygon(star_points(cx + 0.095 * h, cy, 0.075 * h, 0.022 * h))
    paint(img, star, IVORY)


# ---------------------------------------------------------------------------
# Launcher

LW, LH = 1115, 691
BROWSER = (370, 195, 1045, 555)  # continuous box: x 370..1044, y 195..554
CLOSE = (1050, 60)
LINKS = [("website", "WEBSITE", (448, 119)), ("recharge", "RECHARGE", (594, 119)),
         ("service", "SUPPORT", (741, 119)), ("forum", "FORUM", (888, 120))]
ADDRESS = (120, 584, 486, 605)
GO = (492, 582, 585, 607)
STATUS = (971, 582, 1035, 595)

PANEL = (10, 48, 1106, 646)
BEVEL = 30
CREST = (190, 78, 72)  # centre and radius of the raised medallion


def bevelled(x0, y0, x1, y1, c):
    return [(x0 + c, y0), (x1 - c, y0), (x1, y0 + c), (x1, y1 - c),
            (x1 - c, y1), (x0 + c, y1), (x0, y1 - c), (x0, y0 + c)]


def launcher_outline(sk):
    x0, y0, x1, y1 = PANEL
    c, d = BEVEL, 8
    # Shallow waists on both sides keep the long edges from looking like a plain box.
    sk.polygon([(x0 + c, y0), (x1 - c, y0), (x1, y0 + c),
                (x1, 210), (x1 - d, 210 + d), (x1 - d, 540 - d), (x1, 540),
                (x1, y1 - c), (x1 - c, y1), (x0 + c, y1), (x0, y1 - c),
                (x0, 520), (x0 + d, 520 - d), (x0 + d, 280 + d), (x0, 280),
                (x0, y0 + c)])
    cx, cy, r = CREST
    sk.ellipse(cx, cy, r)
    sk.polygon([(cx - 104, y0 + 1), (cx - 82, y0 - 16), (cx + 82, y0 - 16), (cx + 104, y0 + 1)])
    # Pendant banner below the left column that carries the version.
    sk.polygon(bevelled(cx - 92, y1 - 20, cx + 92, 685, 12))
    return sk


def rim(img, shape, size):
    """Bevelled gold rim following any outline, built from successive insets."""
    e1 = shape.erode(1)
    e2 = e1.erode(1.5)
    e3 = e2.erode(1.5)
    e4 = e3.erode(1)
    metal = vgradient(size, GOLD_STOPS)
    paint(img, e1, metal)
    paint(img, e2, darken(metal, 0.62))
    paint(img, e3, LINE_DARK)
    return e4


def launcher_background():
    size = (LW, LH)
    rng = random.Random(1115)

    shape = launcher_outline(Sketch((0, 0, LW, LH)))
    cover = shape.mask()
    hard = cover.point(lambda v: 255 if v >= 128 else 0)

    img = Image.new("RGB", size, EDGE)

    # Panel surface: warm vertical gradient, soft mottling and a vignette.
    base = vgradient(size, [(0, (32, 21, 12)), (0.35, (19, 12, 7)), (1, (12, 8, 4))])
    noise = Image.new("L", (LW // 12 + 2, LH // 12 + 2))
    noise.putdata([rng.randint(0, 255) for _ in range(noise.size[0] * noise.size[1])])
    noise = noise.resize(size, Image.BICUBIC).filter(ImageFilter.GaussianBlur(6))
    up = noise.point(lambda v: max(0, v - 128) // 16)
    down = noise.point(lambda v: max(0, 128 - v) // 16)
    base = ImageChops.subtract(ImageChops.add(base, Image.merge("RGB", [up] * 3)),
                               Image.merge("RGB", [down] * 3))
    vignette = Image.radial_gradient("L").resize((int(LW * 1.25), int(LH * 1.4)), Image.BILINEAR)
    vignette = vignette.crop(((vignette.width - LW) // 2, (vignette.height - LH) // 2,
                              (vignette.width - LW) // 2 + LW, (vignette.height - LH) // 2 + LH))
    vignette = vignette.point(lambda v: 255 - int(0.45 * v))
    base = ImageChops.multiply(base, Image.merge("RGB", [vignette] * 3))
    glow(base, 190, 170, 300, 260, (96, 56, 20), 0.9, 1.8)
    glow(base, 707, 375, 520, 330, (52, 30, 12), 0.8, 1.5)

    inner = rim(img, shape, size)
    img.paste(base, (0, 0), inner.mask())

    # Fine inner trim a few pixels inside the rim.
    t0 = inner.erode(4)
    paint(img, t0.minus(t0.erode(1)), GOLD_DIM, 0.55)

    # Star dust, kept off the areas where plates and controls go.
    keep_out = [(360, 100, 1060, 565), (100, 566, 600, 620), (1040, 50, 1095, 105),
                (30, 140, 350, 250)]
    field = t0.erode(3).mask()
    dust = Image.new("RGB", size, (0, 0, 0))
    dd = ImageDraw.Draw(dust)
    for i in range(520):
        x, y = rng.uniform(14, LW - 14), rng.uniform(10, LH - 10)
        left_bias = rng.random()
        if x > 360 and left_bias < 0.55:
            x = rng.uniform(20, 355)
        if any(a <= x <= c and b <= y <= d for a, b, c, d in keep_out):
            continue
        if field.getpixel((int(x), int(y))) < 255:
            continue
        v = rng.random() ** 2.2
        col = lerp((40, 26, 12), (255, 226, 160), v)
        if v > 0.75:
            dd.point([(x, y)], fill=col)
            for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
                dd.point([(x + dx, y + dy)], fill=lerp((0, 0, 0), col, 0.45))
        else:
            dd.point([(x, y)], fill=col)
    img = ImageChops.screen(img, dust)
    sparkle_spots = [(58, 262), (322, 286), (70, 548), (300, 548), (44, 120), (336, 132),
                     (232, 64), (1080, 300), (1078, 470), (44, 420), (345, 420)]
    for sx, sy in sparkle_spots:
        r = rng.uniform(4.0, 7.0)
        glow(img, sx, sy, r * 2.4, r * 2.4, (120, 84, 36), 0.6, 2.0)
        paint(img, Sketch((int(sx - r - 2), int(sy - r - 2), int(sx + r + 3), int(sy + r + 3)))
              .polygon(star_points(sx, sy, r, r * 0.18)), (255, 236, 186), 0.85)

    draw_crest(img)
    draw_logo_block(img)
    draw_medallion(img)
    draw_link_plaque(img)
    draw_browser_frame(img)
    draw_close_socket(img)
    draw_bottom_band(img)
    draw_corner_ornaments(img)

    return img, hard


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
    stars = Image.new("RGB", size, (0, 0, 0))
    sd = ImageDraw.Draw(stars)
    for _ in range(90):
        a, d = rng.uniform(0, 2 * math.pi), (r - 22) * math.sqrt(rng.random())
        x, y = cx + d * math.cos(a) - box[0], cy + d * math.sin(a) - box[1]
        v = rng.random() ** 2.5
        sd.point([(x, y)], fill=lerp((50, 40, 40), (255, 240, 210), v))
    sky_inner = Sketch(box).ellipse(cx, cy, r - 20).mask()
    region = img.crop(box)
    region = Image.composite(ImageChops.screen(region, stars), region, sky_inner)
    img.paste(region, box[:2])
    mx, my = cx - 10, cy + 2
    glow(img, mx, my, 70, 70, (150, 110, 60), 0.55, 2.0)
    moon = Sketch(box).ellipse(mx, my, 46)
    moon.ellipse(mx + 22, my - 14, 41, value=0)
    paint(img, moon, radial(size, [(0, IVORY), (0.6, (244, 214, 150)), (1, (200, 150, 80))]))
    for sx, sy, s in ((cx + 30, cy - 22, 9), (cx + 44, cy + 16, 5.5), (cx + 14, cy + 36, 4),
                      (cx - 40, cy - 50, 4.5), (cx + 52, cy - 48, 3.5)):
        glow(img, sx, sy, s * 2.2, s * 2.2, (140, 110, 70), 0.6, 2.0)
        paint(img, Sketch(box).polygon(star_points(sx, sy, s, s * 0.22)), IVORY)


def plate(img, outline, fill, rim_stops=GOLD_STOPS, width=2.0):
    """A plate with a metal rim, used for the recessed panels."""
    xs, ys = [p[0] for p in outline], [p[1] for p in outline]
    box = (int(min(xs)) - 3, int(min(ys)) - 3, int(max(xs)) + 4, int(max(ys)) + 4)
    size = (box[2] - box[0], box[3] - box[1])
    outer = Sketch(box).polygon(outline)
    paint(img, outer.dilate(1.2), LINE_DARK)
    paint(img, outer, vgradient(size, rim_stops))
    inside = outer.erode(width)
    paint(img, inside, LINE_DARK)
    inside = inside.erode(1)
    paint(img, inside, fill)
    return inside


def draw_link_plaque(img):
    x0, y0, x1, y1 = 436, 109, 1030, 194
    size = (x1 - x0 + 5, y1 - y0 + 5)
    # Only the top corners are cut: the plaque sits on the web view frame like a tab.
    outline = [(x0 + 12, y0), (x1 - 12, y0), (x1, y0 + 12), (x1, y1), (x0, y1), (x0, y0 + 12)]
    inside = plate(img, outline, vgradient(size, [(0, (8, 5, 3)), (0.25, (17, 11, 6)),
                                                  (1, (24, 15, 8))]))
    paint(img, inside.minus(inside.erode(3)), (4, 2, 1), 0.5)
    # Diamonds between the buttons.
    for x in (585.5, 732, 879):
        box = (int(x) - 8, 140, int(x) + 9, 159)
        paint(img, Sketch(box).polygon(star_points(x, 149.5, 7, 3.2, 4, 0)), LINE_DARK)
        paint(img, Sketch(box).polygon(star_points(x, 149.5, 5.5, 2.4, 4, 0)), GOLD)
    # Finials where the plaque meets the rim above it.
    for x in (x0 + 40, x1 - 40):
        box = (x - 10, y0 - 10, x + 11, y0 + 6)
        paint(img, Sketch(box).polygon(star_points(x, y0 - 1, 8, 3, 4, 0)), LINE_DARK)
        paint(img, Sketch(box).polygon(star_points(x, y0 - 1, 6, 2.2, 4, 0)), GOLD_LIGHT)


def draw_browser_frame(img):
    x0, y0, x1, y1 = BROWSER
    box = (x0 - 30, y0 - 30, x1 + 30, y1 + 30)
    size = (box[2] - box[0], box[3] - box[1])
    halo = Sketch(box).frame(x0 - 8, y0 - 8, x1 + 8, y1 + 8, 3)
    blur_glow(img, halo, (110, 70, 24), 7, 0.7)
    paint(img, Sketch(box).rect(x0 - 9, y0 - 9, x1 + 9, y1 + 9), LINE_DARK)
    paint(img, Sketch(box).frame(x0 - 8, y0 - 8, x1 + 8, y1 + 8, 1.5), vgradient(size, GOLD_STOPS))
    paint(img, Sketch(box).rect(x0 - 6.5, y0 - 6.5, x1 + 6.5, y1 + 6.5), (20, 12, 6))
    paint(img, Sketch(box).frame(x0 - 4, y0 - 4, x1 + 4, y1 + 4, 3),
          vgradient(size, BRIGHT_GOLD_STOPS))
    paint(img, Sketch(box).frame(x0 - 1, y0 - 1, x1 + 1, y1 + 1, 1), (12, 7, 3))
    # Corner pieces: a diamond boss with a garnet, and tapered arms along the frame.
    gold = vgradient(size, GOLD_STOPS)
    for sx, sy, px, py in ((x0, y0, -1, -1), (x1, y0, 1, -1), (x0, y1, -1, 1), (x1, y1, 1, 1)):
        kx, ky = sx + px * 7, sy + py * 7
        arms = Sketch(box)
        arm = 44
        arms.polygon([(kx, ky - 2.5), (kx - px * arm, ky - 2.5), (kx - px * (arm + 8), ky),
                      (kx - px * arm, ky + 2.5), (kx, ky + 2.5)])
        arms.polygon([(kx - 2.5, ky), (kx - 2.5, ky - py * arm), (kx, ky - py * (arm + 8)),
                      (kx + 2.5, ky - py * arm), (kx + 2.5, ky)])
        boss = Sketch(box).polygon(star_points(kx, ky, 11, 11, 4, 0))
        paint(img, arms.union(boss).dilate(1.3), LINE_DARK)
        paint(img, arms, gold)
        paint(img, arms.minus(arms.erode(0.8)), (255, 240, 190), 0.35)
        paint(img, boss, gold)
        gem = Sketch(box).polygon(star_points(kx, ky, 6.5, 6.5, 4, 0))
        paint(img, gem.dilate(1), LINE_DARK)
        paint(img, gem, radial(size, [(0, (210, 60, 40)), (1, (90, 12, 8))]))
        paint(img, gem.intersect(Sketch(box).rect(kx - 8, ky - 8, kx + 8, ky - 1)),
              (255, 120, 90), 0.35)
        paint(img, Sketch(box).ellipse(kx - 1.5, ky - 2.5, 1.3), (255, 220, 200), 0.9)
    # Small studs centred on each side.
    for mx, my in (((x0 + x1) / 2, y0 - 6.5), ((x0 + x1) / 2, y1 + 6.5),
                   (x0 - 6.5, (y0 + y1) / 2), (x1 + 6.5, (y0 + y1) / 2)):
        paint(img, Sketch(box).polygon(star_points(mx, my, 9, 4, 4, 0)), LINE_DARK)
        paint(img, Sketch(box).polygon(star_points(mx, my, 7, 3, 4, 0)), GOLD_LIGHT)
    img.paste((0, 0, 0), BROWSER)


def draw_close_socket(img):
    cx, cy = CLOSE[0] + 18, CLOSE[1] + 18
    box = (cx - 30, cy - 30, cx + 31, cy + 31)
    size = (box[2] - box[0], box[3] - box[1])
    paint(img, Sketch(box).ellipse(cx, cy, 24), LINE_DARK)
    paint(img, Sketch(box).ring(cx, cy, 23, 21), vgradient(size, DARK_GOLD_STOPS))
    paint(img, Sketch(box).ellipse(cx, cy, 21), radial(size, [(0, (6, 3, 2)), (1, (26, 16, 8))]))


def draw_bottom_band(img):
    # Recessed slot for the address box and its button.
    x0, y0, x1, y1 = 110, 574, 596, 615
    size = (x1 - x0 + 5, y1 - y0 + 5)
    inside = plate(img, bevelled(x0, y0, x1, y1, 8),
                   vgradient(size, [(0, (5, 3, 2)), (0.3, (12, 8, 4)), (1, (18, 11, 6))]),
                   DARK_GOLD_STOPS, 1.5)
    paint(img, inside.minus(inside.erode(2)), (2, 1, 0), 0.5)
    divider(img, 810, 624, 180)
    divider(img, 733, 80, 250)
    divider(img, 190, 552, 120)
    # Build number on the pendant banner under the left column.
    cx = CREST[0]
    text = Sketch((0, 0, LW, LH), 1).text((cx, 671), "version 1.1.1", SERIF, 12,
                                          spacing=0.6, anchor="ms")
    paint(img, text, (176, 140, 86))


def draw_corner_ornaments(img):
    x0, y0, x1, y1 = PANEL
    # The top right corner belongs to the close button.
    spots = [(x0, y1, 1, -1), (x1, y1, -1, -1), (x0, y0, 1, 1)]
    for cx, cy, px, py in spots:
        ox, oy = cx + px * 14, cy + py * 14
        box = (int(min(ox, ox + px * 90)) - 6, int(min(oy, oy + py * 90)) - 6,
               int(max(ox, ox + px * 90)) + 7, int(max(oy, oy + py * 90)) + 7)
        size = (box[2] - box[0], box[3] - box[1])
        orn = Sketch(box)
        c = BEVEL - 6
        # Double line following the bevelled corner.
        path = [(ox + px * 80, oy), (ox + px * c, oy), (ox, oy + py * c), (ox, oy + py * 80)]
        orn.line(path, 1.6)
        path2 = [(ox + px * 60, oy + py * 6), (ox + px * (c + 3), oy + py * 6),
                 (ox + px * 6, oy + py * (c + 3)), (ox + px * 6, oy + py * 60)]
        orn.line(path2, 1.0)
        # Curls at the ends.
        orn.arc(ox + px * 80, oy + py * 5, 5, 0, 360, 1.3)
        orn.arc(ox + px * 5, oy + py * 80, 5, 0, 360, 1.3)
        orn.polygon(star_points(ox + px * 13, oy + py * 13, 7, 3, 4, 45))
        paint(img, orn.dilate(1), LINE_DARK, 0.8)
        paint(img, orn, vgradient(size, GOLD_STOPS))


# ---------------------------------------------------------------------------
# Launcher controls


def button_base(background, x, y, w, h):
    return background.crop((x, y, x + w, y + h)).convert("RGB")


def caption(img, text, cx, baseline, size, colour_stops, spacing=1.2, shadow=True, ss=1):
    box = (0, 0) + img.size
    sk = Sketch(box, ss).text((cx, baseline), text, SERIF_BOLD, size, spacing=spacing, anchor="ms")
    if shadow:
        sh = Sketch(box, ss).text((cx + 1, baseline + 1), text, SERIF_BOLD, size,
                                  spacing=spacing, anchor="ms")
        paint(img, sh, (0, 0, 0), 0.9)
    paint(img, sk, vgradient(img.size, colour_stops))


def icon_globe(sk, cx, cy, r):
    sk.ring(cx, cy, r, r - 1.6)
    sk.ellipse(cx, cy, r * 0.45, r, value=255)
    sk.ellipse(cx, cy, r * 0.45 - 1.5, r - 1.5, value=0)
    sk.rect(cx - r, cy - 0.75, cx + r, cy + 0.75)
    sk.rect(cx - 0.75, cy - r, cx + 0.75, cy + r)
    for dy in (-r * 0.5, r * 0.5):
        half = math.sqrt(max(0.0, r * r - dy * dy)) - 1
        sk.rect(cx - half, cy + dy - 0.6, cx + half, cy + dy + 0.6)


def icon_gem(sk, cx, cy, r):
    top, mid, bot = cy - r * 0.75, cy - r * 0.25, cy + r
    outline = [(cx - r * 0.55, top), (cx + r * 0.55, top), (cx + r, mid), (cx, bot), (cx - r, mid)]
    sk.polygon(outline)
    inner = Sketch(sk.box, sk.ss)
    inner.polygon(outline)
    inner = inner.erode(1.4)
    sk.im = ImageChops.subtract(sk.im, inner.im)
    sk.draw = ImageDraw.Draw(sk.im)
    sk.line([(cx - r, mid), (cx + r, mid)], 1.2)
    sk.line([(cx - r * 0.55, top), (cx - r * 0.25, mid), (cx, bot), (cx + r * 0.25, mid),
             (cx + r * 0.55, top)], 1.1)


def icon_scroll(sk, cx, cy, r):
    # A quill over a scroll: support and help.
    sk.ring(cx, cy, r, r - 1.6)
    sk.text((cx, cy + r * 0.42), "?", SERIF_BOLD, r * 1.45, anchor="ms")


def icon_bubbles(sk, cx, cy, r):
    def bubble(bx, by, bw, bh, tail):
        sk.ellipse(bx, by, bw, bh)
        sk.polygon([(bx + tail * bw * 0.2, by + bh * 0.6), (bx + tail * bw * 0.9, by + bh * 1.35),
                    (bx + tail * bw * 0.65, by + bh * 0.35)])
    bubble(cx - r * 0.3, cy - r * 0.2, r * 0.72, r * 0.55, -1)
    sk.ellipse(cx - r * 0.3, cy - r * 0.2, r * 0.72 - 1.5, r * 0.55 - 1.5, value=0)
    # The second bubble sits in front, cut out with a gap.
    gap = Sketch(sk.box, sk.ss)
    gap.ellipse(cx + r * 0.35, cy + r * 0.28, r * 0.72 + 1.6, r * 0.55 + 1.6)
    sk.im = ImageChops.subtract(sk.im, gap.im)
    sk.draw = ImageDraw.Draw(sk.im)
    bubble(cx + r * 0.35, cy + r * 0.28, r * 0.72, r * 0.55, 1)
    for i in (-1, 0, 1):
        sk.ellipse(cx + r * 0.35 + i * r * 0.3, cy + r * 0.28, r * 0.09, value=0)


ICONS = {"website": icon_globe, "recharge": icon_gem, "service": icon_scroll, "forum": icon_bubbles}

LOOKS = {
    "normal": dict(fill=[(0, (44, 29, 16)), (0.5, (28, 18, 9)), (1, (18, 11, 5))],
                   rim=GOLD_STOPS, text=[(0, (255, 234, 176)), (1, (206, 156, 78))],
                   icon=[(0, (250, 222, 156)), (1, (190, 140, 64))], shift=0, halo=0.0),
    "over": dict(fill=[(0, (86, 54, 24)), (0.5, (52, 32, 14)), (1, (32, 19, 8))],
                 rim=BRIGHT_GOLD_STOPS, text=[(0, (255, 255, 240)), (1, (255, 214, 130))],
                 icon=[(0, (255, 252, 228)), (1, (255, 204, 110))], shift=0, halo=1.0),
    "down": dict(fill=[(0, (10, 6, 3)), (0.6, (20, 12, 6)), (1, (30, 19, 9))],
                 rim=DARK_GOLD_STOPS, text=[(0, (220, 182, 116)), (1, (160, 114, 52))],
                 icon=[(0, (214, 176, 110)), (1, (150, 104, 46))], shift=1, halo=0.0),
}


def link_button(background, key, label, pos, look):
    w, h = 130, 60
    st = LOOKS[look]
    img = button_base(background, pos[0], pos[1], w, h)
    box = (0, 0, w, h)
    s = st["shift"]
    body = Sketch(box).polygon(bevelled(2.5, 2.5, w - 2.5, h - 2.5, 7))
    paint(img, body.dilate(1.5), (6, 3, 1))
    if st["halo"]:
        blur_glow(img, body, (120, 74, 24), 3, 0.9)
    paint(img, body, vgradient((w, h), st["rim"]))
    face = body.erode(1.6)
    paint(img, face, (14, 8, 3))
    face = face.erode(0.9)
    paint(img, face, vgradient((w, h), st["fill"]))
    if look == "down":
        # Pressed in: shadow along the top edge of the face.
        shade = face.minus(Sketch(box).rect(0, 9, w, h))
        paint(img, shade, (0, 0, 0), 0.45)
    else:
        paint(img, face.minus(face.erode(1)).intersect(Sketch(box).rect(0, 0, w, 14)),
              (255, 220, 150), 0.22 if look == "normal" else 0.45)
    if st["halo"]:
        glow(img, w / 2, 22 + s, 44, 22, (120, 76, 30), 0.6, 1.6)
    icon = Sketch(box)
    ICONS[key](icon, w / 2 + s, 21 + s, 11)
    paint(img, icon.dilate(1.0), (8, 4, 2), 0.8)
    paint(img, icon, vgradient((w, h), [(0.20, st["icon"][0][1]), (0.55, st["icon"][1][1])]))
    caption(img, label, w / 2 + s, 48 + s, 13, [(0.55, st["text"][0][1]), (0.85, st["text"][1][1])],
            spacing=1.6)
    return img


CLOSE_LOOKS = {
    "normal": dict(ring=GOLD_STOPS, disc=[(0, (70, 22, 12)), (1, (26, 8, 4))],
                   x=[(0.2, (255, 232, 170)), (0.8, (200, 150, 72))], shift=0, halo=0.0),
    "over": dict(ring=BRIGHT_GOLD_STOPS, disc=[(0, (150, 44, 20)), (1, (60, 14, 6))],
                 x=[(0.2, (255, 255, 236)), (0.8, (255, 214, 130))], shift=0, halo=1.0),
    "down": dict(ring=DARK_GOLD_STOPS, disc=[(0, (24, 6, 3)), (1, (50, 14, 6))],
                 x=[(0.2, (200, 160, 96)), (0.8, (150, 104, 46))], shift=1, halo=0.0),
}


def close_button(background, look):
    st = CLOSE_LOOKS[look]
    n = 36
    img = button_base(background, CLOSE[0], CLOSE[1], n, n)
    box = (0, 0, n, n)
    c = n / 2
    if st["halo"]:
        glow(img, c, c, 18, 18, (150, 90, 30), 0.8, 1.2)
    paint(img, Sketch(box).ellipse(c, c, 17.5), (6, 3, 1))
    paint(img, Sketch(box).ellipse(c, c, 16.5), vgradient((n, n), st["ring"]))
    paint(img, Sketch(box).ellipse(c, c, 13.6), (12, 5, 2))
    paint(img, Sketch(box).ellipse(c, c, 12.8), radial((n, n), st["disc"]))
    s = st["shift"]
    d = 5.6
    cross = Sketch(box).line([(c - d + s, c - d + s), (c + d + s, c + d + s)], 2.8)
    cross.line([(c - d + s, c + d + s), (c + d + s, c - d + s)], 2.8)
    paint(img, cross.dilate(0.9), (10, 3, 1), 0.85)
    paint(img, cross, vgradient((n, n), st["x"]))
    if look != "down":
        paint(img, Sketch(box).ring(c, c, 16.5, 15.7).intersect(Sketch(box).rect(0, 0, n, 12)),
              (255, 246, 210), 0.5)
    return img


# ---------------------------------------------------------------------------
# Game window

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
    img = Image.new("RGB", (width, TITLE_H))
    for y, colour in enumerate(title_column()):
        img.paste(colour, (0, y, width, y + 1))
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


def game_logo():
    w, h = 148, 30
    ss = 6
    img = Image.new("RGBA", (w, h), (20, 8, 4, 0))
    draw_emblem(img, 14, 13.5, 26, sword=True, ss=ss)
    box = (0, 0, w, h)
    word = Sketch(box, ss).text((32, 21.5), "TESSARIN", SERIF_BOLD, 17.5, spacing=1.5, anchor="ls")
    paint(img, word.dilate(1.1), (30, 4, 2), 0.85)
    paint(img, word, vgradient((w, h), [(0.25, (255, 246, 210)), (0.5, (250, 206, 120)),
                                        (0.8, (200, 142, 60))]))
    return img


def tray_picture(n=16):
    # Drawn on a 16-pixel grid and scaled as a whole, so the larger sizes for high-density
    # panels show the same picture.
    k = n / 16.0
    ss = 8
    img = Image.new("RGB", (n, n), (24, 14, 8))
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
    img = Image.new("RGBA", (n, n), (20, 12, 6, 0))
    box = (0, 0, n, n)
    tile = Sketch(box).polygon(rounded_rect_points(4 * k, 4 * k, 124 * k, 124 * k, 24 * k))
    paint(img, tile, vgradient((n, n), GOLD_STOPS))
    inner = tile.erode(3.5 * k)
    paint(img, inner, LINE_DARK)
    face = inner.erode(1.2 * k)
    paint(img, face, radial((n * 2, n * 2), [(0, (84, 46, 20)), (0.5, (34, 20, 10)), (1, (14, 9, 5))])
          .crop((n // 2, n // 3, n // 2 + n, n // 3 + n)))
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


def rounded_rect_points(x0, y0, x1, y1, r, steps=12):
    pts = []
    for cx, cy, a0 in ((x1 - r, y0 + r, -90), (x1 - r, y1 - r, 0), (x0 + r, y1 - r, 90),
                       (x0 + r, y0 + r, 180)):
        for i in range(steps + 1):
            a = math.radians(a0 + 90 * i / steps)
            pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


# ---------------------------------------------------------------------------
# Output


def save_background(rgb, hard, path):
    """Palette PNG: 254 art colours, pure black for the web view, one transparent entry."""
    black, transparent = 254, 255
    outside = hard.point(lambda v: 255 - v)
    flat = rgb.copy()
    flat.paste(INK, (0, 0, LW, LH), outside)
    flat.paste(INK, BROWSER)
    # The small, colourful details (gems, steel, the moon) cover few pixels, so
    # a plain quantiser spends the palette on the brown panel.  Training it on
    # the picture plus extra copies of the detailed parts keeps them true.
    column = flat.crop((0, 0, 360, LH))
    frame_top = flat.crop((340, 100, 1060, 200))
    frame_bottom = flat.crop((340, 540, 1060, 640))
    train = Image.new("RGB", (LW, 2 * LH + 200), INK)
    train.paste(flat, (0, 0))
    for i in range(3):
        train.paste(column, (i * 360, LH))
    train.paste(frame_top, (0, 2 * LH))
    train.paste(frame_bottom, (0, 2 * LH + 100))
    palette_image = train.quantize(colors=254, method=Image.Quantize.MEDIANCUT, kmeans=4)
    # Park the two reserved entries on a colour the art never uses, so that the
    # mapping below cannot put any art pixel on them.
    entries = palette_image.getpalette()[:254 * 3]
    entries += [0] * (254 * 3 - len(entries))
    palette_image.putpalette(entries + [255, 0, 255] * 2)
    q = flat.quantize(palette=palette_image, dither=Image.Dither.FLOYDSTEINBERG)
    palette = q.getpalette()[:254 * 3]
    palette += [0] * (254 * 3 - len(palette))
    palette += [0, 0, 0] + list(EDGE)
    q.putpalette(palette)
    q.paste(black, BROWSER)
    q.paste(transparent, (0, 0, LW, LH), outside)
    q.save(path, optimize=True, transparency=transparent)


def save_rgb(img, path):
    img.convert("RGB").save(path, optimize=True)


def main():
    for sub in ("launcher", "game", "icon"):
        os.makedirs(os.path.join(OUT, sub), exist_ok=True)

    art, hard = launcher_background()
    bg_path = os.path.join(OUT, "launcher", "background.png")
    save_background(art, hard, bg_path)
    # Buttons are cut from what the window will actually show underneath them.
    shown = Image.open(bg_path).convert("RGB")

    for look in ("normal", "over", "down"):
        save_rgb(close_button(shown, look), os.path.join(OUT, "launcher", "close-%s.png" % look))
        for key, label, pos in LINKS:
            save_rgb(link_button(shown, key, label, pos, look),
                     os.path.join(OUT, "launcher", "link-%s-%s.png" % (key, look)))

    save_rgb(title_strip(70), os.path.join(OUT, "game", "title-background.png"))
    game_logo().save(os.path.join(OUT, "game", "logo.png"), optimize=True)
    for name in GLYPHS:
        for look in ("normal", "over", "down"):
            save_rgb(title_button(name, look),
                     os.path.join(OUT, "game", "button-%s-%s.png" % (name, look)))
    for n in TRAY_SIZES:
        name = "tray.png" if n == 16 else "tray-%d.png" % n
        save_rgb(tray_picture(n), os.path.join(OUT, "game", name))
    app_icon().save(os.path.join(OUT, "icon", "tessarin-128.png"), optimize=True)
    theme_icons()

    check()
    print("make_art: wrote pictures to", OUT)


# ---------------------------------------------------------------------------
# Self check: the window code relies on every one of these properties.


def check():
    def path(*parts):
        return os.path.join(OUT, *parts)

    def expect(name, size, mode):
        im = Image.open(path(*name.split("/")))
        assert im.size == size, "%s: size %s, want %s" % (name, im.size, size)
        assert im.mode == mode, "%s: mode %s, want %s" % (name, im.mode, mode)
        return im

    bg = expect("launcher/background.png", (LW, LH), "P")
    trns = bg.info.get("transparency")
    assert trns is not None, "background: no transparent palette entry"
    alphas = list(trns) if isinstance(trns, (bytes, bytearray)) else \
        [0 if i == trns else 255 for i in range(256)]
    alphas += [255] * (256 - len(alphas))
    assert all(a in (0, 255) for a in alphas), "background: partial palette alpha"
    clear = {i for i, a in enumerate(alphas) if a == 0}
    hist = bg.histogram()
    share = sum(hist[i] for i in clear) / float(LW * LH)
    assert 0.12 <= share <= 0.16, "background: transparent share %.3f" % share
    alpha = bg.convert("RGBA").getchannel("A")
    assert alpha.crop((0, LH - 5, LW, LH)).getextrema() == (0, 0), "background: bottom rows"
    rgba = bg.convert("RGBA")
    assert rgba.crop(BROWSER).getcolors() == [(675 * 360, (0, 0, 0, 255))], \
        "background: web view area must be opaque black"
    opaque = [(1050, 60, 1086, 96), (448, 119, 578, 179), (594, 119, 724, 179),
              (741, 119, 871, 179), (888, 120, 1018, 180), ADDRESS, GO, STATUS]
    for rect in opaque:
        assert alpha.crop(rect).getextrema() == (255, 255), "background: %s not opaque" % (rect,)
    # The window shape must have no holes: every clear pixel is reachable from
    # the bottom edge.
    holes = alpha.copy()
    ImageDraw.floodfill(holes, (0, LH - 1), 255, thresh=0)
    assert holes.getextrema()[0] == 255, "background: transparent holes inside the art"

    looks = ("normal", "over", "down")
    seen = set()
    for look in looks:
        seen.add(expect("launcher/close-%s.png" % look, (36, 36), "RGB").tobytes())
    assert len(seen) == 3, "close button looks must differ"
    seen = set()
    for key, _, _ in LINKS:
        for look in looks:
            seen.add(expect("launcher/link-%s-%s.png" % (key, look), (130, 60), "RGB").tobytes())
    assert len(seen) == 12, "link button pictures must all differ"

    expect("game/title-background.png", (70, TITLE_H), "RGB")
    logo = expect("game/logo.png", (148, 30), "RGBA")
    lo, hi = logo.getchannel("A").getextrema()
    assert lo == 0 and hi == 255, "logo needs a transparent background"
    for name in GLYPHS:
        seen = set()
        for look in looks:
            seen.add(expect("game/button-%s-%s.png" % (name, look), (30, 30), "RGB").tobytes())
        assert len(seen) == 3, "%s button looks must differ" % name
    for n in TRAY_SIZES:
        expect("game/tray.png" if n == 16 else "game/tray-%d.png" % n, (n, n), "RGB")
    icon = expect("icon/tessarin-128.png", (128, 128), "RGBA")
    assert icon.getchannel("A").getpixel((0, 0)) == 0, "icon corners must be transparent"
    for size in THEME_ICON_SIZES:
        name = os.path.join(DATA, "icons", "hicolor", "%dx%d" % (size, size), "apps",
                            THEME_ICON_NAME + ".png")
        themed = Image.open(name)
        assert themed.size == (size, size) and themed.mode == "RGBA", "%s: %s %s" % (
            name, themed.size, themed.mode)


if __name__ == "__main__":
    main()
