"""Guns and breaking walls. Each is a crack, a body and a tail, made of its round's material."""

from synth import mix, noise, scattered, sine, struck, vibrato

# How things ring: (multiple of the pitch, level, share of the ringing time)
STONE = [(1, 0, 1), (1.47, -2, 0.8), (2.09, -4, 0.6), (2.95, -7, 0.5)]
BONE = [(1, 0, 1), (2.57, -5, 0.6), (4.64, -10, 0.35)]
IRON = [(1, -2, 1), (1.51, 0, 0.9), (2.32, -2, 0.8), (2.37, -5, 0.8), (3.87, -4, 0.6),
        (5.23, -7, 0.45), (6.81, -9, 0.35), (9.1, -12, 0.25)]  # fmt: skip
ARMOUR = [(1, 0, 1), (1.19, -3, 0.8), (1.73, -1, 0.9), (2.41, -3, 0.6), (3.13, -2, 0.6),
          (4.27, -5, 0.5), (5.9, -6, 0.4), (8.3, -9, 0.3)]  # fmt: skip


# Layers


def crack(seconds, centre, seed=0):
    return noise(seconds, seed).bandpass(centre, q=0.6).dying().driven(8)


def thump(seconds, high, low):
    """The blow to the chest: a tone that drops."""
    return sine(seconds, {0: high, 0.05: (high + 2 * low) / 3, seconds / 2: low}).dying().driven(6)


def blast(seconds, bright, dull, seed=0):
    """A roar that darkens as it dies."""
    cutoff = {0: bright, seconds / 10: (bright + 3 * dull) / 4, seconds / 2: dull}
    roar = noise(seconds, seed).lowpass(cutoff, q=0.9).fluttering(55, 0.5, seed)
    return roar.dying(0.002).driven(11).lowpass(bright)


def rumble(seconds, cutoff, seed=0):
    return noise(seconds, seed).lowpass(cutoff).lowpass(2 * cutoff).fluttering(13, 0.7, seed).dying(0.1)


def steam(seconds, high, low, seed=0):
    return noise(seconds, seed).bandpass({0: high, seconds: low}, q=1.8).lowpass(9000).dying(0.08)


# Grains of debris


def pebble(dice):
    pitch = 450 * 2 ** dice.uniform(0, 2.3)
    grit = noise(0.06, dice.random()).bandpass(pitch, q=1.5).dying()
    return mix(grit.level(0), struck(0.04, pitch, STONE).level(-5))


def boulder(dice):
    return noise(0.16, dice.random()).bandpass(dice.uniform(170, 520), q=2.5).dying().driven(5)


def splinter(dice):
    return noise(0.014, dice.random()).bandpass(dice.uniform(1400, 5000), q=2).dying()


def knuckle(dice):
    return struck(0.07, dice.uniform(620, 1400), BONE)


def rivet(dice):
    return struck(dice.uniform(0.1, 0.25), dice.uniform(1100, 2500), IRON[:5])


def scrap(dice):
    return struck(dice.uniform(0.1, 0.22), dice.uniform(280, 850), ARMOUR)


# Round 1: gunpowder and stone


def cannon():
    return mix(
        crack(0.07, 1900).level(-4),
        thump(0.55, 170, 52).level(-4),
        blast(1.15, 3800, 450, seed=1).level(0),
        rumble(1.7, 210, seed=2).level(-10),
    ).echoing((0.33, -17), (0.58, -24))


def stone_crack():
    return mix(
        crack(0.05, 2500, seed=3).level(-1),
        crack(0.11, 1100, seed=4).level(0).at(0.022),
        struck(0.13, 390, STONE).level(-3),
        thump(0.13, 230, 130).level(-9),
        scattered(0.3, 13, pebble, seed=5).level(-3).at(0.04),
    ).reverberant(-12, size=25)


def stone_burst():
    return mix(
        crack(0.09, 1400, seed=6).level(-2),
        thump(0.35, 150, 68).level(-4),
        blast(0.5, 2400, 520, seed=7).level(-3),
        scattered(0.55, 10, boulder, fade=-12, seed=8).level(-1).at(0.05),
        scattered(0.9, 48, pebble, fade=-15, seed=9).level(-1).at(0.06),
        noise(1.1, seed=10).bandpass(2800).fluttering(90, 0.9).dying(0.15).level(-22),  # sand
    ).reverberant(-12, size=35)


# Round 2: bone, dead wood and ghosts


