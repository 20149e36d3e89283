#!/usr/bin/env python3
"""Builds the app's resource bundle and the sample CDN from the sources in assets/.

    generate.py --assets DIR --out DIR [--promo-root URL] [--jobs N] [--reuse DIR]

Everything is drawn, synthesised or spoken here with ImageMagick, sox, espeak-ng and
ffmpeg; no media is downloaded. The output folder is replaced as a whole, so a bundle
never mixes files of two runs. Processes are started with argument lists, never
through a shell, so names and texts from the asset files cannot change a command.

--reuse names a bundle generated before from the same assets (another build folder's):
its files are linked into the new one instead of made again, and only the remote promo
catalogue, which holds the promo root, is written anew.
"""
import argparse
import concurrent.futures
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))

import clips  # noqa: E402
import draw  # noqa: E402
import sound  # noqa: E402
import voices  # noqa: E402

CDN_PREFIX = Path("samplecdn/qb/rhymes/android")
PROMO_FOLDER = "plumwood"
VIDEO_EXTENSIONS = (".webm", ".mp4")
FONTS = (draw.COMIC_BOLD, draw.COMIC_REGULAR)


class Jobs:
    """Named lists of commands run in a thread pool; each list runs in order."""

    def __init__(self):
        self.items = []

    def add(self, name, *steps):
        self.items.append((name, [list(map(str, s)) for s in steps]))

    def add_convert(self, name, args):
        self.add(name, ["convert", *args])

    def run(self, workers):
        def one(item):
            name, steps = item
            for argv in steps:
                done = subprocess.run(argv, stdin=subprocess.DEVNULL, capture_output=True, text=True)
                if done.returncode != 0:
                    raise RuntimeError(f"{name}: {argv[0]} failed ({done.returncode}): {done.stderr.strip()[-800:]}")
            return name

        with concurrent.futures.ThreadPoolExecutor(max_workers=workers) as pool:
            for future in concurrent.futures.as_completed([pool.submit(one, i) for i in self.items]):
                future.result()
        self.items = []


def load_json(path):
    with open(path, encoding="utf-8") as f:
        return json.load(f)


def write_text(path, text):
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_text(text, encoding="utf-8")


def check_catalogue(catalogue, rhymes):
    rows = catalogue["mediaButtonInfo"]
    names = [r["fileDownloadName"] for r in rows]
    if len(set(names)) != len(names):
        raise SystemExit("catalogue: fileDownloadName must be unique per row")
    for row in rows:
        if row["fileDownloadName"] not in rhymes:
            raise SystemExit(f"catalogue: no rhyme table entry for {row['fileDownloadName']!r}")
        if Path(row["mediaDownloadableUrl"]).suffix not in VIDEO_EXTENSIONS:
            raise SystemExit(f"catalogue: {row['mediaDownloadableUrl']!r} is neither .webm nor .mp4")
        for key in ("thumbnailPath", "thumbnailBGPath", "mediaDownloadableUrl", "mediaAnimationSpritesPath"):
            value = row.get(key, "")
            if value.startswith("/") or ".." in Path(value).parts:
                raise SystemExit(f"catalogue: {key} {value!r} must stay inside the bundle")
    return rows


