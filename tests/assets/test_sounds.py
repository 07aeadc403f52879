"""The built sounds as a player hears them (decoded by ffmpeg, which honours the coder's delay
and padding): each fits the moment it is played for, none is clipped flat, none is shrill, the
loops join, and the music is long and in stereo. Needs the built assets (SP_ASSETS_DIR)."""

import json
import os
import re
import subprocess
import unittest

try:
    import numpy as np
except ImportError:  # the asset build needs it too: scripts/setup.sh installs it
    np = None

ASSETS = os.environ.get("SP_ASSETS_DIR", "")
SOUNDS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets", "sounds")
RATE = 44100

# Seconds each effect may last (its sounding part), from the moment it is played for; loops
# are measured whole.
LENGTHS = {
    "m_click.mp3": (0.05, 0.6),  # cut by the stop that follows it
    "m_menuClick.mp3": (0.05, 0.6),
    "m_select.mp3": (0.05, 0.6),
    "m_adjust.mp3": (0.1, 0.8),
    "m_error.mp3": (0.1, 0.8),
    "m_sparking.mp3": (0.6, 1.5),  # the sparkle lasts 1.0 s
    "m_scene_done.mp3": (2.0, 3.5),  # the panel drops in 3.0 s after it starts
    "m_coin.mp3": (0.3, 1.0),  # the coin flies for 0.5 s
    "m_catch.mp3": (0.08, 0.35),  # catches follow each other quickly
    "m_egg_crack.mp3": (0.2, 1.0),  # the egg is in the bowl within 1.0 s
    "m_ovendoor.mp3": (0.4, 0.8),  # the door moves for 0.4 s, then shuts
    "sssss.mp3": (0.4, 1.0),  # the taper arrives; touches are taken again at once
    "m_giggle.mp3": (0.3, 1.0),  # before the next try-on's praise
    "m_yum.mp3": (0.3, 0.8),  # the table fades to the candle 0.8 s after it
}
LOOPS = {  # whole loop length: one tick a second; a pour of about 1 s played once too
    "m_clock.mp3": (1.0, 1.0),
    "m_falling.mp3": (0.95, 1.05),
    "m_fire.mp3": (1.0, 8.0),
    "m_ketchup.mp3": (0.5, 4.0),
    "m_mixture.mp3": (0.5, 4.0),
    "m_sizzle.mp3": (1.0, 6.0),  # the chicken fries for 6 s
}
SHRILL_ALLOWED = {"m_scene_done.mp3"}  # the fanfare's cymbal


def decode(name, channels=1):
    raw = subprocess.run(["ffmpeg", "-nostdin", "-v", "error", "-i", os.path.join(ASSETS, name), "-f", "s16le",
                          "-ac", str(channels), "-ar", str(RATE), "-"], capture_output=True, check=True).stdout
    x = np.frombuffer(raw, "<i2").astype(np.float64) / 32768
    return x.reshape(-1, channels) if channels > 1 else x


def sounding(x, floor=10 ** (-60 / 20)):
    loud = np.flatnonzero(np.abs(x) >= floor)
    return x[loud[0] : loud[-1] + 1] if len(loud) else x[:0]


def longest_flat_top(x):
    """The longest run of equal samples at 90 % of the peak or more: a clipped waveform."""
    top = np.abs(x) >= 0.9 * np.max(np.abs(x))
    same = np.concatenate([[False], (x[1:] == x[:-1]) & top[1:] & top[:-1]])
    longest = run = 0
    for s in same:
        run = run + 1 if s else 0
        longest = max(longest, run)
    return longest + 1 if longest else 1


def share_above(x, hz):
    power = np.abs(np.fft.rfft(x)) ** 2
    return power[np.fft.rfftfreq(len(x), 1 / RATE) > hz].sum() / power.sum()


def loudness(name):
    err = subprocess.run(["ffmpeg", "-nostdin", "-hide_banner", "-nostats", "-i", os.path.join(ASSETS, name),
                          "-af", "ebur128=peak=true", "-f", "null", "-"], capture_output=True, text=True).stderr
    return (float(re.findall(r"^\s*I:\s+(-?[0-9.]+) LUFS", err, re.M)[-1]),
            float(re.findall(r"^\s*Peak:\s+(-?[0-9.]+) dBFS", err, re.M)[-1]))


@unittest.skipUnless(ASSETS and np is not None, "needs the built assets (SP_ASSETS_DIR) and numpy")
class SoundsTest(unittest.TestCase):
    def effects(self):
        with open(os.path.join(SOUNDS, "effects.json"), encoding="utf-8") as f:
            return [n for n in json.load(f) if not n.startswith("_")]

    def test_every_effect_fits_its_moment_is_unclipped_and_soft_on_the_ear(self):
        names = self.effects()
        self.assertEqual(set(LENGTHS) | set(LOOPS), set(names), "every effect has its moment here")
        for name in names + ["m_bg.mp3"]:
            with self.subTest(name):
                x = decode(name)
                if name in LOOPS:
                    lo, hi = LOOPS[name]
                    self.assertTrue(lo - 0.002 <= len(x) / RATE <= hi + 0.002, f"{len(x) / RATE:.3f} s")
                elif name in LENGTHS:
                    lo, hi = LENGTHS[name]
                    self.assertTrue(lo <= len(sounding(x)) / RATE <= hi, f"{len(sounding(x)) / RATE:.3f} s")
                self.assertLessEqual(longest_flat_top(x), 3, "flat-topped (clipped) samples")
                if name not in SHRILL_ALLOWED:
                    self.assertLess(share_above(x, 8000), 0.1, "energy above 8 kHz")

    def test_loops_join_their_start_without_a_click(self):
        for name in list(LOOPS) + ["m_bg.mp3"]:
            with self.subTest(name):
                x = decode(name)
                step = np.max(np.abs(np.diff(np.concatenate([x[-2205:], x[:2205]]))))
                nearby = max(np.max(np.abs(np.diff(x[-2205:]))), np.max(np.abs(np.diff(x[:2205]))))
                self.assertLessEqual(abs(x[0] - x[-1]), nearby + 1e-9)
                self.assertLessEqual(step, nearby + 1e-9)

    def test_the_music_runs_two_minutes_in_stereo(self):
        x = decode("m_bg.mp3", channels=2)
        self.assertGreaterEqual(len(x) / RATE, 120)
        side = x[:, 0] - x[:, 1]
        self.assertGreater(np.sqrt(np.mean(side ** 2)) / np.sqrt(np.mean(x ** 2)), 0.05, "the music is mono")

    def test_the_click_is_an_accent_and_the_fanfare_as_loud_as_the_voices(self):
        click, click_peak = loudness("m_click.mp3")
        self.assertLessEqual(click_peak, -12.0, "true peak of the back key's click")
        fanfare, _ = loudness("m_scene_done.mp3")
        praise, _ = loudness("m_random_2.mp3")
        self.assertLess(abs(fanfare - praise), 1.0)


if __name__ == "__main__":
    unittest.main()
