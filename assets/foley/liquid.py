"""Liquid sounds as populations of bubbles (van den Doel, "Physically based models for liquid
sounds", 2005): every bubble that forms under the surface rings once at its Minnaert
frequency, 3 / radius Hz, damped by its radius, its pitch rising as it nears the surface.
A pour is many bubbles a second, their radii drawn from a power law; a thick liquid makes
fewer, bigger and more damped ones."""

import numpy as np

from .dsp import RATE, add_at, band_gain, lowpass_gain, noise, samples, smooth_random, spectral_shape


def bubble(radius, rise=0.1, viscosity=1.0):
    """One bubble: p(t) = sin(2 pi f(t) t) exp(-d t), f(t) = f0 (1 + rise d t), where
    f0 = 3 / r and d = 0.13 / r + 0.0072 r^-3/2 (r in metres); a viscous liquid damps it more."""
    f0 = 3.0 / radius
    d = (0.13 / radius + 0.0072 * radius ** -1.5) * viscosity
    t = np.arange(samples(min(0.25, 7.0 / d))) / RATE
    phase = 2 * np.pi * f0 * (t + rise * d * t * t / 2)
    return np.sin(phase) * np.exp(-d * t)


def bubbles(rng, length, rate, radii, slope, loudness=1.5, rise=0.1, viscosity=1.0,
            density=None, circular=False):
    """A population: bubbles at random times (rate a second, scaled by density(t) if given),
    radii in metres from radii[0] to radii[1] with p(r) ~ r^-slope, amplitude ~ r^loudness."""
    n = samples(length)
    out = np.zeros(n)
    lo, hi = radii
    count = rng.poisson(rate * length)
    times = rng.uniform(0, length, count)
    if density is not None:
        keep = rng.uniform(0, 1, count) < density(times)
        times = times[keep]
    # Inverse transform of the power law between lo and hi.
    u = rng.uniform(0, 1, len(times))
    e = 1 - slope
    r = (lo ** e + u * (hi ** e - lo ** e)) ** (1 / e)
    for at, radius in zip(times, r):
        grain = bubble(radius, rise, viscosity) * (radius / hi) ** loudness
        add_at(out, int(at * RATE), grain * rng.uniform(0.5, 1.0), circular)
    return out


def pour(length, seed=1):
    """A stream into a bowl: a steady population of small and middle bubbles over the soft
    rush of the stream's fall, swelling a little as the stream wobbles (loops round)."""
    rng = np.random.default_rng(seed)
    n = samples(length)
    t = np.arange(n) / RATE
    wobble = 1 + 0.2 * np.sin(2 * np.pi * round(5 * length) * t / length) + 0.2 * smooth_random(rng, n, 3)
    density = lambda at: np.clip(np.interp(at, t, wobble), 0.2, 1.6) / 1.6
    small = bubbles(rng, length, 700, (0.0008, 0.0035), 2.2, rise=0.12, density=density, circular=True)
    big = bubbles(rng, length, 45, (0.003, 0.009), 2.0, loudness=1.2, rise=0.25, density=density, circular=True)
    rush = spectral_shape(noise(rng, n, 1.0), lambda f: band_gain(900, 1400)(f) * lowpass_gain(3500, 2)(f))
    rush *= np.clip(wobble, 0.3, None)
    mix = small / np.std(small) + 0.8 * big / np.std(big) + 0.45 * rush / np.std(rush)
    return spectral_shape(mix, lowpass_gain(6000, 2))


def squeeze(length, seed=2, squeezes=3):
    """A squeezed sauce bottle: a thick liquid, so fewer, big, heavily damped bubbles and
    pops, in bursts as the hand presses, over the bottle's wet squelch (loops round)."""
    rng = np.random.default_rng(seed)
    n = samples(length)
    t = np.arange(n) / RATE
    press = np.clip(np.sin(np.pi * squeezes * t / length) ** 2, 0, 1)
    density = lambda at: np.interp(at, t, 0.15 + 0.85 * press)
    glugs = bubbles(rng, length, 60, (0.004, 0.012), 1.6, loudness=1.0, rise=0.4, viscosity=2.5,
                    density=density, circular=True)
    pops = bubbles(rng, length, 90, (0.0015, 0.004), 2.0, rise=0.2, viscosity=1.8, density=density,
                   circular=True)
    squelch = spectral_shape(noise(rng, n, 1.5), lambda f: band_gain(320, 260)(f) + 0.3 * band_gain(900, 500)(f))
    squelch *= 0.2 + press * (1 + 0.4 * smooth_random(rng, n, 12))
    mix = glugs / np.std(glugs) + 0.5 * pops / np.std(pops) + 0.8 * squelch / np.std(squelch)
    return spectral_shape(mix, lowpass_gain(4000, 2))
