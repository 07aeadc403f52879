"""A taper's soft flame catching: burning gas sounds as low turbulent noise (most of its power
well under a kilohertz). The wick takes with a soft breath as the flame swells, then it
flutters gently as it settles and fades out of hearing."""

import numpy as np

from .dsp import RATE, band_gain, fade, highpass_gain, lowpass_gain, noise, samples, smooth_random, spectral_shape


def taper(seed=8, length=0.9):
    rng = np.random.default_rng(seed)
    n = samples(length)
    t = np.arange(n) / RATE
    breath = spectral_shape(noise(rng, n, 1.0), lambda f: (band_gain(450, 700)(f) + 0.15 * band_gain(2000, 1500)(f))
                            * lowpass_gain(3000, 2)(f) * highpass_gain(80, 2)(f))
    swell = np.minimum(1, t / 0.12) ** 2 * np.exp(-np.maximum(0, t - 0.12) / 0.35)
    flutter = 1 + 0.35 * smooth_random(rng, n, 9)
    catch = np.clip((t - 0.05) / 0.05, 0, 1) ** 2  # the wick takes
    puff = spectral_shape(noise(rng, n, 2.0), lowpass_gain(220, 2)) * catch * np.exp(-np.maximum(0, t - 0.1) / 0.08)
    out = breath / np.std(breath) * swell * flutter + 0.5 * puff / np.std(puff)
    return fade(out, 0.02, 0.25)
