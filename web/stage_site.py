#!/usr/bin/env python3
"""Prepares the page's files from the built assets, and compresses the finished site.

    python3 web/stage_site.py stage ASSETS STAGE [--jobs N]
    python3 web/stage_site.py compress SITE

`stage` splits the assets into what every visit downloads (sounds, fonts, particle definitions,
the trim manifests: STAGE/common) and one folder per picture density (STAGE/1x, STAGE/2x), so a
page downloads only the pictures of the density it draws at. A picture is stored as WebP where
that is smaller (lossless for a PNG, at a JPEG's quality for a JPEG), under its own name: the
browser decodes by content. Only what changed is made again.

`compress` writes a gzip and a brotli copy beside every file of the site worth compressing
(FILE.gz, FILE.br) for a server to hand out as they are (scripts/web.sh serves them so).
"""

import argparse
import concurrent.futures
import gzip
import json
import os
import shutil
import subprocess
import sys

HIGH_DENSITY = "2x"
PICTURE = (".png", ".jpg", ".jpeg")
STAMPS = ".stage-stamps.json"
# Files a compressed copy does not shrink: already compressed formats.
STORED_AS_IS = (".gz", ".br", ".png", ".jpg", ".jpeg", ".webp", ".mp3", ".ogg", ".ico")


def run(cmd):
    p = subprocess.run(cmd, stdin=subprocess.DEVNULL, capture_output=True)
    if p.returncode != 0:
        raise RuntimeError(f"{cmd[0]} failed: {p.stderr.decode(errors='replace').strip()}")


def smaller_as_webp(src, dest, work):
    """Writes `dest` as the smaller of `src` and its WebP."""
    webp = work + ".webp"
    lossless = src.lower().endswith(".png")
    options = ["-define", "webp:lossless=true", "-define", "webp:method=4"] if lossless \
        else ["-quality", "90", "-define", "webp:method=4"]
    try:
        run(["convert", src] + options + ["webp:" + webp])
        if os.path.getsize(webp) < os.path.getsize(src):
            os.replace(webp, dest)
            return
    finally:
        if os.path.exists(webp):
            os.remove(webp)
    shutil.copyfile(src, dest)


def stage(assets, out, jobs):
    stamps_path = os.path.join(out, STAMPS)
    try:
        with open(stamps_path, encoding="utf-8") as f:
            stamps = json.load(f)
    except (OSError, ValueError):
        stamps = {}
    todo, wanted = [], set()
    for folder, _, files in os.walk(assets):
        rel_dir = os.path.relpath(folder, assets)
        if rel_dir != "." and any(part.startswith(".") for part in rel_dir.split(os.sep)):
            continue
        for name in files:
            if name.startswith("."):
                continue
            src = os.path.join(folder, name)
            rel = os.path.normpath(os.path.join(rel_dir, name))
            if name.lower().endswith(PICTURE):
                high = rel.startswith(HIGH_DENSITY + os.sep)
                dest = os.path.join(out, HIGH_DENSITY if high else "1x", rel)
            else:
                dest = os.path.join(out, "common", rel)
            wanted.add(dest)
            st = os.stat(src)
            stamp = f"{st.st_size}:{st.st_mtime_ns}"
            if stamps.get(dest) != stamp or not os.path.exists(dest):
                todo.append((src, dest, stamp))

    def make(item):
        src, dest, stamp = item
        os.makedirs(os.path.dirname(dest), exist_ok=True)
        if src.lower().endswith(PICTURE):
            smaller_as_webp(src, dest, dest + ".part")
        else:
            shutil.copyfile(src, dest)
        return dest, stamp

    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, jobs)) as pool:
        for dest, stamp in pool.map(make, todo):
            stamps[dest] = stamp
    # What the assets no longer have goes from the stage too.
    for folder, _, files in os.walk(out):
        for name in files:
            path = os.path.join(folder, name)
            if name != STAMPS and path not in wanted:
                os.remove(path)
                stamps.pop(path, None)
    with open(stamps_path, "w", encoding="utf-8") as f:
        json.dump(stamps, f, indent=0, sort_keys=True)
    print(f"stage: {len(todo)} made, {len(wanted) - len(todo)} up to date ({out})")


def compress(site):
    made = 0
    for folder, _, files in os.walk(site):
        for name in files:
            path = os.path.join(folder, name)
            if name.lower().endswith(STORED_AS_IS) or name.startswith("."):
                continue
            for suffix, write in ((".gz", write_gzip), (".br", write_brotli)):
                copy = path + suffix
                if os.path.exists(copy) and os.path.getmtime(copy) >= os.path.getmtime(path):
                    continue
                write(path, copy + ".part")
                os.replace(copy + ".part", copy)
                made += 1
    print(f"compress: {made} copies made ({site})")


def write_gzip(path, out):
    with open(path, "rb") as src, open(out, "wb") as raw:
        # No name or time in the header: the same file compresses to the same bytes.
        with gzip.GzipFile(filename="", mode="wb", compresslevel=9, fileobj=raw, mtime=0) as gz:
            shutil.copyfileobj(src, gz)


def write_brotli(path, out):
    run(["brotli", "--best", "--force", "--output=" + out, path])


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    sub = ap.add_subparsers(dest="command", required=True)
    s = sub.add_parser("stage")
    s.add_argument("assets")
    s.add_argument("out")
    s.add_argument("--jobs", type=int, default=os.cpu_count() or 1)
    c = sub.add_parser("compress")
    c.add_argument("site")
    args = ap.parse_args()
    try:
        if args.command == "stage":
            stage(os.path.abspath(args.assets), os.path.abspath(args.out), args.jobs)
        else:
            compress(os.path.abspath(args.site))
    except (OSError, RuntimeError) as e:
        print(f"{args.command}: error: {e}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
