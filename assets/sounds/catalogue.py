"""Every sound: its file, its recipe, and the level of its loudest moment in decibels."""

import battle
import jingles
import march
import voices

CATALOGUE = [
    # The slowest come first, so that the others are made meanwhile.
    ("bgmusic.wav", march.march, -25),
    ("victory_yell.wav", voices.cheer, -17),
    ("splash_sound.wav", jingles.herald, -13),  # played at a fifth of the full volume
    ("victory_sound.wav", jingles.victory, -16),
    ("game_over_sound.wav", jingles.defeat, -17),
    ("ouch.wav", voices.yelp, -15),
    ("king1_groan.wav", voices.groan, -15),
    ("tapsound.wav", jingles.tap, -26),
    # Round 1
    ("explosion.wav", battle.cannon, -15),
    ("cracking.wav", battle.stone_crack, -19),
    ("brickboom.wav", battle.stone_burst, -17),
    # Round 2, which shares round 1's burst
    ("explosion2.wav", battle.haunted_mortar, -14.5),
    ("crackinglvl2.mp3", battle.bone_crack, -19),
    # Round 3
    ("round3cannon.wav", battle.steam_gun, -15),
    ("crackinglvl3.wav", battle.iron_crack, -19),
    ("lvl3explosion.wav", battle.boiler_burst, -17),
    # Round 4
    ("explosion3.wav", battle.tank_gun, -15),
    ("lvl4cracking.wav", battle.armour_crack, -19),
    ("brickboom_level4.wav", battle.armour_burst, -16.5),
]
