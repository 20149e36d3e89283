"""sox and espeak-ng command lines for the melodies, the background tune and the effects.

Each function returns a list of argument lists run one after another (a small pipeline
through files in a scratch folder); nothing here runs a process.

Every clip ends in loudness.py, which writes it at the loudness of its kind (EBU R128):
the voices, the effects a fixed step below them, the music below both. Each kind has a
peak cap, chosen so that a voice, an effect and the music at full volume together stay
under -1 dBFS: 10^(-6.5/20) + 10^(-12.5/20) + 10^(-19/20) = 0.82 < 10^(-1/20) = 0.89, with
room for the few tenths of a dB that Vorbis encoding adds to a peak.
"""
import sys
from pathlib import Path

NOTE_INDEX = {"C": -9, "D": -7, "E": -5, "F": -4, "G": -2, "A": 0, "B": 2}
RATE = "44100"
LEAD_IN = 0.5
TAIL = 1.2

# (target loudness in LUFS, true-peak cap in dBTP) of each kind of clip.
VOICE = (-21.0, -6.5)
EFFECT = (VOICE[0] - 6, -12.5)
MUSIC = (-31.0, -19.0)
LOUDNESS = Path(__file__).resolve().with_name("loudness.py")


def normalise(src, out, kind):
    target, cap = kind
    return [sys.executable, str(LOUDNESS), str(src), str(out), f"{target}", f"{cap}"]


def frequency(note):
    """"C4", "F#3", "Bb4" -> Hz, equal temperament around A4 = 440 Hz."""
    name, rest = note[0].upper(), note[1:]
    shift = 0
    while rest[:1] in ("#", "b"):
        shift += 1 if rest[0] == "#" else -1
        rest = rest[1:]
    octave = int(rest) if rest else 4
    semis = NOTE_INDEX[name] + shift + 12 * (octave - 4)
    return 440.0 * 2 ** (semis / 12.0)


def parse_notes(text):
    notes = []
    for token in text.split():
        name, _, beats = token.partition(":")
        notes.append((name, float(beats) if beats else 1.0))
    return notes


def line_timings(lines, bpm):
    """(start, end) in seconds of each sung line, lead-in included."""
    beat = 60.0 / bpm
    t, out = LEAD_IN, []
    for _, notes in lines:
        length = sum(b for _, b in parse_notes(notes)) * beat
        out.append((t, t + length))
        t += length
    return out


def _note_chain(name, seconds, voice):
    f = frequency(name)
    release = min(0.12, seconds / 3)
    if voice == "bell":
        return ["synth", f"{seconds:.3f}", "sine", f"{f:.2f}", "synth", f"{seconds:.3f}", "sine", "mix",
                f"{2 * f:.2f}", "vol", "0.5", "fade", "t", "0.01", f"{seconds:.3f}", f"{seconds * 0.8:.3f}"]
    return ["synth", f"{seconds:.3f}", "pluck", f"{f:.2f}", "fade", "t", "0.005", f"{seconds:.3f}",
            f"{release:.3f}"]


def sequence(out, notes, bpm, voice="pluck", lead_in=0.0):
    """One sox run: each note an effects chain of its own, joined in order."""
    beat = 60.0 / bpm
    args = ["sox", "-n", "-r", RATE, "-c", "1", out]
    if lead_in:
        args += ["synth", f"{lead_in:.3f}", "sine", "0", "vol", "0", ":"]
    for i, (name, beats) in enumerate(notes):
        if i:
            args.append(":")
        if name.upper() in ("R", "REST"):
            args += ["synth", f"{beats * beat:.3f}", "sine", "0", "vol", "0"]
        else:
            args += _note_chain(name, beats * beat, voice)
    return args


def melody(work, out, lines, bpm):
    """The sung tune of a rhyme with a soft bass an octave and a fifth below, reverb and a tail."""
    notes = [n for _, text in lines for n in parse_notes(text)]
    lead, bass = f"{work}/lead.wav", f"{work}/bass.wav"
    bass_notes = []
    for i in range(0, len(notes), 4):
        group = notes[i:i + 4]
        root = group[0][0]
        octave = int(root[-1]) - 1 if root[-1].isdigit() else 3
        bass_notes.append((root[:-1] + str(octave) if root[-1].isdigit() else root + "3", sum(b for _, b in group)))
    return [
        sequence(lead, notes, bpm, "pluck", LEAD_IN),
        sequence(bass, bass_notes, bpm, "bell", LEAD_IN),
        ["sox", "-m", "-v", "1.0", lead, "-v", "0.35", bass, "-c", "2", f"{work}/sung.wav",
         "reverb", "35", "pad", "0", f"{TAIL}", "gain", "-n", "-2"],
        normalise(f"{work}/sung.wav", out, VOICE),  # the tune the child sings to: as loud as a voice
    ]


def background_tune(work, out):
    """A gentle loop: eight bars of arpeggios over C, A minor, F and G, twice."""
    chords = [("C4", "E4", "G4", "C5"), ("A3", "C4", "E4", "A4"), ("F3", "A3", "C4", "F4"), ("G3", "B3", "D4", "G4")]
    notes = []
    for _ in range(2):
        for chord in chords:
            notes += [(n, 0.5) for n in chord + chord[2:0:-1] + chord[:2]][:8]
    arps = f"{work}/arp.wav"
    pads = f"{work}/pad.wav"
    pad_notes = [(c[0], 4.0) for c in chords] * 2
    return [
        sequence(arps, notes, 100, "bell"),
        sequence(pads, pad_notes, 100, "bell"),
        ["sox", "-m", "-v", "0.6", arps, "-v", "0.3", pads, f"{work}/tune.wav", "gain", "-n", "-6"],
        normalise(f"{work}/tune.wav", out, MUSIC),
    ]


