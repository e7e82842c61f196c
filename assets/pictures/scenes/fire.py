"""Stills of fire and smoke, painted like the battles' effects. Each is drawn about the origin."""

from common.shapes import document, tag
from effects.paint import Puff, Tongue, cloud, flame, flare, spark
from effects.palettes import FIRE, PALETTES
from effects.sheet import polar

SUN = polar(1, -130)


def _still(*parts):
    return document(1, 1, tag("g", *parts, stroke_linejoin="round"))


def blast():
    """A hit, about 100 across."""
    smoke = [Puff(polar(25 + 4 * (i % 3), 51 * i), 15 - 2 * (i % 2), turn=70 * i) for i in range(7)]
    fire = [Puff(polar(15, 72 * i + 20), 14, heat=1, turn=50 * i) for i in range(5)]
    tips = [polar(length, 36 * i + 8) for i, length in enumerate((50, 31, 44, 29, 52, 33, 42, 30, 54, 34))]
    sparks = (spark(polar(56 + 5 * (i % 3), 45 * i + 26), polar(-12, 45 * i + 26), 1.6, FIRE) for i in range(8))
    return _still(cloud(smoke + fire, PALETTES["powder"], SUN), flare(0, tips, 19, FIRE), *sparks)


def gunfire():
    """A muzzle's flash, which reaches 60 to the right."""
    smoke = [Puff(centre, radius, turn=radius * 40) for centre, radius in
             ((27 - 17j, 10), (26 + 18j, 11), (13 - 16j, 9), (12 + 16j, 8), (2 - 18j, 5), (1 + 19j, 4.5))]
    tips = [polar(length, angle) for length, angle in ((28, -62), (42, -28), (58, 0), (40, 30), (27, 64), (9, 130), (9, 230))]
    return _still(cloud(smoke, PALETTES["powder"], SUN), flare(8, tips, 15, FIRE))


def comet():
    """The flames behind a ball of radius 11 that flies to the right."""
    tongues = [Tongue(-1, -78, 13.5, 0.2, 3), Tongue(-4 - 6j, -42 - 9j, 7, 0.6, 2), Tongue(-4 + 6j, -48 + 8j, 7, 0.1, 2)]
    sparks = (spark(head, -11, 1.3, FIRE) for head in (-58 - 13j, -70 + 11j, -88 - 2j))
    return _still(flame(tongues, FIRE), *sparks)
