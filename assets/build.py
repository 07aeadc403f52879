#!/usr/bin/env python3
"""Builds every asset of the game into one directory, each under the file name the game loads.

    python3 assets/build.py --out DIR [--jobs N]

Only what changed is made again: DIR keeps a stamp file with a hash of each output's inputs
(the final SVG text with palette and shared shapes filled in, the sound recipe, the font file).
The conventions of the sources are in assets/README.md. Python standard library only; the
external tools (rsvg-convert, ImageMagick, fluidsynth, sox, ffmpeg, lame) are run
without a shell.
"""

import argparse
import concurrent.futures
import hashlib
import json
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
STAMP_FILE = ".asset-stamps.json"
# The trim entries of the pictures built so far, kept as the stamps are.
TRIMS_FILE = ".asset-trims.json"
SOUND_MANIFEST = "sounds.txt"
SOUNDS_FILE = ".asset-sounds.json"
# Which pictures are stored trimmed, read by the engine (format in assets/README.md).
TRIM_MANIFEST = "trim.txt"
# The pictures again at twice the pixels, for screens of 1.5 pixels a design point and more:
# the same names and layout in this folder, with a trim manifest of its own (in its pixels).
HIGH_DENSITY = "2x"
# Part of every hash, so that a change in how outputs are made redoes them all.
with open(os.path.abspath(__file__), "rb") as _self:
    RECIPE_VERSION = hashlib.sha256(_self.read()).hexdigest()
RATE = 44100

SVG_NS = "http://www.w3.org/2000/svg"
XLINK_NS = "http://www.w3.org/1999/xlink"
ET.register_namespace("", SVG_NS)
ET.register_namespace("xlink", XLINK_NS)


class BuildError(Exception):
    pass


def rel(path):
    return os.path.relpath(path, HERE)


def read_text(path):
    try:
        with open(path, encoding="utf-8") as f:
            return f.read()
    except OSError as e:
        raise BuildError(f"{rel(path)}: cannot read: {e.strerror}")


def digest(*parts):
    h = hashlib.sha256(RECIPE_VERSION.encode())
    for p in parts:
        h.update(b"\0")
        h.update(p if isinstance(p, bytes) else str(p).encode())
    return h.hexdigest()


def run(cmd, source, stderr=False):
    """Runs one tool and gives its output (or what it wrote to stderr); a failure names the source
    it was working on."""
    try:
        p = subprocess.run(cmd, stdin=subprocess.DEVNULL, capture_output=True)
    except FileNotFoundError:
        raise BuildError(f"{source}: the tool '{cmd[0]}' is missing (scripts/setup.sh installs it)")
    if p.returncode != 0:
        err = p.stderr.decode(errors="replace").strip().splitlines()[-5:]
        raise BuildError(f"{source}: {cmd[0]} failed (exit {p.returncode}): " + " / ".join(err))
    return p.stderr.decode(errors="replace") if stderr else p.stdout


class Task:
    """One output file: its name, the hash of its inputs and how to make it into a given path.
    A picture's make returns its trim entry (see trim), which the manifest keeps."""

    def __init__(self, name, key, source, make, picture=False, sound=None):
        self.name, self.key, self.source, self.make = name, key, source, make
        self.picture = picture
        # A sound's class in the game's mixer ('music', 'voice' or 'effect'); its make returns
        # the sound's length for the sounds' manifest.
        self.sound = sound


# ---------------------------------------------------------------- pictures

COLOUR_REF = re.compile(r"@([A-Za-z][A-Za-z0-9_-]*)")
REF = re.compile(r"""(?:href\s*=\s*["']#([^"']+)["'])|(?:url\(\s*#([^)\s]+)\s*\))""")
ID = re.compile(r"""\bid\s*=\s*["']([^"']+)["']""")
COMMENT = re.compile(r"<!--.*?-->", re.S)
ROOT_TAG = re.compile(r"<svg\b[^>]*>")


def load_palette(path):
    palette = {}
    for n, line in enumerate(read_text(path).splitlines(), 1):
        line = line.strip()
        if not line or line.startswith("# ") or line == "#":
            continue
        m = re.fullmatch(r"([A-Za-z][A-Za-z0-9_-]*)\s+(#[0-9a-fA-F]{6})(\s+#.*)?", line)
        if not m:
            raise BuildError(f"{rel(path)}:{n}: expected 'name #rrggbb', got '{line}'")
        palette[m.group(1)] = m.group(2).lower()
    return palette


def fill_colours(text, palette, source):
    def sub(m):
        name = m.group(1)
        if name not in palette:
            raise BuildError(f"{source}: colour '@{name}' is not in palette.txt")
        return palette[name]

    return COLOUR_REF.sub(sub, text)


def refs_in(text):
    return [a or b for a, b in REF.findall(text)]


def load_shared(folder, palette):
    """Maps every id inside the <defs> of pictures/shared/*.svg to (top-level definition text, file)."""
    index = {}
    if not os.path.isdir(folder):
        return index
    for fn in sorted(os.listdir(folder)):
        if not fn.endswith(".svg"):
            continue
        path = os.path.join(folder, fn)
        try:
            root = ET.parse(path).getroot()
        except ET.ParseError as e:
            raise BuildError(f"{rel(path)}: not well-formed XML: {e}")
        for defs in root.iter(f"{{{SVG_NS}}}defs"):
            for child in defs:
                if child.get("id") is None:
                    continue
                text = fill_colours(ET.tostring(child, encoding="unicode"), palette, rel(path))
                for el in child.iter():
                    i = el.get("id")
                    if i is None:
                        continue
                    if i in index:
                        raise BuildError(f"{rel(path)}: id '{i}' is also defined in {index[i][1]}")
                    index[i] = (child.get("id"), text, rel(path))
    return index


def number(value, what, source):
    m = re.fullmatch(r"\s*([0-9]*\.?[0-9]+)\s*(px)?\s*", value or "")
    if not m:
        raise BuildError(f"{source}: the root <svg> needs {what} in px (got '{value}')")
    return float(m.group(1))


