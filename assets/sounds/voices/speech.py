"""Listening to voice lines with Debian's pocketsphinx (en-US), shared by the re-recording command
and the asset test. Python standard library only; sox and pocketsphinx_batch are run without a
shell.

Two checks: `open_words` decodes with the general English language model (what a listener who
does not know the lines would hear), `closed_lines` with a grammar of every line, so a line
counts as understood only if it is heard as itself among all of them."""

import difflib
import os
import re
import subprocess
import tempfile

MODEL = "/usr/share/pocketsphinx/model/en-us"


def words_of(text):
    return re.findall(r"[a-z']+", text.lower())


def matched_words(said, heard):
    """How many of the words said were heard, in order."""
    blocks = difflib.SequenceMatcher(a=said, b=heard, autojunk=False).get_matching_blocks()
    return sum(b.size for b in blocks)


def _decode(files, extra):
    """Hypothesis per file, in order, from one pocketsphinx_batch run over 16 kHz copies with a
    little silence around them, as the recogniser expects of an utterance."""
    with tempfile.TemporaryDirectory(prefix="speech-") as work:
        ids = []
        for i, path in enumerate(files):
            ids.append(f"u{i:03d}")
            # No dither (-D): the same file is always heard the same way.
            subprocess.run(["sox", "-D", path, "-r", "16000", "-b", "16", "-c", "1", "-e", "signed-integer",
                            os.path.join(work, ids[-1] + ".wav"), "pad", "0.2", "0.2"], check=True, stdin=subprocess.DEVNULL,
                           capture_output=True)
        ctl, hyp = os.path.join(work, "ctl"), os.path.join(work, "hyp")
        with open(ctl, "w") as f:
            f.write("\n".join(ids) + "\n")
        subprocess.run(["pocketsphinx_batch", "-ctl", ctl, "-cepdir", work, "-cepext", ".wav", "-adcin", "yes",
                        "-adchdr", "44", "-hmm", os.path.join(MODEL, "en-us"),
                        "-dict", os.path.join(MODEL, "cmudict-en-us.dict"), "-hyp", hyp,
                        "-logfn", os.devnull] + extra(work), check=True, stdin=subprocess.DEVNULL,
                       capture_output=True)
        found = {}
        with open(hyp) as f:
            for line in f:
                m = re.match(r"^(.*?)\s*\((u\d+)\s", line)
                if m:
                    found[m.group(2)] = m.group(1)
        return [found.get(i, "") for i in ids]


def open_words(files):
    """What the general English model hears in each file."""
    return _decode(files, lambda work: ["-lm", os.path.join(MODEL, "en-us.lm.bin")])


def closed_lines(files, lines):
    """Which of `lines` the grammar of all of them hears in each file ('' for none)."""
    choices = sorted({" ".join(words_of(t)) for t in lines})

    def grammar(work):
        path = os.path.join(work, "lines.gram")
        with open(path, "w") as f:
            f.write("#JSGF V1.0;\ngrammar lines;\npublic <line> = " + " | ".join(f"( {c} )" for c in choices) + ";\n")
        return ["-jsgf", path]

    return _decode(files, grammar)