def ui_art(jobs, out):
    """Icons and panels shared by the grid, the player and the dialogs."""
    icons, player, ui = out / "icons", out / "videoplayerui", out / "ui"
    for d in (icons, player, ui):
        d.mkdir(parents=True, exist_ok=True)
    arrow = draw.shapes("polygon 128,180 70,114 104,114 104,56 152,56 152,114 186,114",
                        "roundrectangle 74,190 182,206 8,8")
    triangle = draw.shapes("polygon 100,70 100,186 192,128", width=14)
    pause = draw.shapes("roundrectangle 84,72 118,184 10,10", "roundrectangle 138,72 172,184 10,10")
    cross = draw.shapes("line 88,88 168,168", "line 168,88 88,168", width=30)
    power = ["-fill", "none", "-stroke", "white", "-strokewidth", "22",
             "-draw", "stroke-linecap round arc 72,76 184,188 -60,240",
             "-draw", "stroke-linecap round line 128,56 128,128"]
    grid = draw.shapes(*(f"roundrectangle {x},{y} {x + 54},{y + 54} 14,14" for x in (70, 132) for y in (70, 132)))
    star = draw.shapes("polygon " + draw._star_points(128, 134, 86, 38), color="#FFEB3B") + [
        "-fill", "none", "-stroke", "white", "-strokewidth", "6", "-draw",
        "polygon " + draw._star_points(128, 134, 86, 38)]
    fan = ["-fill", "none", "-stroke", "white", "-strokewidth", "16",
           *(arg for r in (34, 66, 98) for arg in ("-draw", f"stroke-linecap round arc {128 - r},{176 - r} "
                                                            f"{128 + r},{176 + r} 225,315")),
           *draw.shapes("circle 128,176 128,164"),
           "-stroke", "#C62828", "-strokewidth", "22", "-draw", "stroke-linecap round line 72,72 184,184"]
    for path, color, glyph in (
        (ui / "NoInternet.png", "#5C6BC0", fan),
        (icons / "Download.png", "#FF8C1A", arrow),
        (icons / "Play.png", "#2ECC71", triangle),
        (player / "Play.png", "#7E57C2", triangle),
        (player / "Pause.png", "#7E57C2", pause),
        (player / "Home.png", "#7E57C2", draw.house()),
        (ui / "Home.png", "#7E57C2", draw.house()),
        (ui / "Settings.png", "#1E88E5", draw.glyph("\u2699", point=170, dy=6)),
        (ui / "Close.png", "#E53935", cross),
        (ui / "RateStar.png", "#FF4F8B", star),
        (ui / "Mail.png", "#00ACC1", draw.glyph("\u2709", point=150, dy=4)),
        (ui / "Quit.png", "#E53935", power),
        (ui / "MoreApps.png", "#FF8C1A", grid),
    ):
        jobs.add_convert(path.name, draw.round_button(str(path), color, glyph))
    jobs.add_convert("try again", draw.sad_cloud(str(ui / "TryAgain.png")))
    jobs.add_convert("player bg", draw.night_sky(str(player / "VideoPlayerSceneBG.png")))
    breaktime = out / "screentime"
    breaktime.mkdir(parents=True, exist_ok=True)
    jobs.add_convert("break", draw.sleepy_moon(str(breaktime / "Break.png")))
    jobs.add_convert("panel", draw.panel(str(ui / "PanelBG.png"), 900, 600))
    jobs.add_convert("tab", draw.panel(str(ui / "TabBG.png"), 300, 96, border="#FFFFFF", radius=30, edge=4))
    jobs.add_convert("button", draw.panel(str(ui / "Button.png"), 380, 120, border="#E0E0EA", radius=56, edge=6))
    jobs.add_convert("key", draw.key(str(ui / "KeyBG.png")))
    jobs.add_convert("toggle", draw.panel(str(ui / "ToggleBG.png"), 170, 90, border="#E0E0EA", radius=40, edge=6))
    jobs.add_convert("knob", ["-size", "80x80", "xc:none", "-fill", "#00000030", "-draw", "circle 40,44 40,8",
                              "-fill", "white", "-stroke", "#D0D0DC", "-strokewidth", "3",
                              "-draw", "circle 40,38 40,6", str(ui / "ToggleKnob.png")])
    jobs.add_convert("ring", ["-size", "200x200", "xc:none", "-fill", "none", "-stroke", "white",
                              "-strokewidth", "22", "-draw", "circle 100,100 100,16", str(ui / "ProgressRing.png")])
    jobs.add_convert("bar", draw.panel(str(ui / "Bar.png"), 400, 40, border="#FFFFFF", radius=18, edge=2))
    jobs.add_convert("sparkle", ["-size", "64x64", "xc:none", "-fill", "white", "-stroke", "none",
                                 "-draw", "polygon " + draw._star_points(32, 32, 30, 9, points=4, turn=0),
                                 "-blur", "0x1", str(ui / "Sparkle.png")])


APP_ICON_SIZES = (48, 128, 256, 512)


def app_icon(jobs, out, work):
    """The desktop icon: the twinkle star on a bright rounded card, drawn at each size."""
    folder = out / "appicon"
    folder.mkdir(parents=True, exist_ok=True)
    largest = folder / f"{APP_ICON_SIZES[-1]}.png"
    steps = [["convert", *draw.picture(str(largest), 512, 512, ["#FF8C1A", "#FF4F8B"],
                                       str(work / "motifs" / "twinkle.png"), 2, (56, 56, 400), radius=112)]]
    steps += [["convert", largest, "-resize", f"{size}x{size}", folder / f"{size}.png"]
              for size in APP_ICON_SIZES[:-1]]
    jobs.add("app icon", *steps)