def prepare_svg(path, palette, shared):
    """The picture's SVG with colours filled in and shared definitions copied in; its size and view box."""
    source = rel(path)
    text = COMMENT.sub("", read_text(path))
    text = fill_colours(text, palette, source)
    own = set(ID.findall(text))
    needed, queue = [], refs_in(text)
    while queue:
        r = queue.pop(0)
        if r in own:
            continue
        if r not in shared:
            raise BuildError(f"{source}: '#{r}' is neither defined here nor in pictures/shared/")
        top, dtext, _ = shared[r]
        if top not in needed:
            needed.append(top)
            own.update(ID.findall(dtext))
            queue.extend(refs_in(dtext))
    m = ROOT_TAG.search(text)
    if not m:
        raise BuildError(f"{source}: no <svg> root element")
    if needed:
        block = "<defs>" + "".join(shared[t][1] for t in needed) + "</defs>"
        text = text[: m.end()] + block + text[m.end() :]
    try:
        root = ET.fromstring(text)
    except ET.ParseError as e:
        raise BuildError(f"{source}: not well-formed XML: {e}")
    w = number(root.get("width"), "width", source)
    h = number(root.get("height"), "height", source)
    vb = root.get("viewBox")
    box = [float(v) for v in re.split(r"[\s,]+", vb.strip())] if vb else [0, 0, w, h]
    if len(box) != 4:
        raise BuildError(f"{source}: viewBox must have four numbers")
    return text, (int(round(w)), int(round(h))), box


def bleed_of(text, size=None, source="picture"):
    """The scenery a full-screen picture carries beyond the design rectangle on each side, as
    `data-bleed="BX BY"` on the root of its SVG `text` says: (BX, BY) in px, (0, 0) without it.
    `size` is the picture's whole size (read from the root when not given)."""
    root = ET.fromstring(text)
    w, h = size if size else (number(root.get("width"), "width", source),
                              number(root.get("height"), "height", source))
    value = root.get("data-bleed")
    if value is None:
        return (0, 0)
    m = re.fullmatch(r"\s*(\d+)[\s,]+(\d+)\s*", value)
    if not m:
        raise BuildError(f"{source}: data-bleed must be two whole numbers of px, 'BX BY' (got '{value}')")
    bx, by = int(m.group(1)), int(m.group(2))
    if 2 * bx >= w or 2 * by >= h:
        raise BuildError(f"{source}: data-bleed {bx} {by} leaves nothing of its {w:g} x {h:g} picture")
    return (bx, by)


def with_bleed(entry, size, bleed, scale):
    """A trim entry of a picture rendered with its bleed, made relative to the design rectangle:
    the full size is the design size and the stored part starts left of and above it (negative
    offsets). `size` is the rendered size, `scale` its pixels a design px."""
    bx, by = bleed[0] * scale, bleed[1] * scale
    w, h = size
    placed = [w - 2 * bx, h - 2 * by, entry[2] - bx, entry[3] - by] + entry[4:6]
    if len(entry) > 6:  # a surround's colour and the rectangle it fills, placed alike
        placed += [entry[6], entry[7] - bx, entry[8] - by] + entry[9:]
    return placed


def pressed_svg(text, size, box):
    """The same picture a little darker (80 %) and pressed in: 96 % about its centre, a little lower."""
    x, y, bw, bh = box
    cx, cy = x + bw / 2, y + bh / 2
    dy = min(3.0, 0.02 * size[1]) * bh / size[1]
    head = (
        f'<defs><filter id="pressed-darken" filterUnits="userSpaceOnUse" x="{x}" y="{y}" '
        f'width="{bw}" height="{bh}" color-interpolation-filters="sRGB"><feColorMatrix type="matrix" '
        f'values="0.8 0 0 0 0 0 0.8 0 0 0 0 0 0.8 0 0 0 0 0 1 0"/></filter></defs>'
        f'<g filter="url(#pressed-darken)"><g transform="translate({cx} {cy + dy}) scale(0.96) '
        f'translate({-cx} {-cy})">'
    )
    start = ROOT_TAG.search(text).end()
    end = text.rindex("</svg>")
    return text[:start] + head + text[start:end] + "</g></g>" + text[end:]


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n":
        return None
    return struct.unpack(">II", head[16:24])


def rgba_pixels(png, size, source):
    """The picture's pixels, four bytes (red, green, blue, alpha) each, row by row from the top."""
    w, h = size
    pixels = run(["convert", png, "-depth", "8", "rgba:-"], source)
    if len(pixels) != 4 * w * h:
        raise BuildError(f"{source}: expected {4 * w * h} bytes of pixels, got {len(pixels)}")
    return pixels


def visible_bounds(pixels, size):
    """(left, top, right, bottom) around the pixels that are not fully transparent; None if none is."""
    w, h = size
    alpha = pixels[3::4]
    left, top, right, bottom = w, None, 0, 0
    for y in range(h):
        row = alpha[y * w : (y + 1) * w]
        rest = row.lstrip(b"\0")
        if not rest:
            continue
        left = min(left, w - len(rest))
        right = max(right, len(row.rstrip(b"\0")))
        top = y if top is None else top
        bottom = y + 1
    return None if top is None else (left, top, right, bottom)


def one_colour(pixels, size, box):
    """The RGBA value every pixel inside `box` has, or None when they differ."""
    w = size[0]
    left, top, right, bottom = box
    first = pixels[4 * (top * w + left) : 4 * (top * w + left) + 4]
    row = first * (right - left)
    for y in range(top, bottom):
        if pixels[4 * (y * w + left) : 4 * (y * w + right)] != row:
            return None
    return first


def write_one_pixel_png(path, rgba):
    """A 1 x 1 RGBA PNG of the colour `rgba` (four bytes)."""
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 1, 1, 8, 6, 0, 0, 0))
                + chunk(b"IDAT", zlib.compress(b"\0" + rgba)) + chunk(b"IEND", b""))


