"""Checks on the drawings themselves, measured on the pictures as the build renders them from
their sources: what a child must see of a target, how a dim covers the scene, what stays clear."""

import os
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets")
sys.path.insert(0, ROOT)
import build  # noqa: E402

PICTURES = os.path.join(ROOT, "pictures")
_palette = build.load_palette(os.path.join(ROOT, "palette.txt"))
_shared = build.load_shared(os.path.join(PICTURES, "shared"), _palette)
_cache = {}


class Picture:
    """A rendered source picture: its size and RGBA bytes; (x, y) from the top-left corner of
    the SVG's own canvas (for a picture with bleed, of its design rectangle)."""

    def __init__(self, w, h, rgba, ox=0, oy=0):
        self.w, self.h, self.rgba, self.ox, self.oy = w, h, rgba, ox, oy

    def alpha(self, x, y):
        x, y = x + self.ox, y + self.oy
        if 0 <= x < self.w and 0 <= y < self.h:
            return self.rgba[4 * (y * self.w + x) + 3]
        return 0

    def rgb(self, x, y):
        i = 4 * ((y + self.oy) * self.w + x + self.ox)
        return tuple(self.rgba[i : i + 3])


def source_of(name):
    for group in os.listdir(PICTURES):
        path = os.path.join(PICTURES, group, name + ".svg")
        if os.path.exists(path):
            return path
    raise FileNotFoundError(name)


def render(name, text=None):
    """The picture `name` rendered from its source (or from `text`, an SVG already prepared)."""
    key = (name, text)
    if key in _cache:
        return _cache[key]
    if text is None:
        text, _, _ = build.prepare_svg(source_of(name), _palette, _shared)
    bleed = build.bleed_of(text) if hasattr(build, "bleed_of") else (0, 0)
    with tempfile.TemporaryDirectory() as work:
        svg, png = os.path.join(work, "in.svg"), os.path.join(work, "out.png")
        with open(svg, "w", encoding="utf-8") as f:
            f.write(text)
        subprocess.run(["rsvg-convert", "--format", "png", "--output", png, svg], check=True)
        w, h = (int(v) for v in subprocess.run(["identify", "-format", "%w %h", png],
                                                capture_output=True, check=True).stdout.split())
        rgba = subprocess.run(["convert", png, "-depth", "8", "rgba:-"], capture_output=True,
                              check=True).stdout
    _cache[key] = Picture(w, h, rgba, *bleed)
    return _cache[key]


class MouseInItsSackTest(unittest.TestCase):
    """A mouse is centred on its sack's centre when up and 50 points lower when down; the sack
    is drawn over it. The catch area is the 200 points above the sack's centre."""

    RISE = 50
    SOLID = 128

    def setUp(self):
        self.mouse, self.sack = render("p1_mice.png"), render("p1_sack.png")
        # the mouse's canvas in the sack's, up: centres together
        self.dx = self.sack.w // 2 - self.mouse.w // 2
        self.dy_up = self.sack.h // 2 - self.mouse.h // 2

    def mouse_pixels(self):
        m = self.mouse
        return [(x, y) for y in range(m.h) for x in range(m.w) if m.alpha(x, y) >= self.SOLID]

    def shows(self, x, y, dy):
        """Whether mouse pixel (x, y) shows past the sack with the mouse `dy` lower than up."""
        return self.sack.alpha(x + self.dx, y + self.dy_up + dy) < self.SOLID

    def test_a_risen_mouse_shows_its_head_above_the_rim_inside_the_catch_area(self):
        rim = next(y for y in range(self.sack.h) if self.sack.alpha(self.sack.w // 2, y) >= self.SOLID)
        drawn = self.mouse_pixels()
        shown = [(x, y) for x, y in drawn if self.shows(x, y, 0)]
        self.assertGreaterEqual(len(shown) / len(drawn), 0.6)
        above_rim = [(x, y) for x, y in drawn if y + self.dy_up < rim]
        self.assertGreaterEqual(len(above_rim) / len(drawn), 0.6)
        head_top = min(y for _, y in drawn) + self.dy_up
        self.assertGreaterEqual(rim - head_top, 60)
        # everything shown lies in the catch area: the upper half of the mouse's canvas and above
        self.assertLessEqual(max(y for _, y in shown), self.mouse.h // 2)

    def test_a_mouse_that_is_down_is_hidden(self):
        peeking = [(x, y) for x, y in self.mouse_pixels() if self.shows(x, y, self.RISE)]
        self.assertEqual(peeking, [])


if __name__ == "__main__":
    unittest.main()
