"""The drawing scale. Every picture is designed in window pixels (its size at 100 %) and drawn
at `scale()` device pixels per window pixel: the same drawing gives the 1x pictures and the
sharp 2x pictures that displays scaled to 200 % show. Coordinates in the drawing code stay in
window pixels; only the images themselves, and what touches their pixels directly, are sized
in device pixels through the helpers below."""

import contextlib

_scale = 1

# What a picture drawn at 2x adds to its name, before ".png"; the Windows build reads it too.
DOUBLED = "@2x"


def scale():
    return _scale


@contextlib.contextmanager
def drawn_at(factor):
    """Draws everything inside the block at `factor` device pixels per window pixel."""
    global _scale
    previous, _scale = _scale, factor
    try:
        yield
    finally:
        _scale = previous


def dev(value):
    """A length or coordinate in device pixels (an int stays an int)."""
    return value * _scale


def dev_size(size):
    return (size[0] * _scale, size[1] * _scale)


def dev_box(box):
    """A box in device pixels, truncated the way Pillow takes boxes."""
    return tuple(int(v * _scale) for v in box)


def dot(draw, x, y, colour):
    """One window pixel's worth of colour at (x, y): a point at 1x, a square above."""
    if _scale == 1:
        draw.point([(x, y)], fill=colour)
    else:
        draw.rectangle([(int(x) * _scale, int(y) * _scale),
                        (int(x) * _scale + _scale - 1, int(y) * _scale + _scale - 1)], fill=colour)
