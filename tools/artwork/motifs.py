"""Motifs shared by several pictures: stars, the shield, the sword, the crest, cut corners."""

import math

from .gradients import vgradient
from .palette import GOLD_STOPS, IVORY, LINE_DARK, STEEL_DARK, STEEL_LIGHT
from .sketch import SS, Sketch, paint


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


def bevelled(x0, y0, x1, y1, c):
    return [(x0 + c, y0), (x1 - c, y0), (x1, y0 + c), (x1, y1 - c),
            (x1 - c, y1), (x0 + c, y1), (x0, y1 - c), (x0, y0 + c)]


def rounded_rect_points(x0, y0, x1, y1, r, steps=12):
    pts = []
    for cx, cy, a0 in ((x1 - r, y0 + r, -90), (x1 - r, y1 - r, 0), (x0 + r, y1 - r, 90),
                       (x0 + r, y0 + r, 180)):
        for i in range(steps + 1):
            a = math.radians(a0 + 90 * i / steps)
            pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts
