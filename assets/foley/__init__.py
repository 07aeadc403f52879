"""Sounds of the game made from physical and acoustic models (numpy), named by the models'
functions; `render` writes one as a 16-bit mono WAV for the asset build to level and code."""

import hashlib
import os
import wave

import numpy as np

from . import creatures, crackle, flame, liquid, mechanism, shell
from .dsp import RATE

MODELS = {
    "pour": liquid.pour,
    "squeeze": liquid.squeeze,
    "fire": crackle.fire,
    "sizzle": crackle.sizzle,
    "mixer": mechanism.mixer,
    "wooden_door": mechanism.wooden_door,
    "clock": mechanism.clock,
    "egg": shell.egg,
    "taper": flame.taper,
    "squeak": creatures.squeak,
    "giggle": creatures.giggle,
    "hum": creatures.hum,
}


def version():
    """A hash of the models' sources: a changed model makes its sounds again."""
    h = hashlib.sha256()
    here = os.path.dirname(os.path.abspath(__file__))
    for name in sorted(os.listdir(here)):
        if name.endswith(".py"):
            with open(os.path.join(here, name), "rb") as f:
                h.update(f.read())
    return h.hexdigest()


def render(model, args, out):
    """Runs a model with its arguments and writes it to `out` at 16 bits, its peak at -3 dBFS."""
    if model not in MODELS:
        raise KeyError(f"no sound model '{model}' (models: {', '.join(sorted(MODELS))})")
    x = np.asarray(MODELS[model](**args), dtype=np.float64)
    x = x - np.mean(x)
    peak = np.max(np.abs(x))
    if not np.isfinite(peak) or peak == 0:
        raise ValueError(f"the model '{model}' made silence")
    pcm = np.round(x / peak * 0.708 * 32767).astype("<i2")
    with wave.open(out, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(pcm.tobytes())
