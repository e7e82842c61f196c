"""The band's instruments, and the notation that it plays from.

A tune is notes between bar lines: `F#4` lasts one pulse, `F#4:3` three, `-` is a rest and
`G3+B3+D4` a chord. A drum line has a sign for every half pulse: see `STROKES`.
"""

import functools
import re

from synth import mix, noise, saw, sine, struck, vibrato

NOTE = re.compile(r"([A-G])([#b]?)(\d)")
SEMITONES = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11, "#": 1, "b": -1, "": 0}
# The (delay in half pulses, level) of each hit: an accent, a tap, a roll and a rest.
STROKES = {"X": [(0, 0)], "x": [(0, -6)], "r": [(0, -11), (0.5, -13)], ".": []}


def hertz(note):
    letter, accidental, octave = NOTE.fullmatch(note).groups()
    return 440 * 2 ** (int(octave) - 4 + (SEMITONES[letter] + SEMITONES[accidental] - 9) / 12)


def play(instrument, tune, pulse, bar=None, octave=0):
    """Plays a tune, `pulse` seconds to the pulse. If `bar` is given, every bar must be that long."""
    notes = []
    now = 0
    for written in tune.split("|"):
        start = now
        for token in written.split():
            chord, _, length = token.partition(":")
            pulses = float(length or 1)
            level = 0 if now == start else -1 if pulses > 1 else -2.5
            for name in chord.split("+") if chord != "-" else []:
                note = _note(instrument, hertz(name) * 2**octave, pulses * pulse, level)
                notes.append(note.at(now * pulse))
            now += pulses
        if bar and now - start != bar:
            raise ValueError(f"the bar '{written.strip()}' is not {bar} pulses long")
    return mix(*notes)


def beat(drum, line, pulse):
    hits = []
    for step, sign in enumerate(re.sub(r"[\s|]", "", line)):
        for delay, level in STROKES[sign]:
            hits.append(_hit(drum, len(hits) % 3, level).at((step + delay) * pulse / 2))
    return mix(*hits)


@functools.cache
def _note(instrument, pitch, seconds, level):
    return _tone(instrument, pitch, seconds).level(level)


@functools.cache
def _tone(instrument, pitch, seconds):
    return instrument(pitch, seconds)


@functools.cache
def _hit(drum, take, level):
    return drum(take).level(level)


# Winds and bells


def _breath(seconds, attack):
    """A tongued note that leaves a little air before the next."""
    return {0: 0, attack: 1, 0.45 * seconds: 0.8, max(0.65 * seconds, seconds - 0.09): 0.7, seconds: 0}


def _brass(pitch, seconds, attack, brightness):
    """Two players who lip up to the note, and whose tone opens as they blow harder."""
    scoop = {0: pitch * 0.975, attack: pitch}
    lips = mix(
        saw(seconds, scoop, vibrato(seconds, 0.005, onset=0.5)),
        saw(seconds, scoop, bend=0.003).times(0.35),
    )
    bell = {0: pitch, 1.5 * attack: brightness, 0.7 * seconds: 0.7 * brightness, seconds: pitch}
    return lips.lowpass(bell, q=1.1).shaped(_breath(seconds, attack))


def trumpet(pitch, seconds):
    return _brass(pitch, seconds, 0.022, 1700 + 3 * pitch).highpass(450, q=0.6)


def horn(pitch, seconds):
    return _brass(pitch, seconds, 0.035, 500 + 2 * pitch)


def tuba(pitch, seconds):
    return _brass(pitch, seconds, 0.025, 330 + 2.5 * pitch)


def muted_trombone(pitch, seconds):
    """Says "wah", and sags if the note is long."""
    slide = {0: pitch * 0.96, 0.07: pitch, 0.6: pitch, 1.6: pitch * 0.92}
    lips = saw(seconds, slide, vibrato(seconds, 0.022, onset=0.8))
    mute = {0: 380, 0.16: 1500, 0.6 * seconds: 1000, seconds: 350}
    return lips.lowpass(mute, q=3).shaped(_breath(seconds, 0.02))


def fife(pitch, seconds):
    bend = vibrato(seconds, 0.006)
    return mix(
        sine(seconds, pitch, bend),
        sine(seconds, 2 * pitch, bend).level(-12),
        sine(seconds, 3 * pitch, bend).level(-17),
        noise(seconds).bandpass(2 * pitch, q=5).shaped({0: 1, 0.06: 0.35}).level(-12),
    ).shaped(_breath(seconds, 0.025))


def bells(pitch, _seconds):
    return struck(1.1, pitch, [(1, 0, 1), (2.76, -11, 0.4), (5.4, -18, 0.15)])


def kettledrum(pitch, _seconds):
    skin = struck(1.3, pitch, [(1, 0, 1), (1.5, -4, 0.9), (1.98, -7, 0.7), (2.44, -11, 0.5)])
    return mix(skin.level(0), noise(0.08).lowpass(700).dying().level(-6))


# Drums. Each take sounds slightly different.


def snare(take):
    return mix(
        noise(0.2, take).bandpass(3400, q=0.6).lowpass(9000).dying().level(0),
        struck(0.11, 196 + 3 * take, [(1, 0, 1), (1.74, -4, 0.7)]).level(-4),
    )


def bass_drum(take):
    return mix(
        sine(0.4, {0: 125, 0.04: 68, 0.4: 52}).dying(0.002),
        noise(0.06, take).lowpass(600).dying().level(-9),
    )


def cymbal(take):
    wash = noise(1.9, take)
    shimmer = (wash.bandpass(pitch, q=30) for pitch in (3170, 4310, 5590, 6930, 8410))
    return mix(mix(*shimmer).level(0), wash.bandpass(6500, q=0.8).level(0)).dying(0.003)
