"""The Kingfall March, in six-eight and G major. band.py explains the notation; a pulse is a quaver.

The trumpet states the tune, the fife answers with a trio in E minor, and the whole band takes the
tune again.
"""

import math

from band import bass_drum, beat, bells, cymbal, fife, horn, play, snare, trumpet, tuba
from synth import Sound, amplitude, count, mix

PULSE = 60 / 112 / 3
BAR = 6
STRAIN = 16 * BAR * PULSE

TUNE = """
    G4:2 D4 G4:2 A4  | B4:2 G4 D5:3       | E5:2 D5 C5:2 E5   | D5:3 B4:2 G4 |
    C5:2 B4 A4:2 C5  | B4:2 A4 G4:2 B4    | A4:2 E4 A4 B4 C#5 | D5:3 -:2 D4  |
    G4:2 D4 G4:2 A4  | B4:2 G4 F5:3       | E5:2 D5 C5:2 E5   | G5:3 Eb5:3   |
    D5:2 B4 E5:2 D5  | C5 B4 A4 D5:2 F#4  | G4:3 D4 E4 F#4    | G4:2 -:4     """
COUNTER_TUNE = """
    B3:3 D4:3        | G4:3 B3:3          | C4:3 E4:2 C4      | B3 C4 D4 G4:3     |
    E4:3 C4:3        | E4:3 B3:3          | C#4:3 G4:3        | F#4:2 E4 D4 C4 A3 |
    B3:3 D4:3        | G4:3 D4 C4 B3      | C4:3 G4:3         | Eb4:3 G4:2 C4     |
    B3:3 G#3:3       | A3:3 C4:3          | B3:3 C4:3         | B3:2 - D4:2 D4    """
TUNE_CHORDS = """
    G G   | G G   | C C  | G G   | Am Am | Em Em | A7 A7 | D D7 |
    G G   | G7 G7 | C C  | Cm Cm | G E7  | Am D7 | G D7  | G G  """
TUNE_BASS = """
    G2:2 - D2:2 -    | G2:2 - B2:2 -      | C3:2 - G2:2 -     | G2:2 - B2:2 -      |
    A2:2 - E2:2 -    | E2:2 - G2:2 -      | A2:2 - E2:2 -     | D2:2 - D2 E2 F#2   |
    G2:2 - D2:2 -    | G2:2 - B2:2 -      | C3:2 - G2:2 -     | C3:2 - Eb2:2 -     |
    D2:2 - E2:2 -    | A2:2 - D2:2 -      | G2:2 - D2:2 -     | G2:2 - D3 B2 A2    """
TUNE_SNARE = 3 * """
    X...x.X...x.     | X...x.X.x.x.       | X...x.X...x.      | X...x.rrrrx.       |""" + """
    X...x.X...x.     | X.x.x.X...x.       | X...x.X.x.x.      | X.....rrrrrr       """
TUNE_DRUM = 15 * "X.....x..... |" + "X..........."

TRIO = """
    E5:3 B4:2 E5     | G5:2 F#5 E5:3      | F#5:3 D5:2 F#5    | A5:2 G5 F#5:3      |
    G5:2 A5 G5:2 E5  | D5:2 G5 B5:3       | A5:2 G5 F#5:2 E5  | F#5:3 B4 C#5 D#5   |
    E5:3 B4:2 E5     | G5:2 A5 B5:3       | C6:3 G5:2 C6      | B5:2 A5 G5:3       |
    A5:2 B5 C6:2 A5  | G5:2 E5 C#5 E5 G5  | F#5:2 A5 D6:3     | C6 A5 F#5 D5:2 -   """
TRIO_CALLS = """
    -:6              | -:3 B4 B4 B4       | A4:2 -:4          | -:3 A4 A4 A4       |
    G4:2 -:4         | -:6                | -:6               | -:6                |
    -:6              | -:3 E4 G4 B4       | C5:2 -:4          | -:3 D4 G4 B4       |
    C5:2 -:4         | -:6                | D4 D4 D4 F#4:2 A4 | D5:3 -:2 D4        """
