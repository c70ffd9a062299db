"""The launcher's skinned buttons, each look cut from the background it sits on: the four link
buttons and the close button."""

import math

from PIL import ImageChops, ImageDraw

from .fonts import SERIF_BOLD
from .gradients import radial, vgradient
from .launcher_layout import CLOSE
from .motifs import bevelled
from .palette import BRIGHT_GOLD_STOPS, DARK_GOLD_STOPS, GOLD_STOPS
from .scale import dev_box, scale
from .sketch import Sketch, blur_glow, glow, paint


def button_base(background, x, y, w, h):
    return background.crop(dev_box((x, y, x + w, y + h))).convert("RGB")


def caption(img, text, cx, baseline, size, colour_stops, spacing=1.2, shadow=True, ss=1):
    area = (img.size[0] // scale(), img.size[1] // scale())
    box = (0, 0) + area
    sk = Sketch(box, ss).text((cx, baseline), text, SERIF_BOLD, size, spacing=spacing, anchor="ms")
    if shadow:
        sh = Sketch(box, ss).text((cx + 1, baseline + 1), text, SERIF_BOLD, size,
                                  spacing=spacing, anchor="ms")
        paint(img, sh, (0, 0, 0), 0.9)
    paint(img, sk, vgradient(area, colour_stops))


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
