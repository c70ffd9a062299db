#!/usr/bin/env python3
"""Writes the Windows program's icon file, drawn by the art tool's own icon drawing.

    make_icon.py OUTPUT.ico

One 32-bit picture per size Windows asks a program for (window, taskbar, Explorer's views and
their scaled variants), each stored as a PNG, which Windows reads in icons since Vista. The sizes
below 64 pixels are scaled down from the 256-pixel drawing, as the installed theme icons are:
the drawing's fine lines would fall between pixels at those sizes. The same drawing gives the
same bytes, so the build is reproducible.
"""

import io
import os
import struct
import sys

SOURCE = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(SOURCE, "tools"))

from PIL import Image  # noqa: E402

from artwork.icons import app_icon  # noqa: E402

SIZES = (16, 20, 24, 32, 40, 48, 64, 256)


def pictures():
    large = app_icon(256)
    for size in SIZES:
        if size == 256:
            yield size, large
        elif size >= 64:
            yield size, app_icon(size)
        else:
            yield size, large.resize((size, size), Image.LANCZOS)


def png_bytes(picture):
    out = io.BytesIO()
    picture.convert("RGBA").save(out, format="PNG", optimize=True)
    return out.getvalue()


def icon_file(entries):
    # ICONDIR, then one ICONDIRENTRY per picture, then the pictures. A width or height of 256
    # is written as 0.
    header = struct.pack("<HHH", 0, 1, len(entries))
    offset = len(header) + 16 * len(entries)
    directory = b""
    for size, data in entries:
        side = 0 if size >= 256 else size
        directory += struct.pack("<BBBBHHII", side, side, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    return header + directory + b"".join(data for _, data in entries)


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: make_icon.py OUTPUT.ico")
    entries = [(size, png_bytes(picture)) for size, picture in pictures()]
    for size, data in entries:
        # The PNG's own header says the size; a picture of another size would be a wrong icon.
        width, height = struct.unpack(">II", data[16:24])
        if (width, height) != (size, size):
            sys.exit("make_icon: the %d-pixel picture is %dx%d" % (size, width, height))
    output = sys.argv[1]
    temporary = output + ".part"
    with open(temporary, "wb") as f:
        f.write(icon_file(entries))
    os.replace(temporary, output)


if __name__ == "__main__":
    main()
