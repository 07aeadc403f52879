#!/usr/bin/env python3
"""Plays the game in a window under Xvfb and reports what its frames cost, per renderer.

    python3 bench/playthrough.py [--binary build-bench/sugarplum]
        [--renderers software,software-no-damage,accelerated]

For each renderer: starts Xvfb (Mesa's llvmpipe is then the only OpenGL), launches the game
with --renderer and --frame-log (a "-no-damage" suffix adds --no-damage: the software
renderer redrawing the whole window every frame), plays bench/playthrough.script through the X server with
xdotool (the script runner's commands: wait, tap, down, move, up, drag, back), and reports per
scene the median, p95 and worst frame, the frames over 16.7 ms, the time from launch to the
first frame shown, the peak memory (VmHWM) and the CPU the game took. Needs Xvfb and xdotool
(scripts/setup.sh installs them). Standard library only; nothing is run through a shell.
"""

import argparse
import os
import signal
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
DESIGN_HEIGHT = 640
FRAME = 1 / 60
BUDGET_MS = 1000 / 60


def start_xvfb():
    """An Xvfb on a display number it picks itself; returns (process, display)."""
    read, write = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "1280x800x24",
                             "-nolisten", "tcp"], pass_fds=(write,), stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL)
    os.close(write)
    with os.fdopen(read) as f:
        number = f.readline().strip()
    if not number:
        raise SystemExit("playthrough: Xvfb did not start")
    return xvfb, ":" + number


class Player:
    """Sends a runner script's input to the game's window through xdotool, in real time."""

    def __init__(self, env, window):
        self.env, self.window = env, window

    def xdotool(self, *args):
        subprocess.run(["xdotool"] + [str(a) for a in args], env=self.env, check=True)

    def point(self, x, y):
        return round(float(x)), round(DESIGN_HEIGHT - float(y))

    def move(self, x, y):
        px, py = self.point(x, y)
        self.xdotool("mousemove", "--window", self.window, px, py)

    def play(self, path):
        with open(path, encoding="utf-8") as f:
            for n, line in enumerate(f, 1):
                words = line.split()
                if not words or words[0].startswith("#"):
                    continue
                cmd, args = words[0], words[1:]
                if cmd == "wait":
                    time.sleep(float(args[0]))
                elif cmd == "frames":
                    time.sleep(int(args[0]) * FRAME)
                elif cmd == "tap":
                    self.move(*args)
                    self.xdotool("click", "1")
                elif cmd == "down":
                    self.move(*args)
                    self.xdotool("mousedown", "1")
                elif cmd == "move":
                    self.move(*args)
                elif cmd == "up":
                    self.move(*args)
                    self.xdotool("mouseup", "1")
                elif cmd == "drag":
                    x1, y1, x2, y2 = (float(a) for a in args[:4])
                    steps = int(args[4]) if len(args) > 4 else 10
                    self.move(x1, y1)
                    self.xdotool("mousedown", "1")
                    for i in range(1, steps + 1):
                        time.sleep(FRAME)
                        self.move(x1 + (x2 - x1) * i / steps, y1 + (y2 - y1) * i / steps)
                    self.xdotool("mouseup", "1")
                elif cmd == "back":
                    self.xdotool("key", "--window", self.window, "Escape")
                else:
                    raise SystemExit(f"playthrough: {path}:{n}: '{cmd}' cannot be played in a window")


def wait_for_first_frame(log, game, timeout=10.0):
    end = time.time() + timeout
    while time.time() < end and game.poll() is None:
        try:
            with open(log, encoding="utf-8") as f:
                if len(f.readlines()) > 1:
                    return
        except OSError:
            pass
        time.sleep(0.002)
    raise SystemExit("playthrough: the game showed no frame")


def read_frames(path):
    frames = []
    with open(path, encoding="utf-8") as f:
        for line in f:
            if line.startswith("#"):
                continue
            number, shown, ms, scene = line.rstrip("\n").split("\t")
            frames.append((int(number), float(shown), float(ms), scene))
    return frames


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def peak_kib(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    return 0


def percentile(values, p):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(p * len(ordered)))]


def run(binary, variant, script, assets):
    renderer, _, rest = variant.partition("-")
    extra = ["--no-damage"] if rest == "no-damage" else []
    xvfb, display = start_xvfb()
    work = tempfile.mkdtemp(prefix="sp-playthrough-")
    log = os.path.join(work, "frames.tsv")
    env = dict(os.environ, DISPLAY=display, SDL_AUDIODRIVER="dummy")
    env.pop("SUGARPLUM_RENDERER", None)
    cmd = [binary, "--renderer", renderer, "--frame-log", log,
           "--store", os.path.join(work, "store.sqlite"), "--seed", "1"]
    if assets:
        cmd += ["--assets", assets]
    # The store made beforehand: a first launch ever, which creates it, is not the one timed.
    subprocess.run(cmd[:1] + ["--headless", "--script", "-"] + cmd[5:], input="", text=True,
                   env=env, stdout=subprocess.DEVNULL, check=True)
    try:
        launched = time.time()
        game = subprocess.Popen(cmd + extra, env=env, stderr=subprocess.PIPE, text=True)
        # Nothing else runs until the first frame is shown, so the launch is timed alone.
        wait_for_first_frame(log, game)
        window = subprocess.run(["xdotool", "search", "--sync", "--name", "^Sugarplum$"], env=env,
                                capture_output=True, text=True, check=True).stdout.split()[0]
        started = time.time()
        Player(env, window).play(script)
        wall = time.time() - started
        cpu, peak = cpu_seconds(game.pid), peak_kib(game.pid)
        game.send_signal(signal.SIGTERM)
        errors = game.communicate(timeout=10)[1]
    finally:
        xvfb.terminate()
        xvfb.wait()
    frames = read_frames(log)
    chosen = next((l for l in errors.splitlines() if "drawing with" in l), "")
    return frames, launched, cpu / wall, peak, chosen


def report(renderer, frames, launched, cpu, peak, chosen):
    print(f"\n== {renderer}: {chosen.split('] ', 1)[-1]}")
    print(f"launch to first frame {1000 * (frames[0][1] - launched):.0f} ms; peak memory "
          f"{peak / 1024:.1f} MiB; CPU {100 * cpu:.0f} % of one core; {len(frames)} frames")
    scenes = []
    for _, _, _, scene in frames:
        if scene not in scenes:
            scenes.append(scene)
    print(f"{'scene':<12} {'frames':>6} {'median':>7} {'p95':>7} {'worst':>7} {'> 16.7':>6}  (ms)")
    for scene in scenes:
        ms = [f[2] for f in frames if f[3] == scene]
        over = sum(1 for m in ms if m > BUDGET_MS)
        print(f"{scene:<12} {len(ms):>6} {statistics.median(ms):>7.2f} {percentile(ms, 0.95):>7.2f} "
              f"{max(ms):>7.2f} {over:>6}")
    worst = max(frames, key=lambda f: f[2])
    print(f"worst frame: {worst[2]:.2f} ms, frame {worst[0]} in {worst[3]}")


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--binary", default=os.path.join(HERE, "..", "build-bench", "sugarplum"))
    ap.add_argument("--assets", help="the built assets (default: beside the binary)")
    ap.add_argument("--renderers", default="software,software-no-damage,accelerated")
    ap.add_argument("--script", default=os.path.join(HERE, "playthrough.script"))
    args = ap.parse_args()
    for renderer in args.renderers.split(","):
        report(renderer, *run(args.binary, renderer, args.script, args.assets))
    return 0


if __name__ == "__main__":
    sys.exit(main())
