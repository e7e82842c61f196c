"""Short phrases for the band, and the click of a button. band.py explains the notation."""

from band import beat, bells, cymbal, horn, kettledrum, muted_trombone, play, snare, trumpet, tuba
from synth import mix, noise, struck


def herald():
    """The opening of the march, as a call from the battlements."""
    pulse = 0.15
    return mix(
        play(trumpet, "G4:2 D4 G4:2 A4 | B4:2 G4 D5:3 | E5:2 C5 F#5:2 D5 | G5:7", pulse).level(0),
        play(trumpet, "-:6             | G4:2 D4 B4:3 | C5:2 G4 A4:2 A4  | B4+D5:7", pulse).level(-4),
        play(horn, "G3+D4:6 | G3+B3+D4:6 | G3+C4+E4:3 A3+D4+F#4:3 | B3+D4+G4:7", pulse).level(-5),
        play(tuba, "G2:3 D2:3 | G2:3 B2:3 | C3:3 D3:3 | G2:7", pulse).level(-7),
        play(kettledrum, "G2:6 | G2:6 | C3:3 D3 D3 D3 | G2", pulse).level(-5),
        play(bells, "-:18 | G5 B5 D6 G6", pulse).level(-11),
        beat(snare, "X...x.X...x. | X...x.X..... | X...x.rrrrrr | X", pulse).level(-10),
        cymbal(0).level(-9).at(18 * pulse),
    ).reverberant(-4)


def victory():
    pulse = 0.105
    return mix(
        play(trumpet, "G4 C5 E5 | G5:2 E5 F5:1.5 A5:1.5 | C6:9", pulse).level(0),
        play(trumpet, "E4 G4 C5 | E5:2 C5 C5:1.5 F5:1.5 | E5+G5:9", pulse).level(-2),
        play(horn, "-:3 | C4+G4:3 C4+A4:3 | C4+E4+G4:9", pulse).level(-4),
        play(tuba, "-:3 | C3:3 F2:3 | C3:9", pulse).level(-7),
        play(kettledrum, "G2:3 | C3:3 F2:3 | C3", pulse).level(-6),
        play(bells, "-:9 | C6 E6 G6 C7", pulse).level(-11),
        beat(snare, "X.x.x. | X.....rrrrrr | X", pulse).level(-10),
        cymbal(1).level(-9).at(9 * pulse),
    ).reverberant(-5, size=50)


def defeat():
    pulse = 0.4
    return mix(
        play(muted_trombone, "Bb3 A3 Ab3 G3:3.6", pulse).level(0),
        play(tuba, "Eb3 D3 Db3 C3:2", pulse).level(-10),
        play(kettledrum, "-:3 C2", pulse).level(-7),
    ).reverberant(-7, size=50)


def tap():
    """A wooden latch: a tick, and a knock as it falls home."""
    wood = [(1, 0, 1), (2.3, -7, 0.6), (3.9, -13, 0.4)]
    return mix(
        noise(0.01).bandpass(3600).dying().level(-7),
        struck(0.05, 1175, wood).level(-3),
        struck(0.1, 587, wood).level(0).at(0.014),
    )
