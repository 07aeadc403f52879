#!/usr/bin/env python3
"""Records the game's voice lines again with Piper's neural voices, and listens to them.

    python3 -m venv VENV && VENV/bin/pip install -r assets/sounds/voices/requirements.txt
    VENV/bin/python assets/sounds/voices/record.py [--lang CODE] [--compare]

Each language of ../voice.json is spoken by its Piper voice (downloaded by name from Hugging
Face's rhasspy/piper-voices), shaped for young children (slower, higher, brighter, the praise
lines with a rising and falling lift), and kept as FLAC in voices/<lang>/ with figures.tsv: each
line's length, speaking rate, pitch range, clipped samples and what a speech recogniser heard.
The asset build makes the game's files from the FLACs alone; only this command needs the
models. --compare renders every candidate voice of a language with the same shaping into a
scratch folder and prints the figures side by side, without touching the recordings.

Tools: sox, and for English Debian's pocketsphinx (scripts/setup.sh installs both)."""

import argparse
import json
import math
import os
import re
import statistics
import subprocess
import sys
import shutil
import tempfile

import numpy as np
import parselmouth
from parselmouth.praat import call
from huggingface_hub import hf_hub_download
from piper import PiperVoice, SynthesisConfig

HERE = os.path.dirname(os.path.abspath(__file__))
SOUNDS = os.path.dirname(HERE)
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.dirname(SOUNDS))
import build  # noqa: E402
import speech  # noqa: E402

RATE = 44100
SENTENCE_GAP = 0.22


def sox(*args):
    subprocess.run(["sox", *args], check=True, stdin=subprocess.DEVNULL, capture_output=True)


def read_table(path):
    lines = []
    with open(path, encoding="utf-8") as f:
        for line in f:
            if line.strip() and not line.startswith("#"):
                name, words = line.rstrip("\n").split("\t")
                lines.append((name.strip(), words.strip()))
    return lines


def load_voice(name):
    """The Piper voice `name` (e.g. en_US-ljspeech-medium), fetched from the hub on first use."""
    lang, rest = name.split("-", 1)
    speaker, quality = rest.rsplit("-", 1)
    folder = f"{lang.split('_')[0]}/{lang}/{speaker}/{quality}"
    model = hf_hub_download("rhasspy/piper-voices", f"{folder}/{name}.onnx")
    hf_hub_download("rhasspy/piper-voices", f"{folder}/{name}.onnx.json")
    return PiperVoice.load(model)


def is_praise(name, lang):
    return any(name.startswith(p) for p in lang["praise"]["files"])


def speak(voice, words, settings, work, trim="0.2%"):
    """Piper's raw speech as a float WAV with the silence at its ends trimmed (below `trim` of full
    scale), and how many of its samples reached full scale."""
    config = SynthesisConfig(normalize_audio=False, **settings)
    gap = np.zeros(int(SENTENCE_GAP * voice.config.sample_rate), dtype=np.float32)
    parts = []
    for chunk in voice.synthesize(words, syn_config=config):
        parts += [chunk.audio_float_array.astype(np.float32), gap]
    audio = np.concatenate(parts[:-1])
    clipped = int(np.sum(np.abs(audio) >= 0.999))
    raw = os.path.join(work, "raw.f32")
    audio.tofile(raw)
    wav = os.path.join(work, "raw.wav")
    sox("-t", "f32", "-r", str(voice.config.sample_rate), "-c", "1", raw, "-r", str(RATE), "-b", "32",
        "-e", "floating-point", wav, "highpass", "70",
        "silence", "1", "0.01", trim, "reverse", "silence", "1", "0.01", trim, "reverse")
    return wav, clipped


def seconds(wav):
    out = subprocess.run(["soxi", "-D", wav], check=True, capture_output=True, text=True).stdout
    return float(out)