def haunted_mortar():
    moan = {0: 330, 0.25: 520, 1.7: 240}
    ghost = mix(
        noise(1.8, seed=11).bandpass(moan, q=18).level(0),
        sine(1.8, moan, vibrato(1.8, 0.03)).level(-8),
        sine(1.8, moan, bend=0.41).level(-14),  # a tritone above
    )
    return mix(
        crack(0.09, 1100, seed=12).level(-5),
        thump(0.85, 135, 40).level(-2),
        blast(1.25, 2600, 260, seed=13).level(0),
        blast(0.7, 1900, 300, seed=14).level(-4).at(0.085),  # the second barrel
        ghost.shaped({0: 0, 0.3: 1, 0.8: 0.45, 1.8: 0}).level(-9),
        rumble(2.1, 160, seed=15).level(-8),
    ).reverberant(-7, size=70)


def bone_crack():
    return mix(
        crack(0.03, 3300, seed=16).level(0),
        struck(0.16, 540, BONE).level(-2),
        scattered(0.11, 16, splinter, fade=-5, seed=17).level(-1),
        crack(0.06, 1700, seed=18).level(-2).at(0.055),  # the second half snaps
        struck(0.18, 310, BONE).level(-3).at(0.055),
        scattered(0.27, 7, knuckle, fade=-13, seed=19).level(-8).at(0.12),
    ).reverberant(-12, size=35)


# Round 3: iron and steam


def steam_gun():
    return mix(
        crack(0.05, 2600, seed=20).level(-4),
        thump(0.36, 240, 72).level(-2),
        blast(0.55, 4200, 600, seed=21).level(0),
        struck(0.8, 196, IRON).level(-7),  # the barrel rings
        steam(1.3, 5600, 2800, seed=22).level(-8).at(0.09),
        struck(0.12, 620, ARMOUR).level(-13).at(0.42),  # the valve shuts
        rumble(1.1, 240, seed=23).level(-13),
    ).reverberant(-11, size=50)


def iron_crack():
    return mix(
        crack(0.06, 3400, seed=24).level(-2),
        struck(0.55, 587, IRON).driven(3).level(0),
        thump(0.1, 280, 160).level(-9),
        scattered(0.25, 4, rivet, fade=-9, seed=25).level(-11).at(0.08),
    ).reverberant(-13, size=30)


def boiler_burst():
    return mix(
        crack(0.08, 2200, seed=26).level(-3),
        thump(0.42, 175, 62).level(-4),
        blast(0.7, 3400, 480, seed=27).level(-1),
        struck(0.9, 262, IRON).driven(8).level(-9),
        steam(1.0, 3400, 6200, seed=28).level(-13).at(0.05),
        scattered(0.75, 15, rivet, fade=-14, seed=29).level(-9).at(0.12),
    ).reverberant(-11, size=45)


# Round 4: high explosive and armour plate


def tank_gun():
    shot = mix(
        crack(0.12, 3200, seed=30).level(0),
        thump(0.3, 290, 58).level(-3),
        blast(0.55, 7500, 750, seed=31).level(0),
    ).driven(5)
    return mix(
        shot.echoing((0.16, -13), (0.41, -18), (0.72, -26)).level(0),
        rumble(1.5, 300, seed=32).level(-14),
        struck(0.12, 430, ARMOUR).level(-13).at(0.34),  # the breech opens
        struck(0.35, 1240, IRON).level(-21).at(0.56),  # the case drops out
    )


def armour_crack():
    ricochet = sine(0.42, {0: 3300, 0.12: 2200, 0.42: 1400}, vibrato(0.42, 0.025, rate=70))
    return mix(
        crack(0.08, 2300, seed=33).level(0),
        struck(0.3, 335, ARMOUR).driven(9).level(-2),
        thump(0.14, 210, 105).level(-6),
        ricochet.dying(0.05).level(-13).at(0.03),
    ).reverberant(-13, size=25)


def armour_burst():
    tearing = noise(0.7, seed=34).bandpass({0: 1300, 0.7: 420}, q=9).fluttering(70, 1)
    return mix(
        crack(0.11, 1700, seed=35).level(-2),
        thump(0.7, 145, 44).level(-2),
        blast(1.05, 4600, 340, seed=36).level(0),
        struck(0.7, 142, ARMOUR).driven(10).level(-10),
        tearing.dying(0.06).level(-7).at(0.08),
        scattered(0.8, 12, scrap, fade=-13, seed=37).level(-5).at(0.2),
        rumble(1.7, 170, seed=38).level(-9),
    ).reverberant(-12, size=50)
