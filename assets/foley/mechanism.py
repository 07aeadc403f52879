"""Machines and wood: a hand mixer's motor under load with its gear rattle, an oven door's
creak (stick-slip friction driving the door's wooden modes) and thud, a clock's tick on a
small wooden resonator. Bodies are modal: a struck body rings as a few decaying sinusoids."""

import numpy as np

from .dsp import (RATE, add_at, band_gain, convolve, fade, force_pulse, highpass_gain, lowpass_gain,
                  modes, noise, samples, smooth_random, spectral_shape)


def mixer(length, seed=5):
    """A hand mixer in batter. The motor's speed dips each time a beater drags through the
    batter (load at the beaters' rate, slowing it by a few percent, louder as it strains); its
    sound is the commutator's harmonics through the plastic housing, with the gear's teeth
    rattling at the mesh rate and the batter slapping (loops round: every rate is a whole
    number of cycles per loop)."""
    rng = np.random.default_rng(seed)
    n = samples(length)
    t = np.arange(n) / RATE
    per_loop = lambda hz: round(hz * length) / length
    beat = per_loop(14)  # beaters' passes through the batter a second
    load = 0.5 + 0.5 * np.sin(2 * np.pi * beat * t) + 0.15 * np.sin(2 * np.pi * per_loop(3) * t)
    speed = 1 - 0.03 * load
    base = per_loop(96)  # motor turns a second, unloaded
    phase = 2 * np.pi * base * np.cumsum(speed) / RATE
    phase *= round(phase[-1] / (2 * np.pi)) * 2 * np.pi / phase[-1]  # whole turns per loop
    motor = sum(np.sin(k * phase + k * k * 0.7) / k ** 0.8 for k in range(1, 24))
    motor *= 0.8 + 0.4 * load
    housing = lambda f: (0.3 + band_gain(520, 300)(f) + 0.8 * band_gain(1250, 500)(f)
                         + 0.4 * band_gain(2400, 900)(f)) * lowpass_gain(3800, 3)(f)
    motor = spectral_shape(motor, housing)
    # Gear teeth: 12 a turn, each knock a little early or late, exciting the housing.
    rattle = np.zeros(n)
    teeth = int(round(phase[-1] / (2 * np.pi))) * 12
    knock = modes([900, 1650, 2900], [0.002, 0.0015, 0.001], [1, 0.6, 0.3], 0.012)
    tooth_phase = np.arange(teeth) * 2 * np.pi / 12
    for p in tooth_phase:
        i = int(np.searchsorted(phase, p)) + int(rng.normal(0, 6))
        add_at(rattle, i, knock * (0.3 + 0.7 * load[min(n - 1, max(0, i))]) * rng.uniform(0.4, 1), True)
    batter = spectral_shape(noise(rng, n, 1.0), lambda f: band_gain(350, 300)(f))
    batter *= load * (1 + 0.3 * smooth_random(rng, n, 20))
    mix = motor / np.std(motor) + 0.35 * rattle / np.std(rattle) + 0.5 * batter / np.std(batter)
    return spectral_shape(mix, highpass_gain(70, 2))


def wooden_door(seed=6, swing=0.38):
    """An oven door swinging on a dry hinge: stick-slip friction releases in a train of jolts
    whose rate rises and falls with the door's speed (the creak's pitch), each ringing the
    door's wooden panel; at the end the door meets the frame with a dull thud and a rattle."""
    rng = np.random.default_rng(seed)
    length = swing + 0.3
    n = samples(length)
    jolts = np.zeros(n)
    at = 0.02
    while at < swing - 0.02:
        speed = np.sin(np.pi * at / swing)  # the door's speed through its swing
        rate = 70 + 170 * speed
        amp = 0.4 + 0.6 * speed
        jolts[int(at * RATE)] += amp * rng.uniform(0.7, 1.0)
        at += (1 / rate) * rng.uniform(0.9, 1.1)
    panel = modes([240, 530, 910, 1420, 2150], [0.012, 0.009, 0.007, 0.005, 0.003],
                  [0.6, 1.0, 0.8, 0.5, 0.25], 0.08)
    creak = convolve(jolts, panel)[:n]
    # Solid contact: a soft, heavy strike on the frame's low modes and a short rattle.
    hit = np.zeros(n)
    add_at(hit, samples(swing), force_pulse(0.006))
    frame = modes([85, 140, 230, 390, 610], [0.06, 0.045, 0.03, 0.02, 0.012], [1, 0.9, 0.6, 0.4, 0.2], 0.25)
    thud = convolve(hit, frame)[:n]
    rattle = np.zeros(n)
    for k in range(4):
        add_at(rattle, samples(swing + 0.012 + 0.018 * k + rng.uniform(0, 0.004)),
               modes([700, 1500], [0.003, 0.002], [1, 0.5], 0.015) * 0.6 ** k)
    mix = 0.6 * creak / np.max(np.abs(creak)) + thud / np.max(np.abs(thud)) + 0.25 * rattle / np.max(np.abs(rattle))
    return fade(mix, 0.005, 0.05)


def clock(length=1.0):
    """One tick a second: the escapement's pallet striking a small hollow wooden case: a hard,
    brief strike, a few bright wooden modes that die in milliseconds and the case's low body
    (loops round)."""
    n = samples(length)
    strike = np.zeros(n)
    add_at(strike, 0, force_pulse(0.0006))
    add_at(strike, samples(0.007), 0.35 * force_pulse(0.0005))  # the pallet's little bounce
    case = modes([780, 1520, 2350, 3300, 4700], [0.012, 0.006, 0.004, 0.0025, 0.0015],
                 [0.5, 1.0, 0.8, 0.5, 0.25], 0.1)
    tick = convolve(strike, case, circular=True)
    return tick
