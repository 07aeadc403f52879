"""An egg cracked on the bowl's rim: a knock of the shell on the rim, the shell fracturing in
a quick cluster of micro-cracks (each a short burst ringing the thin shell's high modes), the
two halves pulling apart with a soft crunch, and the egg dropping into the bowl."""

import numpy as np

from .dsp import RATE, add_at, convolve, fade, force_pulse, lowpass_gain, modes, noise, samples, spectral_shape
from .liquid import bubble


def egg(seed=7):
    rng = np.random.default_rng(seed)
    length = 0.55
    n = samples(length)
    out = np.zeros(n)
    # The knock: shell against the rim, the shell ringing short and the bowl a little.
    knock = np.zeros(n)
    add_at(knock, samples(0.005), force_pulse(0.0008))
    body = modes([1900, 2700, 3600, 1150], [0.0025, 0.002, 0.0015, 0.01], [1, 0.8, 0.5, 0.35], 0.06)
    out += convolve(knock, body)[:n]
    # Fracture: micro-cracks, densest at first.
    cracks = np.zeros(n)
    for at in 0.008 + rng.exponential(0.035, 14):
        if at < 0.16:
            cracks[int(at * RATE)] += rng.uniform(0.2, 0.8) * (1.2 - at * 5)
    shell = modes([2300, 3100, 4200, 5200], [0.0012, 0.001, 0.0008, 0.0006], [1, 0.8, 0.5, 0.25], 0.01)
    out += convolve(cracks, shell)[:n]
    # Pulling apart: a soft crunch of grains.
    grains = rng.standard_normal(n) * (rng.uniform(0, 1, n) < 0.3)
    grains *= np.exp(-((np.arange(n) / RATE - 0.2) / 0.04) ** 2)
    crunch = spectral_shape(grains, lowpass_gain(2500, 2))
    out += 0.12 * crunch / np.max(np.abs(crunch))
    # The egg lands in the bowl: one big, soft bubble and a wet slap.
    drop = samples(0.36)
    add_at(out, drop, 0.35 * bubble(0.007, rise=0.5, viscosity=3.0))
    slap = spectral_shape(noise(rng, samples(0.03), 1.0), lowpass_gain(900, 2))
    add_at(out, drop, 0.2 * fade(slap / np.std(slap), 0.001, 0.025))
    return fade(out, 0.002, 0.08)