def intone(wav, out, lang, praise):
    """Child-directed intonation by Praat's pitch-synchronous overlap-add, which keeps the voice's
    timbre: the pitch raised by raise_st semitones and its swings widened (each point moved
    `expand` times as far from the line's mean, in semitones); a praise line's widened more and
    sung up over its first part and down after."""
    snd = parselmouth.Sound(wav)
    manipulation = call(snd, "To Manipulation", 0.01, 75, 600)
    tier = call(manipulation, "Extract pitch tier")
    n = call(tier, "Get number of points")
    if n:
        times = [call(tier, "Get time from index", i) for i in range(1, n + 1)]
        st = [12 * math.log2(call(tier, "Get value at index", i) / 100) for i in range(1, n + 1)]
        mean = statistics.mean(st)
        expand = lang["praise"]["expand"] if praise else lang["expand"]
        start, end = snd.xmin, snd.xmax
        peak = start + (end - start) * lang["praise"]["rise_share"]
        call(tier, "Remove points between", start - 1, end + 1)
        for t, v in zip(times, st):
            v = mean + (v - mean) * expand + lang["raise_st"]
            if praise:
                # Up to the peak, then down past the start: the line's own contour rides on it.
                rise, fall = lang["praise"]["rise_st"], lang["praise"]["fall_st"]
                v += rise * (t - start) / (peak - start) if t < peak else rise - fall * (t - peak) / (end - peak)
            call(tier, "Add point", t, 100 * 2 ** (v / 12))
        call([tier, manipulation], "Replace pitch tier")
    call(call(manipulation, "Get resynthesis (overlap-add)"), "Save as WAV file", out)


def shape(wav, out, name, lang):
    # The fades are short: a final stop's burst (the k of "Cake!") is part of the word.
    toned = os.path.splitext(wav)[0] + "-toned.wav"
    intone(wav, toned, lang, is_praise(name, lang))
    steps = lang["sox"] + ["fade", "t", "0.02", "-0", "0.012", "pad", "0.02", "0.06", "gain", "-n", "-1"]
    sox(toned, "-r", str(RATE), "-b", "16", "-c", "1", out, *steps)


def pitch_range(path):
    """10th and 90th percentile of the voiced pitch in Hz, and the semitones between them."""
    snd = parselmouth.Sound(path)
    # A high octave-jump cost keeps the track off the octave errors of creak and fricatives.
    f0 = snd.to_pitch_ac(time_step=0.01, pitch_floor=100, pitch_ceiling=550, octave_jump_cost=0.7,
                         voicing_threshold=0.5).selected_array["frequency"]
    f0 = f0[f0 > 0]
    if len(f0) < 3:
        return 0.0, 0.0, 0.0
    lo, hi = np.percentile(f0, 10), np.percentile(f0, 90)
    return float(lo), float(hi), 12 * math.log2(hi / lo)


def syllables(words):
    """Vowel groups, less a silent final e: near enough to compare speaking rates."""
    count = 0
    for w in speech.words_of(words):
        n = len(re.findall(r"[aeiouy]+", w))
        if w.endswith("e") and not w.endswith(("le", "ee")) and n > 1:
            n -= 1
        count += max(1, n)
    return count


def coded(path, work):
    """The take as the game will play it: made into its MP3 in `work` by the asset build's own
    steps."""
    work = tempfile.mkdtemp(prefix="coded-", dir=work)
    wav, mp3 = os.path.join(work, "voice.wav"), os.path.join(work, "voice.mp3")
    sox(path, "-r", str(RATE), "-b", "16", "-c", "1", wav)
    mix = build.load_mix(SOUNDS)
    build.finish(wav, mp3, mix["targets"]["voice"], mix["peak"], work, path)
    return mp3


def listen(code, files, lines):
    """(what the open model hears in each file, what the grammar of all lines hears in the game's
    MP3 of it)."""
    if code != "en":
        return ["" for _ in files], ["" for _ in files]
    with tempfile.TemporaryDirectory(prefix="coded-") as work:
        closed = speech.closed_lines([coded(f, work) for f in files], [w for _, w in lines])
    return speech.open_words(files), closed