# Written with the "sub" filter at zlib level 1: such a PNG decodes two to five times faster
# than one compressed harder, which is what a scene's build waits for; sizes stay alike.
FAST_PNG = ["-define", "png:compression-filter=1", "-define", "png:compression-level=1"]


def store_one_colour(pixels, size, box, out):
    """Writes `out` as one pixel when everything inside `box` is one colour; returns its manifest
    entry then ([] for a picture that is one pixel anyway), otherwise None."""
    colour = one_colour(pixels, size, box)
    if colour is None:
        return None
    write_one_pixel_png(out, colour)
    w, h = size
    left, top, right, bottom = box
    return [] if (w, h) == (1, 1) else [w, h, left, top, right - left, bottom - top]


def surround_colour(pixels, size):
    """The RGBA value of every pixel on the picture's border, when it is one colour and not
    fully transparent (the dim of a full-screen panel); None otherwise."""
    w, h = size
    first = pixels[0:4]
    if first[3] == 0:
        return None
    row = first * w
    if pixels[: 4 * w] != row or pixels[4 * w * (h - 1) :] != row:
        return None
    for y in range(h):
        if pixels[4 * y * w : 4 * y * w + 4] != first or pixels[4 * (y + 1) * w - 4 : 4 * (y + 1) * w] != first:
            return None
    return first


