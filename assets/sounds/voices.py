"""The kings and the crowd: a buzz of vocal folds, shaped by the resonances of a moving mouth."""

import random

from synth import drift, mix, noise, saw, scaled, scattered, sine, vibrato

# The first three resonances of a man's mouth, in hertz.
VOWELS = {
    "ah": (780, 1250, 2550),
    "a": (720, 1620, 2480),
    "eh": (560, 1820, 2520),
    "ee": (330, 2200, 2900),
    "uh": (620, 1150, 2450),
    "oh": (500, 860, 2480),
    "oo": (350, 760, 2350),
    "r": (450, 1200, 1650),
}
SHARPNESS = (6, 10, 14)  # the Q of each
THROAT = (3400, 4300, 5200, 6100)  # higher resonances, which do not move


def voice(pitch, vowels, loudness, size=1, breath=-20, rasp=0.1, seed=0):
    """All three of `pitch`, `vowels` and `loudness` go by time. A smaller `size` is a smaller head."""
    seconds = max(loudness)
    jitter = scaled(drift(seconds, 45, seed), lambda value: value * (0.012 + 0.05 * rasp))
    folds = saw(seconds, pitch, jitter).fluttering(85, rasp, seed)
    sound = mix(folds, noise(seconds, seed).level(breath))
    for index, q in enumerate(SHARPNESS):
        sound = sound.lowpass({time: VOWELS[v][index] / size for time, v in vowels.items()}, q)
    for resonance in THROAT:
        sound = sound.lowpass(resonance / size, q=9)
    # A raised voice is far brighter than a spoken one.
    return mix(sound.times(0.3), sound.highpass(1900, q=0.5).times(2)).shaped(loudness)


def yelp():
    """The enemy king: "Ouch!\""""
    ow = voice(
        pitch={0: 260, 0.06: 410, 0.15: 440, 0.26: 310, 0.34: 220},
        vowels={0: "a", 0.12: "ah", 0.23: "oh", 0.32: "oo"},
        loudness={0: 0, 0.008: 0.9, 0.12: 1, 0.27: 0.7, 0.34: 0},
        size=0.88,
        rasp=0.25,
    )
    hiss = noise(0.17)
    ch = mix(hiss.bandpass(2900, q=4), hiss.bandpass(4600, q=3)).highpass(1900).lowpass(7500)
    ch = ch.shaped({0: 0, 0.004: 1, 0.02: 0.55, 0.05: 0.8, 0.17: 0})
    return mix(ow.driven(2).level(0), ch.level(-8).at(0.38)).reverberant(-14, size=35)


def groan():
    """The player's king: "Uh-oohh", sinking into a creak."""
    moan = voice(
        pitch={0: 135, 0.07: 185, 0.2: 172, 0.5: 118, 0.8: 72},
        vowels={0: "uh", 0.14: "ah", 0.42: "oh", 0.8: "oo"},
        loudness={0: 0, 0.01: 0.9, 0.15: 1, 0.5: 0.75, 0.7: 0.4, 0.85: 0},
        size=1.05,
        breath=-15,
        rasp=0.45,
    )
    return moan.driven(2).reverberant(-14, size=35)


def reveller(dice):
    """One of the crowd, who shouts "Yeah!", "Hooray!" or "Whoo!\""""
    is_high = dice.random() < 0.45
    top = dice.uniform(370, 560) if is_high else dice.uniform(200, 330)
    end = dice.uniform(1.1, 2.1)
    turn = dice.uniform(0.2, 0.4)
    vowels = dice.choice([
        {0: "ee", turn / 2: "eh", turn: "a", end: "ah"},
        {0: "eh", turn / 2: "ah", end: "uh"},
        {0: "oo", turn / 2: "r", turn: "eh", 0.7 * end: "eh", end: "ee"},
        {0: "oo", turn: "oh", end: "oo"},
    ])  # fmt: skip
    return voice(
        pitch={0: 0.7 * top, turn: top, 0.65 * end: dice.uniform(0.9, 1.06) * top, end: 0.68 * top},
        vowels=vowels,
        loudness={0: 0, 0.02: 0.6, turn: 1, 0.65 * end: 0.75, end: 0},
        size=dice.uniform(0.8, 0.88) if is_high else dice.uniform(0.92, 1.03),
        breath=-9,
        rasp=0.4,
        seed=dice.random(),
    )


def clap(dice):
    return noise(0.04, dice.random()).bandpass(dice.uniform(900, 2400), q=1.8).dying()


def cheer():
    far_crowd = noise(3.1)
    roar = mix(far_crowd.bandpass(750, q=2), far_crowd.bandpass(1400, q=3)).lowpass(3200)
    whistle = sine(0.7, {0: 1700, 0.14: 2700, 0.24: 2050, 0.42: 2850, 0.7: 2300}, vibrato(0.7, 0.008))
    return mix(
        scattered(1.0, 24, reveller, fade=-5, seed=3).level(0),
        roar.fluttering(9, 0.25).shaped({0: 0, 0.03: 0.5, 0.3: 1, 1.6: 0.8, 3.1: 0}).level(-9),
        scattered(2.7, 120, clap, fade=-12, seed=4).level(-7).at(0.35),
        whistle.shaped({0: 0, 0.08: 1, 0.24: 0.4, 0.42: 1, 0.7: 0}).level(-19).at(0.75),
    ).reverberant(-2, size=65)
