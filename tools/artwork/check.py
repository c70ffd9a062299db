"""Self check of the written pictures: the window code relies on every one of these
properties."""

import os

from PIL import Image, ImageDraw

from .folders import DATA, OUT
from .icons import THEME_ICON_NAME, THEME_ICON_SIZES, TRAY_SIZES
from .launcher_layout import ADDRESS, BROWSER, GO, LH, LINKS, LW, STATUS
from .scale import DOUBLED
from .title_bar import GLYPHS, TITLE_H


def check():
    for factor, suffix in ((1, ""), (2, DOUBLED)):
        check_window_pictures(factor, suffix)
    check_doubled_outline()
    check_icons()


def _path(name):
    return os.path.join(OUT, *name.split("/"))


def check_window_pictures(k, suffix):
    """The pictures the windows draw, at k device pixels per window pixel."""
    def expect(name, size, mode):
        im = Image.open(_path(name + suffix + ".png"))
        want = (size[0] * k, size[1] * k)
        assert im.size == want, "%s%s: size %s, want %s" % (name, suffix, im.size, want)
        assert im.mode == mode, "%s%s: mode %s, want %s" % (name, suffix, im.mode, mode)
        return im

    def box(rect):
        return tuple(v * k for v in rect)

    bg = expect("launcher/background", (LW, LH), "P")
    trns = bg.info.get("transparency")
    assert trns is not None, "background: no transparent palette entry"
    alphas = list(trns) if isinstance(trns, (bytes, bytearray)) else \
        [0 if i == trns else 255 for i in range(256)]
    alphas += [255] * (256 - len(alphas))
    assert all(a in (0, 255) for a in alphas), "background: partial palette alpha"
    clear = {i for i, a in enumerate(alphas) if a == 0}
    hist = bg.histogram()
    share = sum(hist[i] for i in clear) / float(LW * LH * k * k)
    assert 0.12 <= share <= 0.16, "background: transparent share %.3f" % share
    alpha = bg.convert("RGBA").getchannel("A")
    assert alpha.crop(box((0, LH - 5, LW, LH))).getextrema() == (0, 0), "background: bottom rows"
    rgba = bg.convert("RGBA")
    assert rgba.crop(box(BROWSER)).getcolors() == [(675 * 360 * k * k, (0, 0, 0, 255))], \
        "background: web view area must be opaque black"
    opaque = [(1050, 60, 1086, 96), (448, 119, 578, 179), (594, 119, 724, 179),
              (741, 119, 871, 179), (888, 120, 1018, 180), ADDRESS, GO, STATUS]
    for rect in opaque:
        assert alpha.crop(box(rect)).getextrema() == (255, 255), \
            "background: %s not opaque" % (rect,)
    # The window shape must have no holes: every clear pixel is reachable from
    # the bottom edge.
    holes = alpha.copy()
    ImageDraw.floodfill(holes, (0, LH * k - 1), 255, thresh=0)
    assert holes.getextrema()[0] == 255, "background: transparent holes inside the art"

    looks = ("normal", "over", "down")
    seen = set()
    for look in looks:
        seen.add(expect("launcher/close-%s" % look, (36, 36), "RGB").tobytes())
    assert len(seen) == 3, "close button looks must differ"
    seen = set()
    for key, _, _ in LINKS:
        for look in looks:
            seen.add(expect("launcher/link-%s-%s" % (key, look), (130, 60), "RGB").tobytes())
    assert len(seen) == 12, "link button pictures must all differ"

    expect("game/title-background", (70, TITLE_H), "RGB")
    logo = expect("game/logo", (148, 30), "RGBA")
    lo, hi = logo.getchannel("A").getextrema()
    assert lo == 0 and hi == 255, "logo needs a transparent background"
    for name in GLYPHS:
        seen = set()
        for look in looks:
            seen.add(expect("game/button-%s-%s" % (name, look), (30, 30), "RGB").tobytes())
        assert len(seen) == 3, "%s button looks must differ" % name


def check_doubled_outline():
    """The 2x background's outline is the 1x outline drawn finer: brought down to 1x it
    differs only along the edge, never by a whole region."""
    one = Image.open(_path("launcher/background.png")).convert("RGBA").getchannel("A")
    two = Image.open(_path("launcher/background" + DOUBLED + ".png")).convert("RGBA")
    halved = two.getchannel("A").reduce(2).point(lambda v: 255 if v >= 128 else 0)
    differing = sum(1 for a, b in zip(one.getdata(), halved.getdata()) if a != b)
    assert differing <= 0.005 * LW * LH, "background%s: outline differs in %d pixels" % (
        DOUBLED, differing)


def check_icons():
    def expect(name, size, mode):
        im = Image.open(_path(name))
        assert im.size == size, "%s: size %s, want %s" % (name, im.size, size)
        assert im.mode == mode, "%s: mode %s, want %s" % (name, im.mode, mode)
        return im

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