def rhyme_art(jobs, out, work, rows, rhymes):
    for i, row in enumerate(rows):
        key = row["fileDownloadName"]
        rhyme = rhymes[key]
        motif = work / "motifs" / f"{key}.png"
        thumb = out / (row["thumbnailPath"] + ".png")
        tint = out / (row["thumbnailBGPath"] + ".png")
        for p in (thumb, tint):
            p.parent.mkdir(parents=True, exist_ok=True)
        jobs.add_convert(f"thumb {key}", draw.picture(str(thumb), 400, 300, rhyme["colors"], str(motif), i))
        jobs.add_convert(f"tint {key}", draw.tint_card(str(tint)))
        frames = row.get("mediaAnimationSpritesPath") or ""
        if frames:
            folder = out / frames
            folder.mkdir(parents=True, exist_ok=True)
            for n, (dx, dy, angle) in enumerate(((0, 0, -8), (16, -14, 0), (0, -22, 8), (-16, -14, 0))):
                box = (80 + dx, 30 + dy, 240)
                jobs.add_convert(f"frame {key} {n}", draw.picture(str(folder / f"frame_{n}.png"), 400, 300,
                                                                  rhyme["colors"], str(motif), i + n,
                                                                  box, angle))


def videos(jobs, out, work, rows, rhymes):
    for row in rows:
        key = row["fileDownloadName"]
        rhyme = rhymes[key]
        target = out / CDN_PREFIX / row["mediaDownloadableUrl"]
        target.parent.mkdir(parents=True, exist_ok=True)
        scratch = work / "video" / key
        scratch.mkdir(parents=True, exist_ok=True)
        line_files = []
        for n, (words, _) in enumerate(rhyme["lines"]):
            f = scratch / f"line{n}.txt"
            f.write_text(words, encoding="utf-8")
            line_files.append(str(f))
        timings = sound.line_timings(rhyme["lines"], rhyme["bpm"])
        duration = timings[-1][1] + sound.TAIL
        audio = scratch / "melody.wav"
        balls = [str(work / "balls" / f"{n}.png") for n in range(len(clips.BALL_COLORS))]
        jobs.add(f"video {key}",
                 *sound.melody(scratch, audio, rhyme["lines"], rhyme["bpm"]),
                 clips.command(rhyme, str(work / "motifs" / f"{key}.png"), balls, str(audio), line_files, timings, duration, str(target), target.suffix))


def audio(jobs, out, work):
    folder = out / "AudioClips"
    folder.mkdir(parents=True, exist_ok=True)
    (out / "audioclips").mkdir(parents=True, exist_ok=True)

    def scratch(name):
        d = work / "audio" / name
        d.mkdir(parents=True, exist_ok=True)
        return d

    for name, steps in sound.effects(scratch, lambda name: folder / f"{name}.ogg").items():
        jobs.add(f"clip {name}", *steps)

    def voice_scratch(code, name):
        return scratch(f"{code}/{name}")

    def voice_out(code, name):
        (out / "voices" / code).mkdir(parents=True, exist_ok=True)
        return out / "voices" / code / f"{name}.ogg"

    listing = subprocess.run(["espeak-ng", "--voices"], capture_output=True, text=True, check=True).stdout
    present = voices.installed(listing)
    for code, (voice, _) in voices.LINES.items():
        if voice not in present:
            print(f"espeak-ng has no voice {voice}: the {code} clips are their tunes alone", flush=True)
    for (code, name), steps in voices.spoken(voice_scratch, voice_out, present).items():
        jobs.add(f"clip {code} {name}", *steps)
    jobs.add("music", *sound.background_tune(scratch("BG"), out / "audioclips" / "BG.ogg"))


def promo(jobs, out, work, assets, promo_root):
    art = load_json(assets / "promo_art.json")
    packaged = load_json(assets / "promo.json")
    remote_path, remote_text = remote_promo_catalogue(out, assets, promo_root)
    remote = json.loads(remote_text)
    folder = out / "promo"
    cdn = remote_path.parent
    (cdn / "images").mkdir(parents=True, exist_ok=True)
    shutil.copyfile(assets / "promo.json", out / "promo.json")
    write_text(remote_path, remote_text)
    remote_names = {a["Name"] for a in remote["AppsData"]}
    for i, app in enumerate(packaged["AppsData"]):
        name = app["Name"]
        if "/" in name or name.startswith("."):
            raise SystemExit(f"promo: app name {name!r} cannot name a file")
        look = art["apps"][name]
        emblem = work / "motifs" / f"promo{i}.png"
        (folder / name).mkdir(parents=True, exist_ok=True)
        thumb = draw.picture(str(folder / f"{name}_thumbnail.png"), 256, 256, look["colors"], str(emblem), i,
                             (28, 28, 200), radius=52)
        image = draw.banner(str(folder / f"{name}_image.png"), 960, 540, look["colors"], str(emblem), i)
        jobs.add(f"promo {name}", ["convert", *thumb], ["convert", *image],
                 ["cp", folder / f"{name}_image.png", folder / name / f"{name}_image.png"])
        if name in remote_names:
            file_name = name.replace(" ", "_")
            jobs.add_convert(f"cdn thumb {name}", draw.picture(
                str(cdn / "images" / f"{file_name}_thumbnail.png"), 256, 256, look["colors"][::-1], str(emblem),
                i + 5, (28, 28, 200), radius=52))
            jobs.add_convert(f"cdn image {name}", draw.banner(
                str(cdn / "images" / f"{file_name}_image.png"), 960, 540, look["colors"][::-1], str(emblem),
                i + 5, fresh=True))
    return art, packaged


