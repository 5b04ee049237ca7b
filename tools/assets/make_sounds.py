#!/usr/bin/python3
"""Synthesises every sound of the bundle with sox.

Data assets (no extension, WAV data that the audio player recognises by its header) go to
<bundle>/data/, the effect files "click", "undo" and "wrong" to <bundle>/<name>.aiff. All levels
stay low: these play next to a child's ear. The background loop is built from whole notes that
start and end at silence inside one exact loop length, so the seam never clicks.
"""

import argparse
import os
import subprocess
import sys
import tempfile

RATE = 44100

# C major pentatonic, a gentle music-box register.
NOTE = {"G3": 196.00, "A3": 220.00, "C4": 261.63, "D4": 293.66, "E4": 329.63, "G4": 392.00,
        "A4": 440.00, "C5": 523.25, "D5": 587.33, "E5": 659.25, "G5": 783.99}


def sox(*args):
    result = subprocess.run(["sox", *map(str, args)], capture_output=True, text=True)
    if result.returncode != 0:
        sys.exit("make_sounds: sox %s failed:\n%s" % (" ".join(map(str, args)), result.stderr))


def tone(path, seconds, voices, gain_db, attack=0.005, release=None):
    """One note or chord: `voices` are (shape, frequency) pairs mixed together, shaped by a
    quick attack and a fade to silence at the very end."""
    release = seconds * 0.8 if release is None else release
    synth = ["synth", seconds]
    for shape, frequency in voices:
        synth += [shape, frequency]
    sox("-n", "-r", RATE, "-c", 1, "-b", 16, path, *synth, "remix", "-",
        "fade", "q", attack, seconds, release, "gain", "-n", gain_db)


def place(scratch, parts, length, path, gain_db):
    """Mixes (start seconds, file) pairs into one file of exactly `length` seconds."""
    padded = []
    for i, (start, part) in enumerate(parts):
        shifted = os.path.join(scratch, "shift%d.wav" % i)
        sox(part, shifted, "pad", "%.4f" % start, "0")
        padded.append(shifted)
    mixed = os.path.join(scratch, "mixed.wav")
    if len(padded) == 1:
        sox(padded[0], mixed)
    else:
        sox("-m", *padded, mixed)
    # Padding then trimming to whole samples gives every loop the same exact length.
    sox(mixed, path, "pad", "0", length, "trim", "0", "%ds" % round(length * RATE), "gain", "-n", gain_db)


# The colouring tune: six phrases of four bars (12 s each), 72 s before it repeats, so a child
# colouring one page does not hear the same few bars over and over. Names are of the lullaby's
# written register; the melody sounds an octave higher, C5 to E6 (523 to 1319 Hz), where the small
# speaker of a phone or tablet still plays it, and the chords stay soft around middle C.
PHRASES = [
    (["E4", "G4", "A4", "G4", "E4", "D4", "C4", "D4", "E4", "G4", "E4", "D4",
      "E4", "G4", "A4", "C5", "A4", "G4", "E4", "D4", "C4", "D4", "C4", None],
     [("C4", "E4", "G3"), ("A3", "C4", "E4"), ("C4", "E4", "G4"), ("G3", "D4", "G4")]),
    (["G4", "A4", "C5", "A4", "G4", "E4", "D4", "E4", "G4", "E4", "D4", "C4",
      "D4", "E4", "G4", "A4", "G4", "E4", "D4", "C4", "D4", "C4", None, None],
     [("C4", "E4", "G4"), ("A3", "C4", "E4"), ("G3", "D4", "G4"), ("C4", "E4", "G3")]),
    (["C5", "A4", "G4", "A4", "C5", "D5", "E5", "D5", "C5", "A4", "G4", None,
      "A4", "C5", "D5", "C5", "A4", "G4", "E4", "G4", "A4", "G4", None, None],
     [("A3", "C4", "E4"), ("C4", "E4", "G4"), ("A3", "C4", "E4"), ("G3", "D4", "G4")]),
    (["E4", "E4", "G4", "G4", "A4", "A4", "G4", None, "E4", "E4", "D4", "D4",
      "C4", "D4", "E4", "G4", "E4", "D4", "C4", "D4", "E4", "D4", None, None],
     [("C4", "E4", "G4"), ("C4", "E4", "G3"), ("A3", "C4", "E4"), ("G3", "D4", "G4")]),
    (["G4", "E4", "G4", "A4", "G4", "E4", "D4", "E4", "D4", "C4", "D4", None,
      "E4", "G4", "A4", "C5", "D5", "C5", "A4", "G4", "A4", "G4", None, None],
     [("C4", "E4", "G3"), ("G3", "D4", "G4"), ("A3", "C4", "E4"), ("G3", "D4", "G4")]),
    (["E4", "D4", "C4", "D4", "E4", "G4", "A4", "G4", "E4", "D4", "C4", None,
      "D4", "E4", "G4", "E4", "D4", "C4", "D4", "E4", "C4", None, None, None],
     [("A3", "C4", "E4"), ("C4", "E4", "G4"), ("G3", "D4", "G4"), ("C4", "E4", "G3")]),
]
PHRASE_SECONDS = 12.0