def tones(work, out, notes, bpm, voice="bell", extra=()):
    raw, shaped = f"{work}/raw.wav", f"{work}/shaped.wav"
    return [sequence(raw, notes, bpm, voice), ["sox", raw, "-r", RATE, "-c", "1", shaped, *extra],
            normalise(shaped, out, EFFECT)]


def synth_effect(work, out, *synth):
    raw = f"{work}/raw.wav"
    return [["sox", "-n", "-r", RATE, "-c", "1", raw, *synth], normalise(raw, out, EFFECT)]


def tune_only(work, out, chime):
    """The cue of a clip whose language has no voice: its chime alone."""
    return tones(work, out, chime or TUNE_ONLY_CHIME, 240)


# The chime before each spoken clip; a language without a voice hears it alone.
CHIMES = {
    "CALLGROWNUPS": None,
    "WELCOME": [("C5", 1), ("E5", 1), ("G5", 2)],
    "NOINTERNET": [("E5", 1), ("C5", 2)],
    "MOREAPPS": [("G5", 1), ("C6", 2)],
    "DOWNLOADFAILED": [("G5", 1), ("E5", 2)],
    "NEARLYBREAK": [("C5", 1), ("G5", 2)],
    "BREAKTIME": [("G5", 1), ("E5", 1), ("C5", 2)],
}
TUNE_ONLY_CHIME = [("E5", 1), ("G5", 1), ("C6", 2)]


def speech(work, out, text, chime=None, voice_name="en-us"):
    """espeak-ng in a bright child-friendly variant of the voice, optionally after a short chime."""
    voice, spoken = f"{work}/voice.wav", f"{work}/voice44.wav"
    steps = [["espeak-ng", "-v", f"{voice_name}+f3", "-s", "140", "-p", "70", "-a", "180", "-w", voice, text],
             ["sox", voice, "-r", RATE, "-c", "1", spoken]]
    said = f"{work}/said.wav"
    if chime:
        bell = f"{work}/chime.wav"
        steps += [sequence(bell, chime, 240, "bell"), ["sox", bell, spoken, said]]
    else:
        steps += [["sox", spoken, said]]
    return steps + [normalise(said, out, VOICE)]


def effects(work_for, out_for):
    """Every named effect as name -> steps; `work_for(name)` is its scratch folder and
    `out_for(name)` its output file."""
    def noise(reverse):
        return ["synth", "0.45", "pinknoise", "sinc", "600-4000", "fade", "q", "0.3", "0.45", "0.12",
                *(["reverse"] if reverse else [])]

    table = {
        "BUTTON": lambda w, o: synth_effect(w, o, "synth", "0.09", "sine", "880", "fade", "0", "0.09", "0.07"),
        "CLOSE": lambda w, o: synth_effect(w, o, "synth", "0.28", "sine", "900-350", "fade", "0", "0.28", "0.2"),
        "PLOP": lambda w, o: synth_effect(w, o, "synth", "0.16", "sine", "260:1100", "fade", "0", "0.16", "0.1"),
        "PASSCORRECT": lambda w, o: tones(w, o, [("C5", 1), ("E5", 1), ("G5", 1), ("C6", 3)], 480),
        "PASSINCORRECT": lambda w, o: tones(w, o, [("A3", 1.5), ("F3", 3)], 240, "pluck"),
        "MAGICAL": lambda w, o: tones(w, o, [(n, 1) for n in ("C5", "E5", "G5", "B5", "D6", "G6")] + [("C7", 4)],
                                      720, "bell", ("echo", "0.8", "0.7", "60", "0.4")),
        "SWOOSHFRONT": lambda w, o: synth_effect(w, o, *noise(False)),
        "SWOOSHBACK": lambda w, o: synth_effect(w, o, *noise(True)),
        "DOWNLOAD": lambda w, o: tones(w, o, [("G4", 1), ("C5", 1), ("E5", 1), ("G5", 2)], 600),
        "CALLGROWNUPS": lambda w, o: speech(w, o, "Ask a grown-up to help!"),
        "WELCOME": lambda w, o: speech(w, o, "Welcome! Let's sing some rhymes together!", CHIMES["WELCOME"]),
        "NOINTERNET": lambda w, o: speech(w, o, "Oh no! There is no internet.", CHIMES["NOINTERNET"]),
        "MOREAPPS": lambda w, o: speech(w, o, "More fun games!", CHIMES["MOREAPPS"]),
        "DOWNLOADFAILED": lambda w, o: speech(w, o, "Oops! Let's try again.", CHIMES["DOWNLOADFAILED"]),
        "NEARLYBREAK": lambda w, o: speech(w, o, "Nearly time for a break", CHIMES["NEARLYBREAK"]),
        "BREAKTIME": lambda w, o: speech(w, o, "Time for a break! See you tomorrow.", CHIMES["BREAKTIME"]),
    }
    return {name: make(work_for(name), out_for(name)) for name, make in table.items()}
