#!/usr/bin/env python3
"""Draws every built picture onto labelled contact sheets, to look at the whole art at a glance.

    python3 assets/contact_sheet.py --assets DIR --out OUTDIR [--per-sheet N]

Each thumbnail stands on a checkerboard (so transparency shows) over its file name and its size in
points; pressed pictures follow their normal ones. Uses ImageMagick's montage, without a shell.
"""

import argparse
import concurrent.futures
import os
import struct
import subprocess
import sys
import tempfile

FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"


def picture_size(path):
    """Width and height of a PNG or JPEG, read from its header."""
    with open(path, "rb") as f:
        data = f.read(65536)
    if data[:8] == b"\x89PNG\r\n\x1a\n":
        return struct.unpack(">II", data[16:24])
    i = 2
    while i + 9 < len(data) and data[:2] == b"\xff\xd8":
        if data[i] != 0xFF:
            break
        marker, length = data[i + 1], struct.unpack(">H", data[i + 2 : i + 4])[0]
        if marker in (0xC0, 0xC1, 0xC2):
            h, w = struct.unpack(">HH", data[i + 5 : i + 9])
            return w, h
        i += 2 + length
    return None


def read_trims(assets):
    """Pictures stored trimmed (trim.txt): name -> (full width, full height, left, top, and the
    stored part's width and height when one pixel stands for it, or its size, its surround's
    colour and the rectangle that colour fills)."""
    trims = {}
    try:
        with open(os.path.join(assets, "trim.txt"), encoding="utf-8") as f:
            for line in f:
                parts = line.split()
                if len(parts) in (5, 7, 12) and not line.startswith("#"):
                    trims[parts[0]] = tuple(v if v.startswith("#") else int(v) for v in parts[1:])
    except OSError:
        pass
    return trims


def main():
    ap = argparse.ArgumentParser(description="Draw labelled contact sheets of the built pictures.")
    ap.add_argument("--assets", required=True, help="directory build.py built into")
    ap.add_argument("--out", required=True, help="directory for the sheets")
    ap.add_argument("--per-sheet", type=int, default=30, help="thumbnails per sheet (6 across)")
    args = ap.parse_args()

    names = sorted(n for n in os.listdir(args.assets) if n.endswith((".png", ".jpg")))
    if not names:
        print(f"contact_sheet: no pictures in {args.assets}", file=sys.stderr)
        return 1
    os.makedirs(args.out, exist_ok=True)
    for old in os.listdir(args.out):
        if old.startswith("sheet_") and old.endswith(".png"):
            os.remove(os.path.join(args.out, old))

    trims = read_trims(args.assets)
    with tempfile.TemporaryDirectory() as work:
        # Each picture first goes onto a checkerboard of its own (full) size, so its transparency
        # shows; a trimmed one goes back where it was cut from.
        def backed(name):
            path = os.path.join(args.assets, name)
            size = picture_size(path)
            out = os.path.join(work, name + ".png")
            if size is None:
                return name, None, None
            at = "+0+0"
            picture = [path]
            if name in trims:
                w, h, left, top, *stretched = trims[name]
                size, at = (w, h), f"+{left}+{top}"
                if len(stretched) == 2:
                    at = f"{stretched[0]}x{stretched[1]}!{at}"
                elif stretched:  # cut out of a surround of one colour: put back into it
                    colour, fl, ft, fw, fh = stretched[2:]
                    picture = ["(", "-size", f"{fw}x{fh}", f"xc:{colour}", path, "-geometry",
                               f"+{left - fl}+{top - ft}", "-compose", "copy", "-composite",
                               "-compose", "over", ")"]
                    at = f"+{fl}+{ft}"
            cmd = ["convert", "-size", f"{size[0]}x{size[1]}", "tile:pattern:checkerboard"] + \
                picture + ["-geometry", at, "-composite", out]
            ok = subprocess.run(cmd, capture_output=True).returncode == 0
            return name, size, out if ok else None

        with concurrent.futures.ThreadPoolExecutor(os.cpu_count() or 1) as pool:
            thumbs = list(pool.map(backed, names))
        for name, size, path in thumbs:
            if path is None:
                print(f"contact_sheet: cannot read {name}", file=sys.stderr)
        thumbs = [t for t in thumbs if t[2]]

        sheets = [thumbs[i : i + args.per_sheet] for i in range(0, len(thumbs), args.per_sheet)]
        for k, group in enumerate(sheets, 1):
            cmd = ["montage", "-font", FONT, "-pointsize", "13", "-background", "#e8e8e8",
                   "-tile", "6x", "-geometry", "220x160+8+8"]
            for name, size, path in group:
                cmd += ["-label", f"{name}\n{size[0]} x {size[1]} pt", path]
            out = os.path.join(args.out, f"sheet_{k:02d}.png")
            cmd.append(out)
            p = subprocess.run(cmd, capture_output=True)
            if p.returncode != 0:
                err = p.stderr.decode(errors="replace")
                print(f"contact_sheet: montage failed on sheet {k}: {err}", file=sys.stderr)
                return 1
            print(f"contact_sheet: {out} ({len(group)} pictures)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
