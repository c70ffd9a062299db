"""Colour ramps and the gradients made from them. Sizes are in window pixels; the gradients
are made at the drawing scale."""

from PIL import Image

from .scale import dev_size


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
    w, h = dev_size(size)
    column = Image.new("L", (1, h))
    column.putdata([int(round(255 * y / max(1, h - 1))) for y in range(h)])
    return colourise(column.resize((w, h), Image.NEAREST), stops)


def hgradient(size, stops):
    w, h = dev_size(size)
    row = Image.new("L", (w, 1))
    row.putdata([int(round(255 * x / max(1, w - 1))) for x in range(w)])
    return colourise(row.resize((w, h), Image.NEAREST), stops)


def ellipse_distance(size):
    """0 in the centre, 255 on the inscribed ellipse and beyond; `size` in pixels of the image
    it is made for."""
    # Pillow's radial gradient reaches 255 in the corners, not on the edges.
    grey = Image.radial_gradient("L").point(lambda v: min(255, int(v * 255 / 181.0)))
    return grey.resize(size, Image.BILINEAR)


def radial(size, stops):
    """Elliptic gradient: stop 0 in the centre, stop 1 on the inscribed ellipse."""
    return colourise(ellipse_distance(dev_size(size)), stops)


def darken(img, factor):
    return img.point(lambda v: int(v * factor))
