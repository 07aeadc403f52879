#!/usr/bin/env python3
"""Every built English voice line is heard as itself by a speech recogniser (Debian's pocketsphinx
with a grammar of all the lines of voices.tsv): a line that sounds like another, or like none,
fails.

    python3 tests/assets/voice_lines_heard.py BUILT_ASSETS_DIR"""

import os
import sys
import unittest

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
sys.path.insert(0, os.path.join(ROOT, "assets", "sounds", "voices"))
import speech  # noqa: E402

ASSETS = None


class VoiceLinesHeard(unittest.TestCase):
    def test_every_line_is_heard_as_itself_among_all_lines(self):
        lines = []
        with open(os.path.join(ROOT, "assets", "sounds", "voices.tsv"), encoding="utf-8") as f:
            for line in f:
                if line.strip() and not line.startswith("#"):
                    name, words = line.rstrip("\n").split("\t")
                    lines.append((name, words))
        files = [os.path.join(ASSETS, name) for name, _ in lines]
        heard = speech.closed_lines(files, [words for _, words in lines])
        wrong = [f"{name}: said \"{words}\", heard \"{h}\"" for (name, words), h in zip(lines, heard)
                 if h != " ".join(speech.words_of(words))]
        self.assertEqual(wrong, [])


if __name__ == "__main__":
    ASSETS = sys.argv.pop(1)
    unittest.main()