def remote_promo_catalogue(out, assets, promo_root):
    return out / CDN_PREFIX / PROMO_FOLDER / "moreapps.json", \
        (assets / "moreapps.json").read_text(encoding="utf-8").replace("@PROMO_ROOT@", promo_root)


def link_or_copy(source, target):
    try:
        os.link(source, target)
    except OSError:
        shutil.copy2(source, target)


def reuse(staging, other, assets, promo_root):
    """The files of another bundle, hard-linked where the file system allows."""
    staging.rmdir()
    shutil.copytree(other, staging, symlinks=True, copy_function=link_or_copy)
    catalogue, text = remote_promo_catalogue(staging, assets, promo_root)
    # A linked file is the other bundle's too: it is replaced, never written through.
    catalogue.unlink()
    write_text(catalogue, text)


def prepare(jobs, work, rhymes, rows, art, packaged):
    """Pictures the others are composed from."""
    (work / "motifs").mkdir(parents=True, exist_ok=True)
    (work / "balls").mkdir(parents=True, exist_ok=True)
    for key in {r["fileDownloadName"] for r in rows}:
        jobs.add_convert(f"motif {key}", draw.motif(rhymes[key]["motif"], str(work / "motifs" / f"{key}.png")))
    for n, color in enumerate(clips.BALL_COLORS):
        jobs.add_convert(f"ball {n}", draw.ball(color, str(work / "balls" / f"{n}.png")))
    for i, app in enumerate(packaged["AppsData"]):
        jobs.add_convert(f"emblem {i}", draw.promo_motif(art["apps"][app["Name"]]["emblem"],
                                                         str(work / "motifs" / f"promo{i}.png")))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--assets", type=Path, required=True)
    parser.add_argument("--out", type=Path, required=True)
    parser.add_argument("--promo-root", default="https://cdn.tamblo.example")
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 2)
    parser.add_argument("--reuse", type=Path)
    args = parser.parse_args()

    started = time.monotonic()
    assets, out = args.assets.resolve(), args.out.resolve()
    rhymes = load_json(assets / "rhymes.json")["rhymes"]
    catalogue = load_json(assets / "thumbnaildata.json")
    rows = check_catalogue(catalogue, rhymes)

    staging = out.with_name(out.name + ".new")
    shutil.rmtree(staging, ignore_errors=True)
    staging.mkdir(parents=True)
    if args.reuse:
        reuse(staging, args.reuse.resolve(), assets, args.promo_root)
        shutil.rmtree(out, ignore_errors=True)
        staging.rename(out)
        print(f"content: bundle linked from {args.reuse} to {out} in {time.monotonic() - started:.1f} s")
        return
    work = Path(tempfile.mkdtemp(prefix="rhymes-content-"))
    try:
        jobs = Jobs()
        art = load_json(assets / "promo_art.json")
        packaged = load_json(assets / "promo.json")
        prepare(jobs, work, rhymes, rows, art, packaged)
        jobs.run(args.jobs)

        # Videos first: they are the longest jobs, so the pool ends with the short ones.
        videos(jobs, staging, work, rows, rhymes)
        rhyme_art(jobs, staging, work, rows, rhymes)
        audio(jobs, staging, work)
        ui_art(jobs, staging)
        app_icon(jobs, staging, work)
        promo(jobs, staging, work, assets, args.promo_root)
        jobs.run(args.jobs)

        shutil.copyfile(assets / "thumbnaildata.json", staging / "thumbnaildata.json")
        (staging / "fonts").mkdir()
        for font in FONTS:
            shutil.copyfile(font, staging / "fonts" / Path(font).name)
        shutil.rmtree(out, ignore_errors=True)
        staging.rename(out)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    print(f"content: bundle written to {out} in {time.monotonic() - started:.1f} s")


if __name__ == "__main__":
    main()