def bounds_apart_from(pixels, size, colour):
    """(left, top, right, bottom) around the pixels that are not `colour`; None if none is."""
    w, h = size
    row = colour * w
    left, top, right, bottom = w, None, 0, 0
    for y in range(h):
        line = pixels[4 * y * w : 4 * (y + 1) * w]
        if line == row:
            continue
        left = min(left, len(os.path.commonprefix([line, row])) // 4)
        right = max(right, w - len(os.path.commonprefix([line[::-1], row[::-1]])) // 4)
        top = y if top is None else top
        bottom = y + 1
    return None if top is None else (left, top, right, bottom)


# A part under this share of the picture is worth storing apart from its surround.
SURROUND_SHARE = 0.5


def crop_to(png, box, size, source, work):
    """Writes `png` cut to `box` (left, top, right, bottom) for fast decoding; whether it was cut."""
    w, h = size
    left, top, right, bottom = box
    whole = box == (0, 0, w, h)
    crop = [] if whole else ["-crop", f"{right - left}x{bottom - top}+{left}+{top}", "+repage"]
    written = os.path.join(work, "written.png")
    run(["convert", png] + crop + FAST_PNG + ["PNG32:" + written], source)
    os.replace(written, png)
    return not whole


def trim(png, size, source, work):
    """Crops a rendered picture to its visible part and writes it for fast decoding; returns its
    manifest entry (full width and height, left and top of the part kept, and the part's width
    and height when one pixel stands for it), or None when nothing was cut. One transparent
    pixel is kept around the part, so a smoothed edge blends with what the whole picture has
    there. A visible part of one colour is stored as one pixel of it: the engine fills the part
    with that colour, with no margin to blend. A picture whose surround is one colour that is not
    see-through (a panel over a dim of the screen) keeps only what differs from it, with a pixel
    of the surround around it; its entry adds the part's size, the colour as #rrggbbaa and the
    rectangle it fills around the stored part (left, top, width, height: the whole picture)."""
    w, h = size
    pixels = rgba_pixels(png, size, source)
    box = visible_bounds(pixels, size)
    entry = None if box is None else store_one_colour(pixels, size, box, png)
    if entry is not None:
        return entry or None
    surround = surround_colour(pixels, size)
    part = None if surround is None else bounds_apart_from(pixels, size, surround)
    if part is not None and (part[2] - part[0]) * (part[3] - part[1]) <= SURROUND_SHARE * w * h:
        left, top = max(0, part[0] - 1), max(0, part[1] - 1)
        right, bottom = min(w, part[2] + 1), min(h, part[3] + 1)
        crop_to(png, (left, top, right, bottom), size, source, work)
        return [w, h, left, top, right - left, bottom - top, "#" + surround.hex(), 0, 0, w, h]
    if box is None:
        left, top, right, bottom = 0, 0, 1, 1  # nothing visible: one transparent pixel stands for it
    else:
        left, top = max(0, box[0] - 1), max(0, box[1] - 1)
        right, bottom = min(w, box[2] + 1), min(h, box[3] + 1)
    return [w, h, left, top] if crop_to(png, (left, top, right, bottom), size, source, work) else None


def render(svg_text, size, out, source, work, see_through=False, bleed=(0, 0), scale=1):
    """Renders one picture at `scale` pixels a px; returns its trim entry (see trim), relative
    to the design rectangle when the picture has a bleed."""
    size = (size[0] * scale, size[1] * scale)
    entry = render_whole(svg_text, size, out, source, work, see_through, scale)
    if bleed == (0, 0) or entry == []:
        return entry
    # The stored part's size is written out, which tells the engine that it may reach beyond
    # the picture's box.
    if entry is None:
        entry = [size[0], size[1], 0, 0] + list(size)
    elif len(entry) == 4:
        entry = entry + list(png_size(out))
    return with_bleed(entry, size, bleed, scale)


def render_whole(svg_text, size, out, source, work, see_through, scale):
    svg = os.path.join(work, "in.svg")
    with open(svg, "w", encoding="utf-8") as f:
        f.write(svg_text)
    png = out if out.endswith(".png") else os.path.join(work, "out.png")
    run(["rsvg-convert", "--format", "png", "--zoom", str(scale), "--output", png, svg], source)
    got = png_size(png)
    if got != size:
        raise BuildError(f"{source}: rendered at {got}, expected {size} ({scale}x its own size)")
    if out.endswith(".jpg") and see_through:
        # The image loaders go by content, so PNG data under the .jpg name keeps its transparency.
        entry = trim(png, size, source, work)
        shutil.copyfile(png, out)
        return entry
    if out.endswith(".jpg"):
        flat = os.path.join(work, "flat.png")
        run(["convert", png, "-background", "white", "-flatten", "PNG24:" + flat], source)
        entry = store_one_colour(rgba_pixels(flat, size, source), size, (0, 0) + size, out)
        if entry is not None:
            return entry or None  # PNG data under the .jpg name, as for a see-through one
        run(["convert", flat, "-quality", "92", "jpg:" + out], source)
        return None
    return trim(png, size, source, work)


def picture_tasks(root, errors):
    pictures = os.path.join(root, "pictures")
    palette = load_palette(os.path.join(root, "palette.txt"))
    shared = load_shared(os.path.join(pictures, "shared"), palette)
    sources = {}
    for group in sorted(os.listdir(pictures)):
        folder = os.path.join(pictures, group)
        if group == "shared" or not os.path.isdir(folder):
            continue
        for fn in sorted(os.listdir(folder)):
            if not fn.endswith(".svg"):
                continue
            name = fn[: -len(".svg")]
            if not name.endswith((".png", ".jpg")):
                raise BuildError(f"{rel(os.path.join(folder, fn))}: name must end in .png.svg or .jpg.svg")
            if name in sources:
                raise BuildError(f"{rel(os.path.join(folder, fn))}: {name} also comes from {rel(sources[name])}")
            sources[name] = os.path.join(folder, fn)

    pressed_path = os.path.join(pictures, "pressed.txt")
    pressed = []
    if os.path.exists(pressed_path):
        for n, line in enumerate(read_text(pressed_path).splitlines(), 1):
            name = line.split("#", 1)[0].strip()
            if not name:
                continue
            if not name.endswith(".png") or name not in sources:
                raise BuildError(f"{rel(pressed_path)}:{n}: '{name}' is not a .png picture with a source")
            pressed.append(name)

    tasks = []
    for name, path in sources.items():
        try:
            text, size, box = prepare_svg(path, palette, shared)
            bleed = bleed_of(text, size, rel(path))
        except BuildError as e:
            # One broken picture is reported without holding up the others.
            errors.append(str(e))
            continue
        see_through = name.endswith(".jpg") and ET.fromstring(text).get("data-see-through") == "true"
        variants = [(name, text, rel(path), see_through)]
        if name in pressed:
            variants.append((name[: -len(".png")] + "_p.png", pressed_svg(text, size, box),
                             rel(path) + " (pressed)", False))
        for vname, vtext, vsource, vsee in variants:
            for scale, prefix in ((1, ""), (2, HIGH_DENSITY + "/")):
                tasks.append(Task(prefix + vname, digest("picture", scale, vtext), vsource,
                                  lambda out, work, t=vtext, s=size, src=vsource, st=vsee, b=bleed,
                                  k=scale: render(t, s, out, src, work, st, b, k),
                                  picture=True))
    return tasks


# ---------------------------------------------------------------- sounds

# From musescore-general-soundfont: fuller, cleaner samples than fluid-soundfont-gm's FluidR3
# (its marimba, flute and strings especially), with the same General MIDI programs.
SOUNDFONT = "/usr/share/sounds/sf3/MuseScore_General_Full.sf3"
SOUNDFONT_PACKAGE = "musescore-general-soundfont"
PEAK_MARGIN = 0.6  # dB kept under the peak limit before coding: the MP3 coder overshoots a little
SILENT = 33  # below -60 dBFS (16-bit): the ends of a sound that do not count in its loudness
SHORTEST_BLOCK = 0.4  # one loudness block


def load_mix(folder):
    """mix.txt: each class's loudness target and the files in it; voices.tsv lines are 'voice'."""
    path = os.path.join(folder, "mix.txt")
    targets, members, peak, peaks = {}, {}, None, {}
    for n, line in enumerate(read_text(path).splitlines(), 1):
        line = line.split("#", 1)[0].split()
        if not line:
            continue
        try:
            value = float(line[1])
        except (IndexError, ValueError):
            raise BuildError(f"{rel(path)}:{n}: expected 'class LUFS [files]' or 'peak dBFS'")
        if line[0] == "peak":
            if line[2:]:
                peaks.update((name, value) for name in line[2:])
            else:
                peak = value
            continue
        targets[line[0]] = value
        for name in line[2:]:
            members[name] = line[0]
    for needed in ("voice", "effect", "music"):
        if needed not in targets:
            raise BuildError(f"{rel(path)}: no target for the class '{needed}'")
    if peak is None:
        raise BuildError(f"{rel(path)}: no 'peak' line")
    return {"targets": targets, "members": members, "peak": peak, "peaks": peaks}


def peak_limit(mix, name):
    return mix["peaks"].get(name, mix["peak"])


def mix_target(mix, name, default):
    cls = mix["members"].get(name, default)
    return cls, mix["targets"][cls]


def sound_class(cls):
    """The mixer's class of a mix class: accents and the like are effects."""
    return cls if cls in ("music", "voice") else "effect"


def sound_length(path, source):
    out = run(["ffprobe", "-v", "error", "-show_entries", "format=duration", "-of", "csv=p=0", path], source)
    try:
        return round(float(out.strip()), 3)
    except ValueError:
        raise BuildError(f"{source}: ffprobe gave no length for {os.path.basename(path)}")


def sound_task(name, key, source, make, cls):
    def made(out, work):
        make(out, work)
        return [sound_class(cls), sound_length(out, source)]

    return Task(name, key, source, made, sound=sound_class(cls))


def read_pcm(wav):
    """The samples of a 16-bit mono WAV."""
    import array
    import wave

    with wave.open(wav, "rb") as w:
        if w.getsampwidth() != 2 or w.getnchannels() != 1:
            raise BuildError(f"{wav}: expected 16-bit mono")
        data = array.array("h", w.readframes(w.getnframes()))
    if sys.byteorder == "big":
        data.byteswap()
    return data


def write_pcm(wav, data):
    import wave

    if sys.byteorder == "big":
        data = data[:]
        data.byteswap()
    with wave.open(wav, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(data.tobytes())


def measure(path, work, source):
    """(integrated loudness in LUFS, sample peak in dBFS) by EBU R128, as ffmpeg's ebur128 filter
    measures it. The silent ends do not count; a sound shorter than one block is measured as one
    block, itself then silence: its energy counts, not where a decoder says it starts or ends."""
    pcm = os.path.join(work, "measure.wav")
    run(["sox", path, "-r", str(RATE), "-b", "16", "-c", "1", pcm], source)
    data = read_pcm(pcm)
    loud = [i for i, v in enumerate(data) if abs(v) >= SILENT]
    if not loud:
        raise BuildError(f"{source}: the sound is silent")
    data = data[loud[0] : loud[-1] + 1]
    peak = max(abs(v) for v in data) / 32768
    block = int(SHORTEST_BLOCK * RATE)
    data.extend([0] * max(0, block - len(data)))
    write_pcm(pcm, data)
    err = run(["ffmpeg", "-nostdin", "-hide_banner", "-nostats", "-i", pcm, "-af", "ebur128=peak=true",
               "-f", "null", "-"], source, stderr=True)
    found = re.findall(r"^\s*I:\s+(-?[0-9.]+) LUFS", err, re.M)
    if not found:
        raise BuildError(f"{source}: ffmpeg's ebur128 reported no integrated loudness")
    import math

    true_peak = re.findall(r"^\s*Peak:\s+(-?[0-9.inf]+) dBFS", err, re.M)
    sample_peak = 20 * math.log10(max(peak, 1e-9))
    return float(found[-1]), max([sample_peak] + [float(p) for p in true_peak[-1:] if p != "-inf"])


def encode_mp3(wav, out, source):
    import wave

    with wave.open(wav, "rb") as w:
        stereo = w.getnchannels() == 2
    # The LAME header names the coder's delay and padding, so decoders play the exact samples
    # and a loop joins without the padding's gap. The stereo music at 96 kbit/s: its two minutes
    # weigh 1.6 MB of the page's first download.
    run(["lame", "--quiet", "-q", "2", "-b", "96" if stereo else "128", "--resample", "44.1",
         "-m", "j" if stereo else "m", wav, out], source)


def finish(wav, out, target, peak_limit, work, source):
    """Brings a sound to its class's loudness with every peak under the limit, and codes it.

    The coded file itself is measured: gain and the limiter's ceiling are corrected until it
    lands within 0.3 LU of the target and under the peak limit."""
    loudness, _ = measure(wav, work, source)
    gain, ceiling = target - loudness, peak_limit - PEAK_MARGIN
    for _ in range(5):
        leveled = os.path.join(work, "leveled.wav")
        run(["sox", wav, "-b", "32", "-e", "floating-point", leveled, "gain", f"{gain:.3f}"], source)
        limited = os.path.join(work, "limited.wav")
        # A look-ahead limiter only touches the few peaks above the ceiling; speech and plucked
        # notes keep their attack.
        run(["ffmpeg", "-nostdin", "-hide_banner", "-loglevel", "error", "-y", "-i", leveled, "-af",
             f"alimiter=limit={10 ** (ceiling / 20):.4f}:attack=2:release=30:level=false:latency=true",
             "-c:a", "pcm_s16le", limited], source)
        encode_mp3(limited, out, source)
        got, peak = measure(out, work, source)
        if abs(got - target) <= 0.3 and peak <= peak_limit - 0.1:
            return
        gain += target - got
        ceiling -= max(0.0, peak - (peak_limit - 0.2))
    raise BuildError(f"{source}: cannot bring it to {target} LUFS under {peak_limit} dBFS "
                     f"(got {got:.1f} LUFS, peak {peak:.1f} dBFS)")


def voice_tasks(root, mix):
    """Each language's recorded lines (sounds/voices/<lang>/<line>.flac, made by
    sounds/voices/record.py) brought to the voice loudness: English under the table's own names,
    every other language under lang/<code>/ with the same names, where the game looks first."""
    folder = os.path.join(root, "sounds")
    voice = read_json(os.path.join(folder, "voice.json"))
    tasks = []
    for code, lang in voice["languages"].items():
        table = os.path.join(folder, lang["table"])
        for n, line in enumerate(read_text(table).splitlines(), 1):
            if not line.strip() or line.startswith("#"):
                continue
            parts = line.split("\t")
            if len(parts) != 2 or not parts[0].endswith(".mp3") or not parts[1].strip():
                raise BuildError(f"{rel(table)}:{n}: expected 'file.mp3<TAB>words'")
            name, words = parts[0].strip(), parts[1].strip()
            source = f"{rel(table)}:{n} ({name})"
            recording = os.path.join(folder, "voices", code, name[: -len(".mp3")] + ".flac")
            if not os.path.isfile(recording):
                raise BuildError(f"{source}: no recording {rel(recording)} (sounds/voices/record.py makes it)")
            cls, target = mix_target(mix, name, "voice")

            def make(out, work, recording=recording, source=source, target=target):
                wav = os.path.join(work, "voice.wav")
                run(["sox", recording, "-r", str(RATE), "-b", "16", "-c", "1", wav], source)
                finish(wav, out, target, mix["peak"], work, source)

            out_name = name if code == "en" else f"lang/{code}/{name}"
            tasks.append(sound_task(out_name, digest("voice", file_hash(recording, source), words, target,
                                                     mix["peak"]), source, make, cls))

    # Who speaks each language and under which licence, for the grown-ups' corner to show.
    def licences(out, work):
        with open(out, "w", encoding="utf-8") as f:
            for code, lang in voice["languages"].items():
                f.write(f"{code}\t{lang['voice']}\tPiper voice from rhasspy/piper-voices\t{lang['licence']}\n")

    tasks.append(Task("voices.LICENSE.txt", digest("voice licences", json.dumps(voice, sort_keys=True)),
                      rel(os.path.join(folder, "voice.json")), licences))
    return tasks


def samples(seconds):
    return f"{int(round(seconds * RATE))}s"


def make_loop(src, out, loop, work, source):
    """Turns a rendering longer than one loop into one that joins its own start without a seam.

    "wrap": the source holds the loop twice (effects such as reverb ringing over); the second
    copy, which already carries the first one's tail, is the loop.
    "crossfade": the loop is src[x, L) followed by src[L, L+x) fading out over src[0, x) fading in.
    """
    length = loop["length"]
    if loop.get("wrap"):
        run(["sox", src, out, "trim", samples(length), samples(length)], source)
        return
    x = loop["crossfade"]
    body, tail, head, mixed = (os.path.join(work, f"loop_{k}.wav") for k in ("body", "tail", "head", "mix"))
    run(["sox", src, body, "trim", samples(x), samples(length - x)], source)
    run(["sox", src, tail, "trim", samples(length), samples(x), "fade", "q", "0", samples(x), samples(x)], source)
    run(["sox", src, head, "trim", "0", samples(x), "fade", "q", samples(x)], source)
    run(["sox", "-m", "-v", "1", tail, "-v", "1", head, mixed], source)
    run(["sox", body, mixed, out], source)


NOTE = re.compile(r"([A-G])(#|b)?(-?\d)")
SEMITONE = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}
TICKS = 240  # per eighth note, the counting unit of a tune


def midi_key(note, source):
    """C4 is MIDI key 60; a plain number (a drum of the General MIDI percussion map) stands as it is."""
    if note.isdigit():
        key = int(note)
    else:
        m = NOTE.fullmatch(note)
        if not m:
            raise BuildError(f"{source}: '{note}' is not a note such as C5, F#4, Bb3 or a key number")
        key = SEMITONE[m.group(1)] + {"#": 1, "b": -1, None: 0}[m.group(2)] + 12 * (int(m.group(3)) + 1)
    if not 0 <= key <= 127:
        raise BuildError(f"{source}: '{note}' is outside the MIDI range")
    return key


def track_counts(track):
    return sum(float(tok.partition(":")[2] or 1) for tok in " ".join(track["notes"]).split())


def vlq(n):
    out = [n & 0x7F]
    n >>= 7
    while n:
        out.append((n & 0x7F) | 0x80)
        n >>= 7
    return bytes(reversed(out))


def midi_file(tune, repeat, source):
    """A Standard MIDI File of a tune: one track per instrument, played `repeat` times over.

    Notes are NAME:COUNTS in eighth notes (a chord joins names with '+', r is a rest); a track
    names its General MIDI program (0-based) or plays channel 10's drums."""
    tempo = int(round(60_000_000 / tune["tempo"]))
    chunks = [b"MTrk" + struct.pack(">I", 11) + b"\x00\xff\x51\x03" + tempo.to_bytes(3, "big") + b"\x00\xff\x2f\x00"]
    melodic = 0
    for t in tune["tracks"]:
        if t.get("drums"):
            channel = 9
        else:
            channel = melodic + (melodic >= 9)
            melodic += 1
        if channel > 15:
            raise BuildError(f"{source}: more instruments than MIDI channels")
        events = []  # (tick, order, bytes): note-offs before note-ons at the same tick
        if not t.get("drums"):
            events.append((0, 0, bytes([0xC0 | channel, t["program"]])))
            events.append((0, 0, bytes([0xB0 | channel, 7, int(t.get("volume", 100))])))
            events.append((0, 0, bytes([0xB0 | channel, 10, 64 + int(t.get("pan", 0))])))
        velocity, gate = int(t.get("velocity", 90)), float(t.get("gate", 0.9))
        tick = 0
        for _ in range(repeat):
            for token in " ".join(t["notes"]).split():
                name, _, count = token.partition(":")
                length = int(round(TICKS * float(count or 1)))
                if name != "r":
                    for note in name.split("+"):
                        key = midi_key(note, source)
                        events.append((tick, 1, bytes([0x90 | channel, key, velocity])))
                        events.append((tick + max(1, int(length * gate)), 0, bytes([0x80 | channel, key, 0])))
                tick += length
        events.append((tick + TICKS, 2, b"\xff\x2f\x00"))
        events.sort(key=lambda e: (e[0], e[1]))
        body, last = bytearray(), 0
        for at, _, data in events:
            body += vlq(at - last) + data
            last = at
        chunks.append(b"MTrk" + struct.pack(">I", len(body)) + bytes(body))
    return b"MThd" + struct.pack(">IHHH", 6, 1, len(chunks), TICKS * 2) + b"".join(chunks)


def render_tune(tune, repeat, out, work, source):
    """Plays a tune on the General MIDI soundfont into a WAV, mono unless the tune is 'stereo', the
    instruments' tails included."""
    mid, raw = os.path.join(work, "tune.mid"), os.path.join(work, "tune.wav")
    with open(mid, "wb") as f:
        f.write(midi_file(tune, repeat, source))
    if not os.path.isfile(SOUNDFONT):
        raise BuildError(f"{source}: {SOUNDFONT} is missing: install the Debian package {SOUNDFONT_PACKAGE}")
    # Loading only the samples the tune plays (the same sound) saves most of the soundfont's load.
    run(["fluidsynth", "-n", "-i", "-q", "-o", "synth.dynamic-sample-loading=1", "-g", str(tune.get("gain", 0.5)),
         "-r", str(RATE), "-O", "float",
         "-T", "wav", "-F", raw, SOUNDFONT, mid], source)
    if tune.get("stereo"):
        run(["sox", raw, "-r", str(RATE), "-b", "16", "-c", "2", out], source)
    else:
        run(["sox", raw, "-r", str(RATE), "-b", "16", "-c", "1", out, "remix", "-"], source)


def foley_models():
    """The sound models (assets/foley), which need numpy: only a sound build loads them."""
    try:
        import foley
    except ImportError as e:
        raise BuildError(f"the sound models need numpy ({e}): run scripts/setup.sh")
    return foley


def run_recipe(recipe, out, target, peak, work, source):
    """Makes an effect: a tune played on instruments, a sound model of assets/foley, or sox
    argument lists run in order ({out} is their result, any other {name} a scratch file); then
    its loop, its 'post' steps and its level."""
    result = os.path.join(work, "out.wav")
    if "tune" in recipe:
        render_tune(recipe["tune"], 1, result, work, source)
    if "model" in recipe:
        try:
            foley_models().render(recipe["model"], recipe.get("args", {}), result)
        except (KeyError, TypeError, ValueError) as e:
            raise BuildError(f"{source}: {e}")
    for step in recipe.get("sox", []):
        run(["sox"] + [re.sub(r"\{(\w+)\}", lambda m: os.path.join(work, m.group(1) + ".wav"), str(a))
                       for a in step], source)
    # sox makes 48 kHz from nothing unless told; loop lengths count samples at the final rate.
    wav = os.path.join(work, "rate.wav")
    run(["sox", result, "-r", str(RATE), "-b", "16", "-c", "1", wav], source)
    if "loop" in recipe:
        looped = os.path.join(work, "looped.wav")
        make_loop(wav, looped, recipe["loop"], work, source)
        wav = looped
    final = os.path.join(work, "final.wav")
    run(["sox", wav, final] + recipe.get("post", []), source)
    finish(final, out, target, peak, work, source)


def read_json(path):
    """A recipe file; a malformed one is an error naming it."""
    try:
        return json.loads(read_text(path))
    except json.JSONDecodeError as e:
        raise BuildError(f"{rel(path)}: {e}")


def effect_tasks(root, mix):
    path = os.path.join(root, "sounds", "effects.json")
    recipes = read_json(path)
    tasks = []
    for name, recipe in recipes.items():
        if name.startswith("_"):
            continue
        source = f"{rel(path)} ({name})"
        cls, target = mix_target(mix, name, "effect")
        models = foley_models().version() if "model" in recipe else ""
        limit = peak_limit(mix, name)
        tasks.append(sound_task(name, digest("effect", json.dumps(recipe, sort_keys=True), models, target, limit), source,
                                lambda out, work, r=recipe, s=source, t=target, p=limit: run_recipe(r, out, t, p, work, s),
                                cls))
    return tasks


def music_tasks(root, mix):
    path = os.path.join(root, "sounds", "music.json")
    music = read_json(path)
    source = rel(path)
    lengths = [track_counts(t) for t in music["tracks"]]
    if len(set(lengths)) != 1:
        raise BuildError(f"{source}: tracks differ in length: {', '.join(f'{x:g}' for x in lengths)} eighths")
    loop = lengths[0] * 60.0 / music["tempo"] / 2
    cls, target = mix_target(mix, music["file"], "music")

    def make(out, work):
        # Played twice; the second time already carries the first one's ringing tail into its
        # start, so it joins its own start without a seam.
        twice, looped = os.path.join(work, "twice.wav"), os.path.join(work, "looped.wav")
        render_tune(music, 2, twice, work, source)
        make_loop(twice, looped, {"length": loop, "wrap": True}, work, source)
        finish(looped, out, target, mix["peak"], work, source)

    return [sound_task(music["file"], digest("music", json.dumps(music, sort_keys=True), target, mix["peak"]), source,
                       make, cls)]


# ---------------------------------------------------------------- fonts and particles


def file_hash(path, source):
    try:
        with open(path, "rb") as f:
            return hashlib.sha256(f.read()).hexdigest()
    except OSError:
        return None


def font_tasks(root):
    table = os.path.join(root, "fonts", "fonts.txt")
    tasks = []
    for n, line in enumerate(read_text(table).splitlines(), 1):
        if not line.strip() or line.startswith("#"):
            continue
        parts = [p.strip() for p in line.split("|")]
        if len(parts) != 4:
            raise BuildError(f"{rel(table)}:{n}: expected 'name | package | font file | licence files'")
        name, package, font, licences = parts
        licences = [p.strip() for p in licences.split(",")]
        source = f"{rel(table)}:{n} ({name})"
        for p in [font] + licences:
            if not os.path.isfile(p):
                raise BuildError(f"{source}: {p} is missing: install the Debian package {package}")

        def copy(out, work, font=font):
            shutil.copyfile(font, out)

        def licence(out, work, licences=licences, name=name, package=package, font=font):
            with open(out, "w", encoding="utf-8") as f:
                f.write(f"{name} is {os.path.basename(font)} from the Debian package {package}, unchanged.\n\n")
                for p in licences:
                    f.write(f"==> {p} <==\n")
                    f.write(read_text(p))
                    f.write("\n")

        tasks.append(Task(name, digest("font", file_hash(font, source)), source, copy))
        stem = os.path.splitext(name)[0]
        tasks.append(Task(stem + ".LICENSE.txt", digest("licence", name, package, font,
                                                        *(file_hash(p, source) for p in licences)),
                          source, licence))
    return tasks


def particle_tasks(root, picture_names):
    folder = os.path.join(root, "particles")
    tasks = []
    for fn in sorted(os.listdir(folder)) if os.path.isdir(folder) else []:
        if not fn.endswith(".plist"):
            continue
        path = os.path.join(folder, fn)
        data = read_text(path)
        try:
            top = ET.fromstring(data)
        except ET.ParseError as e:
            raise BuildError(f"{rel(path)}: not well-formed XML: {e}")
        d = top.find("dict") if top.tag == "plist" else None
        if d is None:
            raise BuildError(f"{rel(path)}: expected <plist> holding one <dict>")
        items = list(d)
        for key, value in zip(items[::2], items[1::2]):
            if key.tag != "key":
                raise BuildError(f"{rel(path)}: expected <key>, got <{key.tag}>")
            if key.text == "textureFileName" and picture_names is not None and value.text not in picture_names:
                raise BuildError(f"{rel(path)}: texture '{value.text}' has no picture source")
        tasks.append(Task(fn, digest("particle", data), rel(path),
                          lambda out, work, p=path: shutil.copyfile(p, out)))
    return tasks


# ---------------------------------------------------------------- the build


def collect(root):
    errors, tasks = [], []
    pictures = None
    try:
        pictures = picture_tasks(root, errors)
        tasks += pictures
    except BuildError as e:
        errors.append(str(e))
    try:
        mix = load_mix(os.path.join(root, "sounds"))
        for make in (voice_tasks, effect_tasks, music_tasks):
            try:
                tasks += make(root, mix)
            except BuildError as e:
                errors.append(str(e))
    except BuildError as e:
        errors.append(str(e))
    try:
        tasks += font_tasks(root)
    except BuildError as e:
        errors.append(str(e))
    try:
        # Without the pictures' list (its error is reported already) textures cannot be checked.
        tasks += particle_tasks(root, None if pictures is None else {t.name for t in pictures})
    except BuildError as e:
        errors.append(str(e))
    seen = {}
    for t in tasks:
        if t.name in seen:
            errors.append(f"{t.source}: {t.name} is also made from {seen[t.name]}")
        seen[t.name] = t.source
    return tasks, errors


def build_one(task, out_dir):
    work = tempfile.mkdtemp(prefix="asset-", dir=os.path.join(out_dir, ".work"))
    try:
        # Written beside the result first, so a failed or stopped build never leaves half a file.
        partial = os.path.join(work, task.name)
        os.makedirs(os.path.dirname(partial), exist_ok=True)
        os.makedirs(os.path.dirname(os.path.join(out_dir, task.name)), exist_ok=True)
        made = task.make(partial, work)
        os.replace(partial, os.path.join(out_dir, task.name))
        return made
    finally:
        shutil.rmtree(work, ignore_errors=True)


def load_json(path):
    try:
        with open(path, encoding="utf-8") as f:
            return json.load(f)
    except (OSError, ValueError):
        return {}


def write_atomically(path, write):
    tmp = path + ".tmp"
    with open(tmp, "w", encoding="utf-8") as f:
        write(f)
    os.replace(tmp, path)


def write_trim_manifest(path, trims):
    def write(f):
        f.write("# Pictures stored trimmed to their visible part: name, full width and height, left and\n"
                "# top of the stored part in pixels from the full picture's top-left corner; for a part\n"
                "# of one colour stored as one pixel, the width and height that pixel covers; for a part\n"
                "# cut out of a surround of one colour, its width and height, the colour (#rrggbbaa) and\n"
                "# the rectangle it fills around the part (left, top, width, height).\n")
        for name in sorted(n for n, t in trims.items() if t):
            f.write(f"{name} {' '.join(str(v) for v in trims[name])}\n")

    write_atomically(path, write)


def write_sound_manifest(path, sounds):
    def write(f):
        f.write("# Every sound: name, its class in the mixer (music, voice or effect) and its length in\n"
                "# seconds.\n")
        for name in sorted(n for n, v in sounds.items() if v):
            f.write(f"{name} {sounds[name][0]} {sounds[name][1]:g}\n")

    write_atomically(path, write)


def main():
    ap = argparse.ArgumentParser(description="Build every asset of the game into one directory.")
    ap.add_argument("--out", required=True, help="directory to build the assets into")
    ap.add_argument("--jobs", type=int, default=os.cpu_count() or 1, help="tools run at once")
    ap.add_argument("--verbose", action="store_true", help="name every file made")
    args = ap.parse_args()

    out_dir = os.path.abspath(args.out)
    os.makedirs(os.path.join(out_dir, ".work"), exist_ok=True)
    stamp_path = os.path.join(out_dir, STAMP_FILE)
    stamps = load_json(stamp_path)
    trims_path = os.path.join(out_dir, TRIMS_FILE)
    trims = load_json(trims_path)
    sounds_path = os.path.join(out_dir, SOUNDS_FILE)
    sounds = load_json(sounds_path)

    tasks, errors = collect(HERE)
    names = {t.name for t in tasks}
    if not errors:
        # An output whose source is gone would otherwise linger and hide the loss.
        for name in [n for n in stamps if n not in names]:
            try:
                os.remove(os.path.join(out_dir, name))
            except FileNotFoundError:
                pass
            del stamps[name]
            trims.pop(name, None)
            sounds.pop(name, None)

    # A picture whose trim entry is lost is made again: its sizes would be wrong without one.
    todo = [t for t in tasks if stamps.get(t.name) != t.key or not os.path.exists(os.path.join(out_dir, t.name))
            or (t.picture and t.name not in trims) or (t.sound and (sounds.get(t.name) or [None])[0] != t.sound)]
    built = 0
    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, args.jobs)) as pool:
        futures = {pool.submit(build_one, t, out_dir): t for t in todo}
        for fut in concurrent.futures.as_completed(futures):
            t = futures[fut]
            try:
                made = fut.result()
            except BuildError as e:
                errors.append(str(e))
                stamps.pop(t.name, None)
                continue
            except OSError as e:
                errors.append(f"{t.source}: {e}")
                stamps.pop(t.name, None)
                continue
            stamps[t.name] = t.key
            if t.picture:
                trims[t.name] = made
            if t.sound:
                sounds[t.name] = made
            built += 1
            if args.verbose:
                print(f"assets: made {t.name}")

    write_atomically(stamp_path, lambda f: json.dump(stamps, f, indent=0, sort_keys=True))
    write_atomically(trims_path, lambda f: json.dump(trims, f, indent=0, sort_keys=True))
    # Each picture set has its own manifest, in its own pixels, under the same names.
    high = HIGH_DENSITY + "/"
    write_trim_manifest(os.path.join(out_dir, TRIM_MANIFEST),
                        {n: trims.get(n) for n in names if not n.startswith(high)})
    os.makedirs(os.path.join(out_dir, HIGH_DENSITY), exist_ok=True)
    write_trim_manifest(os.path.join(out_dir, HIGH_DENSITY, TRIM_MANIFEST),
                        {n[len(high):]: trims.get(n) for n in names if n.startswith(high)})
    write_atomically(sounds_path, lambda f: json.dump(sounds, f, indent=0, sort_keys=True))
    write_sound_manifest(os.path.join(out_dir, SOUND_MANIFEST), {n: sounds.get(n) for n in names})
    shutil.rmtree(os.path.join(out_dir, ".work"), ignore_errors=True)

    print(f"assets: {built} made, {len(tasks) - len(todo)} up to date, {len(errors)} failed ({out_dir})")
    for e in sorted(errors):
        print(f"assets: error: {e}", file=sys.stderr)
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main())
