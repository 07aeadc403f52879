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
        self.design_h = h - 2 * oy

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
    bleed = build.bleed_of(text)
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


def hex_rgb(name):
    v = _palette[name]
    return tuple(int(v[i : i + 2], 16) for i in (1, 3, 5))


def outline(pic, solid=128):
    """The solid pixels of `pic` with a see-through neighbour: its drawn edge."""
    return [(x, y) for y in range(pic.h) for x in range(pic.w) if pic.alpha(x, y) >= solid
            and min(pic.alpha(x + dx, y + dy) for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1))) < solid]


class ClearanceTest(unittest.TestCase):
    def assert_on_bare_face(self, panel, face, button, centre, clearance):
        """Everything of `panel` within `clearance` points of `button`, drawn centred at `centre`
        (design points, y up), is the bare face colour: no plate, frame or dim."""
        cx, cy = centre[0] - button.w // 2, panel.design_h - centre[1] - button.h // 2
        edge = [(x + cx, y + cy) for x, y in outline(button)]
        x0, x1 = min(x for x, _ in edge) - clearance, max(x for x, _ in edge) + clearance
        y0, y1 = min(y for _, y in edge) - clearance, max(y for _, y in edge) + clearance
        inside = {(x + cx, y + cy) for y in range(button.h) for x in range(button.w)
                  if button.alpha(x, y) >= 128}
        near = []
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                if (x, y) in inside or panel.rgb(x, y) == face:
                    continue
                if min((x - ex) ** 2 + (y - ey) ** 2 for ex, ey in edge) < clearance ** 2:
                    near.append((x, y))
        self.assertEqual(near[:5], [], f"{len(near)} pixels of the panel within {clearance} points")

    def test_the_score_panels_buttons_sit_on_its_face_clear_of_the_plates(self):
        panel = render("p1_score.png")
        for name, centre in (("p1_btn_play.png", (448, 150)), ("p1_btn_home.png", (648, 150))):
            with self.subTest(name):
                self.assert_on_bare_face(panel, hex_rgb("cream"), render(name), centre, 16)


class PanelDimTest(unittest.TestCase):
    # The purchase dialog lays e_overlay_black.png at opacity 115 over the game: the same dim.
    DIALOG_DIM = (0, 0, 0, 115)

    def test_every_full_screen_panel_dims_the_screen_evenly_as_the_dialog_does(self):
        for name in ("p1_score.png", "c_complete.png", "c_store_bg.png"):
            with self.subTest(name):
                panel = render(name)
                w, h = 1096, 640
                ring = [(x, y) for y in range(h) for x in (0, 1, w - 2, w - 1)]
                ring += [(x, y) for x in range(w) for y in (0, 1, h - 2, h - 1)]
                # the store's grown-ups' plate stands at the top edge
                ring = [(x, y) for x, y in ring if not (name == "c_store_bg.png" and 410 < x < 686 and y < 90)]
                colours = {panel.rgb(x, y) + (panel.alpha(x, y),) for x, y in ring}
                self.assertEqual(len(colours), 1, sorted(colours)[:4])
                r, g, b, a = colours.pop()
                self.assertLessEqual(abs(a - self.DIALOG_DIM[3]), 1)
                self.assertEqual((r, g, b), self.DIALOG_DIM[:3])


class CaptionTest(unittest.TestCase):
    PULSE = 1.2

    def ribbon_inside(self, button):
        """The ribbon's face on the button's middle row and column: from the centre out to the
        first outline pixel."""
        ink = hex_rgb("outline")
        cx, cy = button.w // 2, button.h // 2

        def close(p):
            return sum(abs(a - b) for a, b in zip(p, ink)) < 60

        def run(step_x, step_y):
            x, y = cx, cy
            while 0 <= x < button.w and 0 <= y < button.h and not close(button.rgb(x, y)):
                x, y = x + step_x, y + step_y
            return x if step_x else y

        return run(-1, 0), run(1, 0), run(0, -1), run(0, 1)

    def test_each_caption_stays_inside_its_ribbon_at_its_largest_pulse(self):
        for n in range(1, 5):
            with self.subTest(n):
                button, caption = render(f"s1_btn_{n}.png"), render(f"s1_btn_{n}_text.png")
                drawn = [(x, y) for y in range(caption.h) for x in range(caption.w)
                         if caption.alpha(x, y) > 32]
                # the caption's box at the pulse, in the button's coordinates (centres together)
                ccx, ccy = caption.w / 2, caption.h / 2
                bcx, bcy = button.w / 2, button.h / 2
                left = bcx + (min(x for x, _ in drawn) - ccx) * self.PULSE
                right = bcx + (max(x for x, _ in drawn) + 1 - ccx) * self.PULSE
                top = bcy + (min(y for _, y in drawn) - ccy) * self.PULSE
                bottom = bcy + (max(y for _, y in drawn) + 1 - ccy) * self.PULSE
                r_left, r_right, r_top, r_bottom = self.ribbon_inside(button)
                margin = 12  # clear of the ribbon's rounded ends
                self.assertGreaterEqual(left, r_left + margin)
                self.assertLessEqual(right, r_right - margin)
                self.assertGreaterEqual(top, r_top + 1)
                self.assertLessEqual(bottom, r_bottom - 1)


class BleedTest(unittest.TestCase):
    """A picture drawn to an edge of the design rectangle goes on past it, so that screens of
    other shapes show scenery there and not the colour of that edge."""

    BLEED = (92, 91)

    def test_every_picture_that_reaches_an_edge_of_the_screen_carries_the_bleed(self):
        for group in sorted(os.listdir(PICTURES)):
            folder = os.path.join(PICTURES, group)
            if group == "shared" or not os.path.isdir(folder):
                continue
            for fn in sorted(os.listdir(folder)):
                text, size, _ = build.prepare_svg(os.path.join(folder, fn), _palette, _shared)
                bleed = build.bleed_of(text, size)
                design = (size[0] - 2 * bleed[0], size[1] - 2 * bleed[1])
                if design != (1096, 640):
                    continue
                name = fn[: -len(".svg")]
                with self.subTest(name):
                    pic = render(name)
                    w, h = design
                    edges = [(x, y) for x in range(0, w, 4) for y in (0, h - 1)]
                    edges += [(x, y) for y in range(0, h, 4) for x in (0, w - 1)]
                    touches = [(x, y) for x, y in edges if pic.alpha(x, y) > 128]
                    if not touches:
                        continue
                    self.assertEqual(bleed, self.BLEED)
                    # and the scenery goes on where the picture meets the edge
                    for x, y in touches:
                        ox = -1 if x == 0 else (1 if x == w - 1 else 0)
                        oy = -1 if y == 0 else (1 if y == h - 1 else 0)
                        self.assertGreater(pic.alpha(x + ox * 20, y + oy * 20), 0, (x, y))
