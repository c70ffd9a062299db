"""The launcher's background: its outline becomes the window's shape, so it is cut with a hard
threshold and stored as a palette PNG whose entries are either fully opaque or fully
transparent."""

import random

from PIL import Image, ImageChops, ImageDraw, ImageFilter

from .gradients import darken, lerp, vgradient
from .launcher_emblems import draw_crest, draw_logo_block, draw_medallion
from .launcher_frames import (draw_bottom_band, draw_browser_frame, draw_close_socket,
                              draw_corner_ornaments, draw_link_plaque)
from .launcher_layout import BEVEL, BROWSER, CREST, LH, LW, PANEL
from .motifs import bevelled, star_points
from .palette import EDGE, GOLD_DIM, GOLD_STOPS, INK, LINE_DARK
from .scale import dev, dev_box, dev_size, dot
from .sketch import Sketch, glow, paint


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

    dw, dh = dev_size(size)
    img = Image.new("RGB", (dw, dh), EDGE)

    # Panel surface: warm vertical gradient, soft mottling and a vignette.
    base = vgradient(size, [(0, (32, 21, 12)), (0.35, (19, 12, 7)), (1, (12, 8, 4))])
    noise = Image.new("L", (LW // 12 + 2, LH // 12 + 2))
    noise.putdata([rng.randint(0, 255) for _ in range(noise.size[0] * noise.size[1])])
    noise = noise.resize((dw, dh), Image.BICUBIC).filter(ImageFilter.GaussianBlur(dev(6)))
    up = noise.point(lambda v: max(0, v - 128) // 16)
    down = noise.point(lambda v: max(0, 128 - v) // 16)
    base = ImageChops.subtract(ImageChops.add(base, Image.merge("RGB", [up] * 3)),
                               Image.merge("RGB", [down] * 3))
    vignette = Image.radial_gradient("L").resize((int(dw * 1.25), int(dh * 1.4)), Image.BILINEAR)
    vignette = vignette.crop(((vignette.width - dw) // 2, (vignette.height - dh) // 2,
                              (vignette.width - dw) // 2 + dw, (vignette.height - dh) // 2 + dh))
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
    dust = Image.new("RGB", (dw, dh), (0, 0, 0))
    dd = ImageDraw.Draw(dust)
    for i in range(520):
        x, y = rng.uniform(14, LW - 14), rng.uniform(10, LH - 10)
        left_bias = rng.random()
        if x > 360 and left_bias < 0.55:
            x = rng.uniform(20, 355)
        if any(a <= x <= c and b <= y <= d for a, b, c, d in keep_out):
            continue
        if field.getpixel((int(dev(x)), int(dev(y)))) < 255:
            continue
        v = rng.random() ** 2.2
        col = lerp((40, 26, 12), (255, 226, 160), v)
        if v > 0.75:
            dot(dd, x, y, col)
            for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
                dot(dd, x + dx, y + dy, lerp((0, 0, 0), col, 0.45))
        else:
            dot(dd, x, y, col)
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


def save_background(rgb, hard, path):
    """Palette PNG: 254 art colours, pure black for the web view, one transparent entry."""
    black, transparent = 254, 255
    dw, dh = dev_size((LW, LH))
    outside = hard.point(lambda v: 255 - v)
    flat = rgb.copy()
    flat.paste(INK, (0, 0, dw, dh), outside)
    flat.paste(INK, dev_box(BROWSER))
    # The small, colourful details (gems, steel, the moon) cover few pixels, so
    # a plain quantiser spends the palette on the brown panel.  Training it on
    # the picture plus extra copies of the detailed parts keeps them true.
    column = flat.crop(dev_box((0, 0, 360, LH)))
    frame_top = flat.crop(dev_box((340, 100, 1060, 200)))
    frame_bottom = flat.crop(dev_box((340, 540, 1060, 640)))
    train = Image.new("RGB", dev_size((LW, 2 * LH + 200)), INK)
    train.paste(flat, (0, 0))
    for i in range(3):
        train.paste(column, (dev(i * 360), dh))
    train.paste(frame_top, (0, 2 * dh))
    train.paste(frame_bottom, (0, 2 * dh + dev(100)))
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
    q.paste(black, dev_box(BROWSER))
    q.paste(transparent, (0, 0, dw, dh), outside)
    q.save(path, optimize=True, transparency=transparent)
