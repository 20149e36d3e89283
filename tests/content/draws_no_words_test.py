#!/usr/bin/env python3
"""The generated pictures and videos carry no words: a name drawn into a thumbnail, a promo
image or a video would stay English whatever language the app speaks. The generator's
commands are collected, not run: symbols and single letters may be drawn, and a video may
show the words of the line being sung, but nothing else.

    draws_no_words_test.py SOURCE_DIR
"""
import re
import sys
import tempfile
import unittest
from pathlib import Path

SOURCE = Path(sys.argv.pop(1)).resolve() if len(sys.argv) > 1 else Path(__file__).resolve().parents[2]
sys.path.insert(0, str(SOURCE / "tools" / "content"))

import generate  # noqa: E402

TEXT_IMAGES = ("caption:", "label:", "text:", "pango:")


class Recorder(generate.Jobs):
    """Keeps every command instead of running it."""

    def __init__(self):
        super().__init__()
        self.commands = []

    def run(self, workers):
        self.commands += [argv for _, steps in self.items for argv in steps]
        self.items = []


class DrawsNoWords(unittest.TestCase):
    def test_no_picture_or_video_draws_a_word(self):
        assets = SOURCE / "assets"
        rhymes = generate.load_json(assets / "rhymes.json")["rhymes"]
        rows = generate.check_catalogue(generate.load_json(assets / "thumbnaildata.json"), rhymes)
        art = generate.load_json(assets / "promo_art.json")
        packaged = generate.load_json(assets / "promo.json")
        jobs = Recorder()
        with tempfile.TemporaryDirectory() as folder:
            out, work = Path(folder) / "out", Path(folder) / "work"
            out.mkdir()
            generate.prepare(jobs, work, rhymes, rows, art, packaged)
            generate.videos(jobs, out, work, rows, rhymes)
            generate.rhyme_art(jobs, out, work, rows, rhymes)
            generate.ui_art(jobs, out)
            generate.app_icon(jobs, out, work)
            generate.promo(jobs, out, work, assets, "https://cdn.example")
            jobs.run(1)
        self.assertTrue(any(argv[0] == "ffmpeg" for argv in jobs.commands))
        for argv in jobs.commands:
            for i, arg in enumerate(argv):
                self.assertFalse(arg.startswith(TEXT_IMAGES), f"{arg!r} in {argv[-1]}")
                if arg == "-annotate":
                    drawn = argv[i + 2]
                    self.assertEqual(len(drawn), 1, f"{drawn!r} drawn into {argv[-1]}")
                if "drawtext=" in arg:
                    for shown in re.findall(r"textfile=([^:,]+)", arg):
                        self.assertRegex(Path(shown).name, r"^line\d+\.txt$", f"{shown} drawn into {argv[-1]}")
                    self.assertNotIn("text='", arg)
                    self.assertNotRegex(arg, r"(^|[:,])text=")


if __name__ == "__main__":
    unittest.main()