def take_row(path, name, words, clipped, lang):
    lo, hi, st = pitch_range(path)
    length = seconds(path)
    return {"path": path, "file": os.path.splitext(name)[0] + ".flac", "words": words, "seconds": length,
            "syllables_per_second": syllables(words) / length, "pitch_p10_hz": lo, "pitch_p90_hz": hi,
            "pitch_range_st": st, "clipped": clipped, "praise": is_praise(name, lang)}


def best_take(takes, lang):
    """Heard as itself among all lines first, then (a praise line) a pitch range at least the
    goal, then the most words heard by the open model, then unclipped; the earliest of equals."""
    def score(r):
        lifted = not r["praise"] or r["pitch_range_st"] >= lang["praise"]["goal_st"]
        return (r["closed_ok"], lifted, r["words_heard"], -r["clipped"])
    return max(takes, key=score)


def record(code, lang, voice_name, lines, out_dir):
    """Speaks every line lang["takes"] times (Piper's noise makes each take differ, as a
    speaker's do), listens to every take and keeps each line's best in out_dir. Gives the rows
    of the kept takes and the share of words heard over all takes."""
    voice = load_voice(voice_name)
    with tempfile.TemporaryDirectory(prefix="record-") as work:
        takes = [[] for _ in lines]

        def speak_takes(indices, count):
            new = []
            for i in indices:
                name, words = lines[i]
                for _ in range(count):
                    take = os.path.join(work, f"{i:03d}-{len(takes[i])}")
                    os.makedirs(take)
                    # Piper is given the line as written, unless its reading of the
                    # punctuation misleads (say): the checks hold it to the table's words.
                    wav, clipped = speak(voice, lang.get("say", {}).get(name, words), lang["piper"], take)
                    flac = os.path.join(take, "take.flac")
                    shape(wav, flac, name, lang)
                    takes[i].append(take_row(flac, name, words, clipped, lang))
                    new.append(takes[i][-1])
            heard, closed = listen(code, [t["path"] for t in new], lines)
            for r, h, c in zip(new, heard, closed):
                said = speech.words_of(r["words"])
                r["heard"], r["words_heard"] = h, speech.matched_words(said, h.split())
                r["closed"], r["closed_ok"] = c, c == " ".join(said)

        speak_takes(range(len(lines)), lang["takes"])
        # A line no take of which is heard as itself gets more takes, a few rounds at most.
        for _ in range(lang["more_rounds"]):
            unheard = [i for i in range(len(lines)) if code == "en" and not any(t["closed_ok"] for t in takes[i])]
            if not unheard:
                break
            speak_takes(unheard, lang["takes"])
        everything = [t for line in takes for t in line]
        said = sum(len(speech.words_of(t["words"])) for t in everything)
        any_take = sum(t["words_heard"] for t in everything) / said
        rows = []
        for line in takes:
            row = best_take(line, lang)
            shutil.copyfile(row.pop("path"), os.path.join(out_dir, row["file"]))
            rows.append(row)
    return rows, any_take


def measure_kept(code, lang, lines, folder, clipped):
    """The figures of the recordings in `folder`, as kept; `clipped` by file name, from their takes."""
    rows = [take_row(os.path.join(folder, os.path.splitext(name)[0] + ".flac"), name, words,
                     clipped.get(os.path.splitext(name)[0] + ".flac", 0), lang) for name, words in lines]
    heard, closed = listen(code, [r["path"] for r in rows], lines)
    for r, h, c in zip(rows, heard, closed):
        said = speech.words_of(r.pop("path") and r["words"])
        r["heard"], r["words_heard"] = h, speech.matched_words(said, h.split())
        r["closed"], r["closed_ok"] = c, c == " ".join(said)
    return rows


def old_clipped(path):
    try:
        with open(path, encoding="utf-8") as f:
            rows = [line.rstrip("\n").split("\t") for line in f if not line.startswith("#")]
    except OSError:
        return {}
    head = rows[0]
    return {r[head.index("file")]: int(r[head.index("clipped")]) for r in rows[1:]}


