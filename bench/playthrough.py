#!/usr/bin/env python3
"""Plays the game in a window under Xvfb, damage tracked and not, beside the floor program.

    python3 bench/playthrough.py [--binary build-bench/sugarplum] [--cores N]
        [--renderers software,software-no-damage,accelerated] [--floor PROGRAM|none]

For each renderer: starts Xvfb (Mesa's llvmpipe is then the only OpenGL), launches the game
with --renderer and --frame-log (a "-no-damage" suffix adds --no-damage: the software
renderer redrawing the whole window every frame), plays bench/playthrough.script through the
X server with xdotool (the script runner's commands: wait, tap, down, move, up, drag, back).
Then plays it once more with --draw-log, untimed, and has the floor program (bench/floor: plain
SDL, the same software renderer) redraw the recorded frames whole at 60 frames a second: the
floor for a full redraw of the very same pictures. Reports, for each run, the time from launch
to the first frame shown, the peak memory (VmHWM; the floor's maximum resident size) and the CPU
taken, and per scene, side by side ("on": damage tracked, "off": --no-damage, "floor"), the
median, p95 and worst frame and the frames over 16.7 ms, with each run's figure over the
floor's. --cores N runs all of it (Xvfb, xdotool, the game, the floor) on cores 0 to N-1, as
taskset would. Needs Xvfb and xdotool (scripts/setup.sh installs them). Standard library only;
nothing is run through a shell.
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


# What each variant is called in the tables.
NAMES = {"software": "on", "software-no-damage": "off"}


def run(binary, variant, script, assets, draw_log=None):
    """Plays the script in the game; `draw_log` also has the game write its draw calls there."""
    renderer, _, rest = variant.partition("-")
    extra = ["--no-damage"] if rest == "no-damage" else []
    if draw_log:
        extra += ["--draw-log", draw_log]
    xvfb, display = start_xvfb()
    work = tempfile.mkdtemp(prefix="sp-playthrough-")
    log = os.path.join(work, "frames.tsv")
    env = dict(os.environ, DISPLAY=display, SDL_AUDIODRIVER="dummy")
    env.pop("SUGARPLUM_RENDERER", None)
    env.pop("SUGARPLUM_NO_DAMAGE", None)
    common = ["--store", os.path.join(work, "store.sqlite"), "--seed", "1"]
    if assets:
        common += ["--assets", assets]
    cmd = [binary, "--renderer", renderer, "--frame-log", log] + common
    # The store made beforehand: a first launch ever, which creates it, is not the one timed.
    subprocess.run([binary, "--headless", "--script", "-"] + common, input="", text=True,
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
    how = f"{variant}, {chosen.split('] ', 1)[-1]}"
    return Run(NAMES.get(variant, variant), frames, launched, cpu / wall, peak, how)


def run_floor(floor, draw_log):
    """Replays the recorded frames in the floor program, which ends after the last one."""
    xvfb, display = start_xvfb()
    work = tempfile.mkdtemp(prefix="sp-floor-")
    log = os.path.join(work, "frames.tsv")
    env = dict(os.environ, DISPLAY=display)
    try:
        launched = time.time()
        program = subprocess.Popen([floor, "--draw-log", draw_log, "--frame-log", log], env=env)
        _, status, usage = os.wait4(program.pid, 0)
        program.returncode = os.waitstatus_to_exitcode(status)
    finally:
        xvfb.terminate()
        xvfb.wait()
    if program.returncode != 0:
        raise SystemExit(f"playthrough: the floor program failed ({program.returncode})")
    frames = read_frames(log)
    wall = frames[-1][1] - frames[0][1]
    cpu = (usage.ru_utime + usage.ru_stime) / wall if wall > 0 else 0
    # Its launch decodes every picture of the play-through at once: not the game's launch.
    return Run("floor", frames, launched, cpu, usage.ru_maxrss,
               "plain SDL, software renderer onto the window surface, whole frames")


class Run:
    def __init__(self, name, frames, launched, cpu, peak, how):
        self.name, self.frames, self.launched = name, frames, launched
        self.cpu, self.peak, self.how = cpu, peak, how

    def scene_ms(self, scene):
        return [f[2] for f in self.frames if scene is None or f[3] == scene]


def report(run):
    print(f"== {run.name}: {run.how}")
    launch = "start, every picture decoded first," if run.name == "floor" else "launch"
    print(f"   {launch} to first frame {1000 * (run.frames[0][1] - run.launched):.0f} ms; peak memory "
          f"{run.peak / 1024:.1f} MiB; CPU {100 * run.cpu:.0f} % of one core; "
          f"{len(run.frames)} frames")
    worst = max(run.frames, key=lambda f: f[2])
    print(f"   worst frame: {worst[2]:.2f} ms, frame {worst[0]} in {worst[3]}")


MEASURES = [("median", statistics.median), ("p95", lambda ms: percentile(ms, 0.95)),
            ("worst", max), (f"> {BUDGET_MS:.1f}", lambda ms: sum(1 for m in ms if m > BUDGET_MS))]


def side_by_side(runs):
    """Per scene of the first run, each measure for every run, and each run against the last
    (the floor) where the last is the floor."""
    scenes = []
    for _, _, _, scene in runs[0].frames:
        if scene not in scenes:
            scenes.append(scene)
    floor = runs[-1] if runs[-1].name == "floor" else None
    for title, measure in MEASURES:
        counted = title.startswith(">")
        head = f"{title + (' frames' if counted else ' ms'):<14}{'frames':>7}"
        head += "".join(f"{r.name:>{width(r)}}" for r in runs)
        if floor and not counted:
            head += "".join(f"{r.name + '/floor':>{width(r) + 6}}" for r in runs[:-1])
        print("\n" + head)
        for scene in scenes + [None]:
            values = [r.scene_ms(scene) for r in runs]
            line = f"{scene or 'all':<14}{len(values[0]):>7}"
            figures = [measure(v) if v else None for v in values]
            for r, f in zip(runs, figures):
                line += f"{'-' if f is None else (f'{f:d}' if counted else f'{f:.2f}'):>{width(r)}}"
            if floor and not counted:
                for r, f in zip(runs[:-1], figures):
                    ratio = f / figures[-1] if f is not None and figures[-1] else None
                    line += f"{'-' if ratio is None else f'{ratio:.2f}':>{width(r) + 6}}"
            print(line)


def width(run):
    return max(8, len(run.name) + 2)


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--binary", default=os.path.join(HERE, "..", "build-bench", "sugarplum"))
    ap.add_argument("--assets", help="the built assets (default: beside the binary)")
    ap.add_argument("--renderers", default="software,software-no-damage")
    ap.add_argument("--floor", help="the floor program (default: bench/sp_floor beside the "
                    "binary); 'none' leaves it out")
    ap.add_argument("--cores", type=int,
                    help="runs all of it (Xvfb, xdotool, the game, the floor) on cores 0 to N-1")
    ap.add_argument("--script", default=os.path.join(HERE, "playthrough.script"))
    args = ap.parse_args()
    floor = args.floor or os.path.join(os.path.dirname(args.binary), "bench", "sp_floor")
    if args.cores:
        if not 1 <= args.cores <= os.cpu_count():
            raise SystemExit(f"playthrough: --cores takes 1 to {os.cpu_count()}")
        # As taskset would: Xvfb, xdotool, the game and the floor inherit it.
        os.sched_setaffinity(0, range(args.cores))
        print(f"pinned to cores 0-{args.cores - 1}")
    runs = [run(args.binary, r, args.script, args.assets) for r in args.renderers.split(",")]
    if floor != "none":
        with tempfile.TemporaryDirectory(prefix="sp-draw-log-") as work:
            draw_log = os.path.join(work, "draw.log")
            # A run of its own: writing the calls costs the game time the timed runs do not pay.
            run(args.binary, "software", args.script, args.assets, draw_log)
            runs.append(run_floor(floor, draw_log))
    for r in runs:
        report(r)
    side_by_side(runs)
    return 0


if __name__ == "__main__":
    sys.exit(main())
