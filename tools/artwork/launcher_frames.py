"""The launcher's frames, painted on its background: the plaque under the link buttons, the
browser's frame, the close button's socket, the slot of the address box and the corner
ornaments."""

from .fonts import SERIF
from .gradients import radial, vgradient
from .launcher_emblems import divider
from .launcher_layout import BEVEL, BROWSER, CLOSE, CREST, LH, LW, PANEL
from .motifs import bevelled, star_points
from .palette import BRIGHT_GOLD_STOPS, DARK_GOLD_STOPS, GOLD, GOLD_LIGHT, GOLD_STOPS, LINE_DARK
from .scale import dev_box
from .sketch import Sketch, blur_glow, paint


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
    img.paste((0, 0, 0), dev_box(BROWSER))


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
