"""Small signal tools the sound models share: noise shaped in the spectrum, impulse trains
through resonators, envelopes. Sounds are float arrays at RATE samples a second.

A looped sound is made on a circle: events near its end ring on into its start (circular
convolution, wrapped tails), so the loop joins itself with no seam to hide."""

import numpy as np

RATE = 44100


def seconds(n):
    return np.arange(n) / RATE


def samples(sec):
    return int(round(sec * RATE))


def spectral_shape(x, gain_of_hz):
    """Filters x by a zero-phase magnitude response given as a function of frequency (Hz).
    The filtering is circular: a loop stays a loop."""
    spectrum = np.fft.rfft(x)
    f = np.fft.rfftfreq(len(x), 1 / RATE)
    return np.fft.irfft(spectrum * gain_of_hz(f), len(x))


def lowpass_gain(cutoff, order=2):
    return lambda f: 1 / np.sqrt(1 + (f / cutoff) ** (2 * order))


def highpass_gain(cutoff, order=2):
    return lambda f: 1 / np.sqrt(1 + (np.maximum(f, 1e-3) / cutoff) ** (-2 * order))


def band_gain(centre, width):
    """A resonance of the given -3 dB width, as a second-order band-pass has."""
    return lambda f: 1 / np.sqrt(1 + ((f - centre ** 2 / np.maximum(f, 1e-3)) / width) ** 2)


def noise(rng, n, colour=0.0):
    """Gaussian noise whose power falls by `colour` (1 pink, 2 brown) per octave doubling."""
    white = rng.standard_normal(n)
    if colour == 0:
        return white
    return spectral_shape(white, lambda f: np.maximum(f, 20.0) ** (-colour / 2))


def modes(freqs, decays, gains, length):
    """The ringing of a body struck once: a sum of exponentially decaying sinusoids (modal
    synthesis); decays are time constants in seconds."""
    t = seconds(samples(length))
    out = np.zeros_like(t)
    for f, tau, g in zip(freqs, decays, gains):
        out += g * np.exp(-t / tau) * np.sin(2 * np.pi * f * t)
    return out


def convolve(x, ir, circular=False):
    """x through a filter of impulse response ir; circular keeps the length of x and wraps
    the tail to its start."""
    if circular:
        n = len(x)
        h = np.zeros(n)
        m = min(n, len(ir))
        h[:m] = ir[:m]
        return np.fft.irfft(np.fft.rfft(x) * np.fft.rfft(h), n)
    n = len(x) + len(ir) - 1
    size = 1 << (n - 1).bit_length()
    return np.fft.irfft(np.fft.rfft(x, size) * np.fft.rfft(ir, size), size)[:n]


def add_at(out, start, grain, circular=False):
    """Adds a grain into out from sample `start`, wrapped round a loop or cut at the end."""
    n = len(out)
    if circular:
        idx = (start + np.arange(len(grain))) % n
        np.add.at(out, idx, grain)
        return
    end = min(n, start + len(grain))
    if start < n and end > max(start, 0):
        lo = max(0, start)
        out[lo:end] += grain[lo - start : end - start]


def force_pulse(width):
    """The contact force of a soft strike: a raised half-sine `width` seconds long (a harder
    strike is shorter and so brighter)."""
    n = max(2, samples(width))
    return np.sin(np.pi * (np.arange(n) + 0.5) / n)


def fade(x, start=0.0, end=0.0):
    """Raised-cosine fade-in and fade-out (seconds)."""
    x = x.copy()
    for length, head in ((start, True), (end, False)):
        m = min(len(x), samples(length))
        if m > 0:
            ramp = 0.5 - 0.5 * np.cos(np.pi * np.arange(m) / m)
            if head:
                x[:m] *= ramp
            else:
                x[-m:] *= ramp[::-1]
    return x


def smooth_random(rng, n, rate_hz):
    """A slowly wandering value around 0 (unit spread): noise low-passed at rate_hz, itself
    periodic over n samples."""
    w = spectral_shape(rng.standard_normal(n), lowpass_gain(rate_hz, 4))
    return w / (np.std(w) + 1e-12)
