"""The logo at the left of the game window's title bar."""

from PIL import Image

from .fonts import SERIF_BOLD
from .gradients import vgradient
from .motifs import draw_emblem
from .scale import dev_size
from .sketch import Sketch, paint


def game_logo():
    w, h = 148, 30
    ss = 6
    img = Image.new("RGBA", dev_size((w, h)), (20, 8, 4, 0))
    draw_emblem(img, 14, 13.5, 26, sword=True, ss=ss)
    box = (0, 0, w, h)
    word = Sketch(box, ss).text((32, 21.5), "TESSARIN", SERIF_BOLD, 17.5, spacing=1.5, anchor="ls")
    paint(img, word.dilate(1.1), (30, 4, 2), 0.85)
    paint(img, word, vgradient((w, h), [(0.25, (255, 246, 210)), (0.5, (250, 206, 120)),
                                        (0.8, (200, 142, 60))]))
    return img