TRIO_CHORDS = "Em | Em | D | D | C | G | Am | B7 | Em | Em | C | G | Am | A7 | D | D7"
TRIO_BASS = """
    E2:2 - B2:2 -    | E2:2 - G2:2 -      | D2:2 - A2:2 -     | D3:2 - D2:2 -      |
    C3:2 - G2:2 -    | B2:2 - G2:2 -      | A2:2 - C3:2 -     | B2:2 - A2 G2 F#2   |
    E2:2 - B2:2 -    | E2:2 - D3:2 -      | C3:2 - E2:2 -     | G2:2 - B2:2 -      |
    A2:2 - C3:2 -    | C#3:2 - A2:2 -     | D3:2 - A2:2 -     | D2:2 - D2 E2 F#2   """
TRIO_SNARE = 7 * "x.....x...x. | x...x.rrrrx. |" + "X.x.x.X.x.x. | X.rrrrrrrrxx"
TRIO_DRUM = 14 * "X........... |" + "X.....x..... | X.....X....."

CRASHES = 2 * ("X..........." + 7 * "............")

VOICINGS = {
    "G": "G3+B3+D4", "G7": "F3+B3+D4", "C": "G3+C4+E4", "Cm": "G3+C4+Eb4",
    "D": "F#3+A3+D4", "D7": "F#3+C4+D4", "Em": "G3+B3+E4", "E7": "G#3+B3+D4",
    "Am": "A3+C4+E4", "A7": "G3+C#4+E4", "B7": "F#3+A3+D#4",
}  # fmt: skip


def harmony(chords, rhythm):
    """Writes out each chord in the rhythm, where {} stands for the chord."""
    return " ".join(rhythm.format(VOICINGS[c]) if c != "|" else c for c in chords.split())


def parts():
    """Each part as (sound, level, place from -1 on the left to 1, the strains in which it plays)."""

    def line(instrument, tune, octave=0):
        return play(instrument, tune, PULSE, BAR, octave)

    return [
        (line(trumpet, TUNE), 0, -0.15, [0, 2]),
        (line(horn, harmony(TUNE_CHORDS, "-:2 {}")), -11, 0.45, [0, 2]),
        (line(tuba, TUNE_BASS), -3, 0.05, [0, 2]),
        (beat(snare, TUNE_SNARE, PULSE), -7, -0.35, [0, 2]),
        (beat(bass_drum, TUNE_DRUM, PULSE), -6, 0, [0, 2]),
        (line(fife, TRIO), -6.5, 0.15, [1]),
        (line(trumpet, TRIO_CALLS), -6, -0.5, [1]),
        (line(horn, harmony(TRIO_CHORDS, "{}:6")), -15, 0.4, [1]),
        (line(tuba, TRIO_BASS), -4, 0.05, [1]),
        (beat(snare, TRIO_SNARE, PULSE), -8, -0.35, [1]),
        (beat(bass_drum, TRIO_DRUM, PULSE), -7, 0, [1]),
        (line(horn, COUNTER_TUNE), -6, 0.5, [2]),
        (line(fife, TUNE, octave=1), -14, 0.25, [2]),
        (line(bells, TUNE, octave=1), -13, -0.55, [2]),
        (beat(cymbal, CRASHES, PULSE), -10, 0.3, [2]),
    ]


def looped(sound, seconds):
    """Lays what rings on past the end over the beginning, so that the loop has no seam."""
    length = count(seconds)
    return mix(Sound(sound.samples[:length]), Sound(sound.samples[length:]))


def march():
    """The left and the right channel."""
    band = parts()
    channels = []
    for side, hall in (-1, 58), (1, 64):
        layers = []
        for sound, level, place, strains in band:
            placed = sound.times(amplitude(level) * math.sqrt((1 + side * place) / 2))
            layers += [placed.at(strain * STRAIN) for strain in strains]
        channels.append(looped(mix(*layers).reverberant(-3, hall), 3 * STRAIN))
    return channels
