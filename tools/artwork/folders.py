"""Where the pictures go."""

import os

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
OUT = os.path.join(ROOT, "assets")
# Pictures that are installed with the program rather than compiled into it.
DATA = os.path.join(ROOT, "data")
