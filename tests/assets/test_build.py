"""The asset build's trimming on small pictures made here: what it stores, put back where the
manifest says, is the picture as rendered."""

import os
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets"))
import build  # noqa: E402


def svg(w, h, body, root=""):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" {root}>'
            f"{body}</svg>")


def pixels(path):
    """RGBA bytes of a picture, every fully transparent pixel as 0 0 0 0."""
    data = subprocess.run(["convert", path, "-depth", "8", "rgba:-"], capture_output=True,
                          check=True).stdout
    quads = [data[i : i + 4] for i in range(0, len(data), 4)]
    return b"".join(b"\0\0\0\0" if q[3] == 0 else q for q in quads)


class TrimTest(unittest.TestCase):
    def setUp(self):
        self.work = tempfile.TemporaryDirectory()
        self.dir = self.work.name

    def tearDown(self):
        self.work.cleanup()

    def build(self, name, text, size, see_through=False):
        """Renders `text` as the build does; gives its manifest entry, what it stored and the
        picture as rendered (flattened on white for a .jpg, as the build does)."""
        out = os.path.join(self.dir, name)
        work = os.path.join(self.dir, "work")
        os.makedirs(work, exist_ok=True)
        entry = build.render(text, size, out, name, work, see_through)
        src_svg, src = os.path.join(self.dir, "src.svg"), os.path.join(self.dir, "src.png")
        with open(src_svg, "w") as f:
            f.write(text)
        subprocess.run(["rsvg-convert", "--format", "png", "--output", src, src_svg], check=True)
        if name.endswith(".jpg") and not see_through:
            subprocess.run(["convert", src, "-background", "white", "-flatten", "PNG32:" + src],
                           check=True)
        return entry, out, src

    def recomposed(self, stored, entry, size):
        """The whole picture from what was stored: the stored part, stretched over the size the
        entry names, in its place on a transparent field."""
        w, h = size
        if entry is None:
            return pixels(stored)
        left, top = entry[2], entry[3]
        part = f"{entry[4]}x{entry[5]}!" if len(entry) == 6 else ""
        whole = os.path.join(self.dir, "whole.png")
        field = ["xc:none"]
        if len(entry) > 6:  # the surround's colour over its rectangle, the stored part in its place
            colour, fill = entry[6], entry[7:]
            field += ["(", "-size", f"{fill[2]}x{fill[3]}", f"xc:{colour}", ")", "-geometry",
                      f"+{fill[0]}+{fill[1]}", "-compose", "copy", "-composite"]
        subprocess.run(["convert", "-size", f"{w}x{h}"] + field + ["(", stored, "-filter", "point",
                        "-resize", part or "100%", ")", "-geometry", f"+{left}+{top}",
                        "-compose", "copy", "-composite", "PNG32:" + whole], check=True)
        return pixels(whole)

    def test_one_colour_is_stored_as_one_pixel_and_recomposes_exactly(self):
        cases = [
            # name, svg, size, see-through, the entry's place and stored size
            ("full.png", svg(96, 64, '<rect width="96" height="64" fill="#000"/>'), (96, 64),
             False, [96, 64, 0, 0, 96, 64]),
            ("part.png", svg(120, 80, '<rect x="30" y="20" width="60" height="30" '
                             'fill="#1478c8" fill-opacity="0.5"/>'), (120, 80), False,
             [120, 80, 30, 20, 60, 30]),
            ("wall.jpg", svg(50, 40, '<rect width="50" height="40" fill="#fde9c9"/>'), (50, 40),
             False, [50, 40, 0, 0, 50, 40]),
            ("front.jpg", svg(50, 40, '<rect x="10" width="30" height="40" fill="#c88b55"/>',
                              'data-see-through="true"'), (50, 40), True,
             [50, 40, 10, 0, 30, 40]),
        ]
        for name, text, size, see_through, want in cases:
            with self.subTest(name):
                entry, stored, src = self.build(name, text, size, see_through)
                self.assertEqual(entry, want)
                self.assertEqual(build.png_size(stored), (1, 1))
                self.assertEqual(self.recomposed(stored, entry, size), pixels(src))

    def test_a_picture_of_more_than_one_colour_is_trimmed_with_its_margin_as_before(self):
        cases = [
            ("two.png", svg(120, 80, '<rect x="30" y="20" width="30" height="30" fill="#000"/>'
                            '<rect x="60" y="20" width="30" height="30" fill="#fff"/>'), (120, 80),
             [120, 80, 29, 19]),
            ("ring.png", svg(120, 80, '<circle cx="60" cy="40" r="20" fill="#1478c8"/>'),
             (120, 80), [120, 80, 39, 19]),
            ("scene.jpg", svg(50, 40, '<rect width="50" height="40" fill="#fff"/>'
                              '<rect width="10" height="10" fill="#000"/>'), (50, 40), None),
        ]
        for name, text, size, want in cases:
            with self.subTest(name):
                entry, stored, src = self.build(name, text, size)
                self.assertEqual(entry, want)
                if name.endswith(".png"):
                    self.assertEqual(self.recomposed(stored, entry, size), pixels(src))
                else:
                    self.assertEqual(build.png_size(stored), None)  # a JPEG, as before

    def test_a_panel_over_an_even_dim_is_stored_as_its_board_over_a_fill_of_the_dim(self):
        dim = '<rect width="120" height="80" fill="#000" opacity="0.45"/>'
        board = '<rect x="40" y="20" width="30" height="30" rx="6" fill="#c88b55"/>'
        cases = [
            # name, svg, the entry: the stored part's place and size, the dim and where it fills
            ("panel.png", svg(120, 80, dim + board),
             [120, 80, 39, 19, 32, 32, "#00000073", 0, 0, 120, 80]),
            # Most of the picture apart from its surround: trimmed as before.
            ("wide.png", svg(120, 80, dim + '<rect x="5" y="5" width="110" height="70" '
                             'fill="#c88b55"/>'), None),
        ]
        for name, text, want in cases:
            with self.subTest(name):
                entry, stored, src = self.build(name, text, (120, 80))
                self.assertEqual(entry, want)
                self.assertEqual(self.recomposed(stored, entry, (120, 80)), pixels(src))
        # With a bleed, the stored part and the dim's rectangle are placed from the box alike.
        bled = ('<svg xmlns="http://www.w3.org/2000/svg" width="120" height="80" '
                'viewBox="-10 -5 120 80" data-bleed="10 5">'
                '<rect x="-10" y="-5" width="120" height="80" fill="#000" opacity="0.45"/>'
                '<rect x="30" y="15" width="30" height="30" fill="#c88b55"/></svg>')
        work = os.path.join(self.dir, "work")
        entry = build.render(bled, (120, 80), os.path.join(self.dir, "bled.png"), "bled.png", work,
                             False, (10, 5), 2)
        self.assertEqual(entry, [200, 140, 59, 29, 62, 62, "#00000073", -20, -10, 240, 160])

    def test_a_picture_with_bleed_keeps_its_box_and_stores_the_scenery_beyond_it(self):
        # A 100 x 60 box with 10 px of scenery left and right and 5 above and below.
        bled = ('<svg xmlns="http://www.w3.org/2000/svg" width="120" height="70" '
                'viewBox="-10 -5 120 70" data-bleed="10 5">'
                '<rect x="-10" y="-5" width="120" height="70" fill="#7ec8f0"/>'
                '<rect x="0" y="0" width="100" height="60" fill="#fde9c9"/>'
                '<rect x="20" y="20" width="10" height="10" fill="#000"/></svg>')
        front = ('<svg xmlns="http://www.w3.org/2000/svg" width="120" height="70" '
                 'viewBox="-10 -5 120 70" data-bleed="10 5">'
                 '<rect x="-10" y="40" width="120" height="25" fill="#c88b55"/>'
                 '<rect x="0" y="50" width="10" height="10" fill="#000"/></svg>')
        cases = [
            # name, svg, scale, entry: the box, the stored part's place and size
            ("bg.jpg", bled, 1, [100, 60, -10, -5, 120, 70]),
            ("bg.jpg", bled, 2, [200, 120, -20, -10, 240, 140]),
            ("front.png", front, 1, [100, 60, -10, 39, 120, 26]),
        ]
        work = os.path.join(self.dir, "work")
        os.makedirs(work, exist_ok=True)
        for name, text, scale, want in cases:
            with self.subTest(f"{name} at {scale}x"):
                self.assertEqual(build.bleed_of(text), (10, 5))
                out = os.path.join(self.dir, f"{scale}-{name}")
                entry = build.render(text, (120, 70), out, name, work, False, (10, 5), scale)
                self.assertEqual(entry, want)
        self.assertEqual(build.bleed_of(svg(40, 40, "")), (0, 0))
        with self.assertRaises(build.BuildError):
            build.bleed_of(svg(40, 40, "", 'data-bleed="20 0"'))


if __name__ == "__main__":
    unittest.main()