def summary(rows, any_take):
    said = sum(len(speech.words_of(r["words"])) for r in rows)
    heard = sum(r["words_heard"] for r in rows)
    praise = [r["pitch_range_st"] for r in rows if r["praise"]]
    return {
        "lines": len(rows),
        "words_heard": f"{heard}/{said} ({100 * heard / said:.1f}%)",
        "words_heard_in_any_take": f"{100 * any_take:.1f}%" if any_take is not None else "n/a (some lines recorded again)",
        "lines_heard_as_themselves": f"{sum(r['closed_ok'] for r in rows)}/{len(rows)}",
        "median_pitch_range_st": round(statistics.median(r["pitch_range_st"] for r in rows), 1),
        "median_praise_pitch_range_st": round(statistics.median(praise), 1) if praise else None,
        "syllables_per_second": round(sum(syllables(r["words"]) for r in rows) / sum(r["seconds"] for r in rows), 2),
        "clipped_samples": sum(r["clipped"] for r in rows),
    }


def write_figures(path, code, voice_name, lang, rows, any_take):
    keys = ["file", "seconds", "syllables_per_second", "pitch_p10_hz", "pitch_p90_hz", "pitch_range_st",
            "clipped", "words_heard", "heard", "closed_ok", "words"]
    with open(path, "w", encoding="utf-8") as f:
        licence = lang["licence"] if voice_name == lang["voice"] else "licence: see the voice's model card"
        f.write(f"# {code}: {voice_name} ({licence}), Piper {json.dumps(lang['piper'])}, best of {lang['takes']} takes\n")
        recogniser = "pocketsphinx en-us: open model, then the grammar of all lines" if code == "en" else "none"
        f.write(f"# recogniser: {recogniser}\n")
        for k, v in summary(rows, any_take).items():
            f.write(f"# {k}: {v}\n")
        f.write("\t".join(keys) + "\n")
        for r in rows:
            f.write("\t".join(f"{r[k]:.2f}" if isinstance(r[k], float) else str(r[k]) for k in keys) + "\n")


def main():
    ap = argparse.ArgumentParser(description="Record the voice lines again with Piper.")
    ap.add_argument("--lang", action="append", help="only this language (again for more)")
    ap.add_argument("--compare", action="store_true", help="figures of every candidate voice, no recording")
    ap.add_argument("--only", action="append", help="record only this line (file.mp3; again for more), keep the rest")
    args = ap.parse_args()
    with open(os.path.join(SOUNDS, "voice.json"), encoding="utf-8") as f:
        config = json.load(f)
    for code, lang in config["languages"].items():
        if args.lang and code not in args.lang:
            continue
        lines = read_table(os.path.join(SOUNDS, lang["table"]))
        if args.compare:
            for candidate in lang.get("candidates", [lang["voice"]]):
                with tempfile.TemporaryDirectory(prefix="compare-") as out:
                    rows, any_take = record(code, lang, candidate, lines, out)
                    print(code, candidate, json.dumps(summary(rows, any_take)), flush=True)
                    write_figures(os.path.join("/tmp", f"voices-compare-{candidate}.tsv"), code, candidate,
                                  lang, rows, any_take)
            continue
        out = os.path.join(HERE, code)
        os.makedirs(out, exist_ok=True)
        # The old recordings stay until the new ones are all made.
        figures = os.path.join(out, "figures.tsv")
        with tempfile.TemporaryDirectory(prefix="recorded-") as fresh:
            chosen = [(n, w) for n, w in lines if not args.only or n in args.only]
            rows, any_take = record(code, lang, lang["voice"], chosen, fresh)
            if args.only:
                clipped = old_clipped(figures)
                clipped.update({r["file"]: r["clipped"] for r in rows})
                any_take = None
            for old in os.listdir(out):
                if old.endswith(".flac") and (not args.only or old in os.listdir(fresh)):
                    os.remove(os.path.join(out, old))
            for made in os.listdir(fresh):
                shutil.move(os.path.join(fresh, made), os.path.join(out, made))
        if args.only:
            rows = measure_kept(code, lang, lines, out, clipped)
        write_figures(figures, code, lang["voice"], lang, rows, any_take)
        print(code, lang["voice"], json.dumps(summary(rows, any_take)))


if __name__ == "__main__":
    main()
