"""Little voices without words. A mouse's squeak is a whistle-like tone from its larynx: a
fast rising and falling chirp with a few weak harmonics. A child's giggle and hum are made by
FOF synthesis (Rodet, "Time-domain formant-wave-function synthesis", 1984): every glottal
pulse launches one decaying sinusoid per formant of the vocal tract, so pitch (the pulses'
rate) and vowel (the formants) are set apart."""

import numpy as np

from .dsp import RATE, band_gain, fade, highpass_gain, lowpass_gain, noise, samples, spectral_shape


def squeak(seed=9):
    """A mouse's 'eek': 0.2 s, pitch rising from 2.4 to 3.6 kHz and falling back a little,
    with a quick flutter of the larynx."""
    rng = np.random.default_rng(seed)
    length = 0.2
    n = samples(length)
    t = np.arange(n) / RATE
    x = t / length
    pitch = 2400 + 1200 * np.sin(np.pi * np.minimum(1, x * 1.6)) ** 0.7 - 500 * np.maximum(0, x - 0.6)
    pitch *= 1 + 0.015 * np.sin(2 * np.pi * 38 * t)
    phase = 2 * np.pi * np.cumsum(pitch) / RATE
    tone = np.sin(phase) + 0.22 * np.sin(2 * phase + 0.4) + 0.05 * np.sin(3 * phase)
    envelope = np.minimum(1, t / 0.012) * np.exp(-np.maximum(0, t - 0.05) / 0.07)
    breath = spectral_shape(noise(rng, n), lambda f: lowpass_gain(5000, 2)(f) * highpass_gain(1500, 2)(f))
    out = tone * envelope + 0.04 * breath / np.std(breath) * envelope
    return fade(out, 0.0, 0.03)


def fof(pitch, formants, length, gain=None, jitter=0.01, rng=None):
    """Voiced sound by formant wave functions. pitch(t) and gain(t) give the glottis's rate
    and strength; formants(t) a list of (frequency, bandwidth, amplitude)."""
    n = samples(length)
    out = np.zeros(n)
    at = 0.0
    while at < length:
        f0 = pitch(at)
        g = 1.0 if gain is None else gain(at)
        if f0 > 0 and g > 0.001:
            for freq, bw, amp in formants(at):
                tau = 1 / (np.pi * bw)
                m = samples(min(0.04, 6 * tau))
                tt = np.arange(m) / RATE
                attack = 0.0015
                rise = np.where(tt < attack, 0.5 - 0.5 * np.cos(np.pi * tt / attack), 1.0)
                wave = g * amp * rise * np.exp(-tt / tau) * np.sin(2 * np.pi * freq * tt)
                i = int(at * RATE)
                end = min(n, i + m)
                out[i:end] += wave[: end - i]
        period = 1 / max(f0, 50)
        at += period * (1 + (rng.normal(0, jitter) if rng is not None else 0))
    return out


def giggle(seed=10):
    """A little girl's giggle, 'hee-hee-hee-hee': five breathy syllables on /i/, each falling
    in pitch, the run stepping down from about 520 Hz, the last one longest."""
    rng = np.random.default_rng(seed)
    starts = [0.0, 0.13, 0.25, 0.37, 0.5]
    lengths = [0.08, 0.08, 0.08, 0.09, 0.16]
    tops = [540, 520, 495, 470, 450]
    length = 0.75
    n = samples(length)

    def syllable(at):
        for s, l, top in zip(starts, lengths, tops):
            if s <= at < s + l:
                return (at - s) / l, top, l
        return None

    def pitch(at):
        hit = syllable(at)
        return 0 if hit is None else hit[1] * (1.05 - 0.18 * hit[0])

    def gain(at):
        hit = syllable(at)
        if hit is None:
            return 0
        x = hit[0]
        return np.sin(np.pi * min(1, x * 1.3)) * (1 if hit[2] < 0.1 else 0.8)

    vowel = lambda at: [(430, 90, 1.0), (2850, 160, 0.7), (3650, 220, 0.35), (4700, 300, 0.08)]
    voiced = fof(pitch, vowel, length, gain, 0.02, rng)
    # The 'h': breath through the same tract just before each voiced part, and over it.
    breath = spectral_shape(noise(rng, n), lambda f: band_gain(2900, 1400)(f) + 0.4 * band_gain(3700, 800)(f)
                            + 0.3 * band_gain(430, 300)(f))
    t = np.arange(n) / RATE
    aspiration = np.zeros(n)
    for s, l in zip(starts, lengths):
        aspiration += np.exp(-((t - s - 0.01) / 0.018) ** 2) + 0.15 * ((t >= s) & (t < s + l))
    out = voiced / np.max(np.abs(voiced)) + 0.12 * breath / np.std(breath) * aspiration
    return fade(out, 0.004, 0.05)


def hum(seed=11):
    """'Mm-mmm!', the hum of something tasty: lips closed, so the voice sounds through the
    nose (a strong low murmur, weak upper formants); a short 'mm' then a longer one that
    rises and falls in pleasure."""
    rng = np.random.default_rng(seed)
    length = 0.75

    def pitch(at):
        if at < 0.16:
            return 330 + 40 * at / 0.16
        if 0.22 <= at < 0.7:
            x = (at - 0.22) / 0.48
            return 340 + 140 * np.sin(np.pi * min(1, x * 1.4)) - 40 * x
        return 0

    def gain(at):
        if at < 0.16:
            return np.sin(np.pi * at / 0.16) * 0.7
        if 0.22 <= at < 0.7:
            return np.sin(np.pi * (at - 0.22) / 0.48) ** 0.7
        return 0

    nasal = lambda at: [(260, 70, 1.0), (1050, 200, 0.06), (2250, 250, 0.05), (2900, 300, 0.03)]
    out = fof(pitch, nasal, length, gain, 0.015, rng)
    return fade(out, 0.02, 0.05)
