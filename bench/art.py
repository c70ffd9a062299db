"""The launcher's art, as the bench looks for it on screen: a few of its bright, opaque pixels
and where they lie in the window. The PNG is read with the standard library only (8-bit
palette or RGB(A), not interlaced: what the art is)."""

from __future__ import annotations

import struct
import zlib
from pathlib import Path

ART = Path(__file__).resolve().parent.parent / "assets" / "launcher" / "background.png"

# The browser's frame in the launcher window (the page shows there, not the art), and the close
# button and link buttons' corner, which paint skins of their own over the art.
_NOT_ART = [(360, 185, 700, 380), (1040, 50, 56, 56), (0, 560, 1134, 131)]


def read_png(path: Path) -> tuple[int, int, list[tuple[int, int, int, int]]]:
    """Width, height and RGBA pixels, row by row."""
    data = path.read_bytes()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(f"{path}: not a PNG file")
    pos, idat, palette, alpha = 8, b"", [], b""
    width = height = depth = colour = interlace = 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
        elif kind == b"PLTE":
            palette = [tuple(body[i:i + 3]) for i in range(0, len(body), 3)]
        elif kind == b"tRNS":
            alpha = body
        elif kind == b"IDAT":
            idat += body
    channels = {3: 1, 2: 3, 6: 4}.get(colour)
    if depth != 8 or channels is None or interlace:
        raise ValueError(f"{path}: unsupported PNG layout (depth {depth}, colour type {colour})")
    raw = zlib.decompress(idat)
    stride = width * channels
    rows: list[bytearray] = []
    previous = bytearray(stride)
    for y in range(height):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up, corner = previous[i], previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + up) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + ((left + up) >> 1)) & 0xFF
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                pred = left if pa <= pb and pa <= pc else up if pb <= pc else corner
                line[i] = (line[i] + pred) & 0xFF
        rows.append(line)
        previous = line
    pixels = []
    for line in rows:
        for x in range(width):
            if colour == 3:
                index = line[x]
                r, g, b = palette[index]
                pixels.append((r, g, b, alpha[index] if index < len(alpha) else 255))
            elif colour == 2:
                pixels.append((*line[3 * x:3 * x + 3], 255))
            else:
                pixels.append(tuple(line[4 * x:4 * x + 4]))
    return width, height, pixels


def landmarks(count: int = 8, path: Path = ART) -> list[tuple[int, int, tuple[int, int, int]]]:
    """`count` points of the art, spread over it, where it is opaque and bright (so that neither
    a black window nor the dark page can pass for it): (x, y, colour) in window coordinates."""
    width, height, pixels = read_png(path)

    def usable(x: int, y: int) -> bool:
        r, g, b, a = pixels[y * width + x]
        if a != 255 or (r * 299 + g * 587 + b * 114) // 1000 < 140:
            return False
        if any(left <= x < left + w and top <= y < top + h for left, top, w, h in _NOT_ART):
            return False
        # Away from edges of the motif: a neighbourhood of the same colour, so that a pixel of
        # smoothing either side does not matter.
        return all(pixels[(y + dy) * width + x + dx][:3] == pixels[y * width + x][:3]
                   for dx in (-1, 0, 1) for dy in (-1, 0, 1)
                   if 0 <= x + dx < width and 0 <= y + dy < height)

    found = []
    # Scan in bands across the art so the points do not bunch up in one motif.
    bands = count
    for band in range(bands):
        top, bottom = height * band // bands, height * (band + 1) // bands
        spot = next(((x, y) for y in range(top, bottom, 3) for x in range(3, width - 3, 3)
                     if usable(x, y)), None)
        if spot:
            found.append((spot[0], spot[1], pixels[spot[1] * width + spot[0]][:3]))
    return found
