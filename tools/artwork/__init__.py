"""The drawing of every bitmap Tessarin ships with, one module per thing drawn (the launcher's
background and buttons, the game window's title bar and logo, the icons) over shared helpers
(palette, fonts, gradients, supersampled sketches, motifs). tools/make_art.py writes them all.

Output is deterministic (fixed random seeds, no timestamps), so regenerated files only change
when the drawing changed.
"""
