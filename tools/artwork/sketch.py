"""Supersampled masks: shapes are drawn as hard masks at SS times the target resolution and
then box filtered down, which gives smooth edges without pulling in a vector library. And the
ways a mask is painted onto a picture."""

from PIL import Image, ImageChops, ImageDraw, ImageFilter

from .fonts import font, spaced_width
from .gradients import ellipse_distance
from .scale import dev, dev_box, scale

SS = 4  # supersampling factor for anti-aliased shapes


class Sketch:
    """A binary drawing surface covering `box` (window pixels) at `ss` times the resolution of
    the pictures being drawn; `k` is its pixels per window pixel."""

    def __init__(self, box, ss=SS):
        x0, y0, x1, y1 = box
        self.ox, self.oy = x0, y0
        self.w, self.h = x1 - x0, y1 - y0
        self.ss = ss
        self.k = ss * scale()
        self.im = Image.new("L", (self.w * self.k, self.h * self.k), 0)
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
        s = self.k
        return [((x - self.ox) * s, (y - self.oy) * s) for x, y in pts]

    def polygon(self, pts, value=255):
        self.draw.polygon(self._p(pts), fill=value)
        return self

    def ellipse(self, cx, cy, rx, ry=None, value=255):
        ry = rx if ry is None else ry
        s = self.k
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
        s = self.k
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
                       width=max(1, int(round(width * self.k))), joint="curve")
        return self

    def arc(self, cx, cy, r, start, end, width, value=255):
        s = self.k
        bb = [(cx - r - self.ox) * s, (cy - r - self.oy) * s,
              (cx + r - self.ox) * s, (cy + r - self.oy) * s]
        self.draw.arc(bb, start, end, fill=value, width=max(1, int(round(width * s))))
        return self

    def text(self, xy, text, names, size, spacing=0.0, anchor="ls", value=255):
        """Letter-spaced text; xy is the anchor point of the whole string."""
        fnt = font(names, int(round(size * self.k)))
        total = spaced_width(text, fnt, spacing * self.k) / self.k
        x, y = xy
        if anchor[0] == "m":
            x -= total / 2
        elif anchor[0] == "r":
            x -= total
        for ch in text:
            px, py = self._p([(x, y)])[0]
            self.draw.text((px, py), ch, font=fnt, fill=value, anchor="l" + anchor[1])
            x += fnt.getlength(ch) / self.k + spacing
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
        for i in range(int(round(px * self.k))):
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
    src = _fill_image(fill, dev_box(sk.box), m.size, img.size)
    ox, oy = dev(sk.ox), dev(sk.oy)
    if img.mode == "RGBA":
        layer = src.convert("RGBA")
        layer.putalpha(m)
        img.alpha_composite(layer, (ox, oy)) if ox >= 0 and oy >= 0 else \
            _alpha_composite_clipped(img, layer, ox, oy)
    else:
        img.paste(src, (ox, oy), m)


def _alpha_composite_clipped(img, layer, ox, oy):
    full = Image.new("RGBA", img.size, (0, 0, 0, 0))
    full.paste(layer, (ox, oy))
    img.alpha_composite(full)


def glow(img, cx, cy, rx, ry, colour, strength=1.0, falloff=2.0):
    """Adds light (screen blend) in an elliptic spot."""
    box = dev_box((cx - rx, cy - ry, cx + rx, cy + ry))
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
    pad = dev(int(radius * 3) + 2)
    x0, y0, x1, y1 = dev_box(sk.box)
    m = Image.new("L", (x1 - x0 + 2 * pad, y1 - y0 + 2 * pad), 0)
    m.paste(sk.mask(), (pad, pad))
    m = m.filter(ImageFilter.GaussianBlur(dev(radius)))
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
