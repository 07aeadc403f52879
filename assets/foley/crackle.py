"""Crackling and sizzling as random impulses through resonant filters: each crackle is a
small burst of impulses (a pocket of gas or water bursting) exciting a short, randomly tuned
resonance; fire adds the low roar of its burning gas, a frying pan the dense fizz of water
boiling off in hot oil."""

import numpy as np

from .dsp import RATE, add_at, lowpass_gain, highpass_gain, noise, samples, smooth_random, spectral_shape


def crackles(rng, length, rate, freq, decay, burst=(1, 4), loud_tail=1.2, circular=True):
    """Poisson crackles; each is 1..n impulses within a millisecond or two through a resonance
    of random frequency in `freq` and time constant in `decay` (s); amplitudes heavy-tailed."""
    out = np.zeros(samples(length))
    for at in rng.uniform(0, length, rng.poisson(rate * length)):
        f = np.exp(rng.uniform(np.log(freq[0]), np.log(freq[1])))
        tau = rng.uniform(*decay)
        t = np.arange(samples(6 * tau)) / RATE
        ring = np.exp(-t / tau) * np.sin(2 * np.pi * f * t + rng.uniform(0, np.pi))
        amp = min(3.0, rng.pareto(loud_tail) + 0.3)
        for _ in range(rng.integers(burst[0], burst[1] + 1)):
            add_at(out, int((at + rng.uniform(0, 0.002)) * RATE), ring * amp * rng.uniform(0.3, 1), circular)
    return out


def fire(length, seed=3):
    """Wood burning under a pot: the low, breathing roar of the flames and sparse sharp
    crackles of wood splitting, a few with a small cluster after them (loops round)."""
    rng = np.random.default_rng(seed)
    n = samples(length)
    roar = spectral_shape(noise(rng, n, 2.0), lambda f: lowpass_gain(420, 2)(f) * highpass_gain(40, 2)(f))
    roar *= 1 + 0.35 * smooth_random(rng, n, 1.5)
    pops = crackles(rng, length, 7, (900, 3800), (0.0008, 0.003), burst=(1, 3), loud_tail=1.1)
    fizz = crackles(rng, length, 60, (1200, 4500), (0.0003, 0.0009), burst=(1, 1), loud_tail=2.5)
    mix = roar / np.std(roar) + 0.9 * pops / np.std(pops) + 0.25 * fizz / np.std(fizz)
    return spectral_shape(mix, lowpass_gain(6500, 3))


def sizzle(length, seed=4):
    """Chicken frying in a pan: thousands of tiny bursts a second as water boils off in hot oil
    (a bright fizz), a swelling and ebbing bed, and now and then a fatter spit (loops round)."""
    rng = np.random.default_rng(seed)
    n = samples(length)
    fizz = crackles(rng, length, 2500, (1800, 5500), (0.0002, 0.0007), burst=(1, 2), loud_tail=3.0)
    spits = crackles(rng, length, 9, (1000, 3000), (0.0006, 0.002), burst=(2, 5), loud_tail=1.3)
    swell = 1 + 0.3 * smooth_random(rng, n, 2.0)
    bed = spectral_shape(noise(rng, n, 1.0), lambda f: lowpass_gain(4500, 2)(f) * highpass_gain(900, 2)(f))
    mix = swell * (fizz / np.std(fizz) + 0.35 * bed / np.std(bed)) + 0.6 * spits / np.std(spits)
    # Hot oil is bright, but a child's ear (and a small speaker) prefer it softened.
    return spectral_shape(mix, lambda f: lowpass_gain(5200, 3)(f) * highpass_gain(300, 2)(f))