def phrase(scratch, melody, chords, path):
    """One phrase of 4 bars of 3 s: melody on a soft music box over slow sine chords, every note
    ending inside the phrase, so phrases join and the loop repeats without a click."""
    beat = 0.5
    parts = []
    for i, name in enumerate(melody):
        if name is None:
            continue
        note = os.path.join(scratch, "m%d.wav" % i)
        frequency = NOTE[name] * 2
        tone(note, 0.9, [("sine", frequency), ("sine", frequency * 2)], -6, release=0.85)
        parts.append((i * beat, note))
    for i, names in enumerate(chords):
        chord = os.path.join(scratch, "c%d.wav" % i)
        sox("-n", "-r", RATE, "-c", 1, "-b", 16, chord, "synth", 2.9,
            *sum((["sine", NOTE[n]] for n in names), []), "remix", "-",
            "fade", "h", 0.6, 2.9, 1.2, "gain", "-n", -18)
        parts.append((i * 3.0, chord))
    place(scratch, parts, PHRASE_SECONDS, path, -14)


def background_loop(scratch, path):
    """The whole tune: its phrases one after the other, at one level."""
    files = []
    for n, (melody, chords) in enumerate(PHRASES):
        part = os.path.join(scratch, "phrase%d.wav" % n)
        phrase(scratch, melody, chords, part)
        files.append(part)
    sox(*files, path, "gain", "-n", -14)


def make_all(bundle):
    data = os.path.join(bundle, "data")
    os.makedirs(data, exist_ok=True)
    with tempfile.TemporaryDirectory(prefix="paintpot-sound-") as scratch:
        def data_asset(name, build):
            wav = os.path.join(scratch, name + ".wav")
            build(wav)
            os.replace(wav, os.path.join(data, name))

        def blip(frequencies, step, gain):
            # A short rising or falling run of soft notes.
            def build(path):
                parts = []
                for i, f in enumerate(frequencies):
                    note = os.path.join(scratch, "b%d.wav" % i)
                    tone(note, step * 2, [("sine", f)], -3, release=step * 1.8)
                    parts.append((i * step, note))
                place(scratch, parts, step * (len(frequencies) + 1), path, gain)
            return build

        data_asset("storybg3", lambda p: background_loop(scratch, p))
        # The tap: a very short, soft wooden tick.
        data_asset("tap", lambda p: tone(p, 0.05, [("sine", 1800), ("sine", 900)], -20, 0.001, 0.045))
        # The assets this application never plays still exist, short and quiet, so that every
        # name of the sound list resolves to real audio.
        data_asset("bgSound", lambda p: phrase(scratch, *PHRASES[0], p))
        data_asset("storybg1", blip([NOTE["C4"], NOTE["E4"], NOTE["G4"]], 0.3, -22))
        data_asset("storybg2", blip([NOTE["G4"], NOTE["E4"], NOTE["C4"]], 0.3, -22))
        data_asset("storybg6", blip([NOTE["A3"], NOTE["C4"], NOTE["E4"]], 0.3, -22))
        data_asset("success", blip([NOTE["C5"], NOTE["E5"], NOTE["G5"]], 0.09, -18))
        data_asset("correct", blip([NOTE["E5"], NOTE["G5"]], 0.08, -18))
        data_asset("greatjob", blip([NOTE["C5"], NOTE["D5"], NOTE["E5"], NOTE["G5"]], 0.08, -18))
        data_asset("pointAdd", blip([NOTE["G5"]], 0.06, -20))
        data_asset("fail", blip([NOTE["E4"], NOTE["C4"]], 0.14, -20))
        data_asset("incorrect", blip([NOTE["D4"], NOTE["A3"]], 0.12, -20))
        data_asset("Intro", blip([NOTE["C4"], NOTE["G4"], NOTE["E5"]], 0.12, -20))
        data_asset("smallNumber", blip([NOTE["E5"]], 0.08, -20))
        data_asset("bigNumber", blip([NOTE["C4"]], 0.1, -20))
        data_asset("matchthecard", blip([NOTE["G4"], NOTE["G5"]], 0.08, -20))
        data_asset("buttonTap", lambda p: tone(p, 0.05, [("sine", 1500)], -20, 0.001, 0.045))
        data_asset("flip", lambda p: sox("-n", "-r", RATE, "-c", 1, "-b", 16, p, "synth", 0.12,
                                         "pinknoise", "band", 2500, 1500, "fade", "q", 0.01, 0.12, 0.1,
                                         "gain", "-n", -22))
        data_asset("pageTurn", lambda p: sox("-n", "-r", RATE, "-c", 1, "-b", 16, p, "synth", 0.3,
                                             "pinknoise", "band", 1800, 1200, "fade", "h", 0.08, 0.3, 0.2,
                                             "gain", "-n", -22))

        def effect(name, build):
            aiff = os.path.join(scratch, name + ".aiff")
            build(aiff)
            os.replace(aiff, os.path.join(bundle, name + ".aiff"))

        # A soft pop: a quick downward sine sweep.
        effect("click", lambda p: sox("-n", "-r", RATE, "-c", 1, "-b", 16, p, "synth", 0.07,
                                      "sine", "900-300", "fade", "q", 0.002, 0.07, 0.06, "gain", "-n", -12))
        # A short whoosh: band-passed noise swelling and fading.
        effect("undo", lambda p: sox("-n", "-r", RATE, "-c", 1, "-b", 16, p, "synth", 0.22,
                                     "pinknoise", "sinc", "600-3000", "fade", "h", 0.09, 0.22, 0.12,
                                     "gain", "-n", -14))
        # A gentle two-note fall, high enough (A5 to E5) for a phone's speaker to play it, and
        # no louder than the pop of a fill (both peak at -12 dBFS): a mistake is said, not shouted.
        effect("wrong", blip([NOTE["A4"] * 2, NOTE["E4"] * 2], 0.16, -12))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--bundle", required=True)
    parser.add_argument("--stamp", required=True)
    args = parser.parse_args()
    make_all(args.bundle)
    with open(args.stamp, "w") as stamp:
        stamp.write("sounds made\n")


if __name__ == "__main__":
    main()
