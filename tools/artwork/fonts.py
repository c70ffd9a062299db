"""The faces the captions are set in, from the fonts Debian installs."""

import os
import sys

from PIL import ImageFont

FONT_DIRS = [
    "/usr/share/fonts/opentype/urw-base35",
    "/usr/share/fonts/truetype/dejavu",
    "/usr/share/fonts/truetype/liberation",
]
SERIF_BOLD = ["P052-Bold.otf", "C059-Bold.otf", "DejaVuSerif-Bold.ttf"]
SERIF = ["P052-Roman.otf", "C059-Roman.otf", "DejaVuSerif.ttf"]
SANS_BOLD = ["DejaVuSans-Bold.ttf", "LiberationSans-Bold.ttf"]

_font_cache = {}


def font(names, size):
    key = (tuple(names), size)
    if key not in _font_cache:
        for name in names:
            for folder in FONT_DIRS:
                path = os.path.join(folder, name)
                if os.path.exists(path):
                    _font_cache[key] = ImageFont.truetype(path, size)
                    break
            if key in _font_cache:
                break
        else:
            sys.exit("make_art: none of the fonts %s is installed" % ", ".join(names))
    return _font_cache[key]


def spaced_width(text, fnt, spacing):
    return sum(fnt.getlength(ch) for ch in text) + spacing * (len(text) - 1)
