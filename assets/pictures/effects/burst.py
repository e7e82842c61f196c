"""Bricks that fly apart, and the puff in which a spent ball vanishes."""

import random

from effects.paint import Puff, cloud, faded, filled, flare, polygon, twinkle
from effects.palettes import PALETTES, RUBBLE
from effects.sheet import dwindling, once, polar, ramp, sheet, thrown

SUN = polar(1, -125)

# A brick as it breaks, in pieces that fit together.
SHARDS = [
    [-12 - 12j, -2 - 12j, -4 - 5j, -12 - 3j],
    [-2 - 12j, 6 - 12j, 5 - 5j, 0j, -4 - 5j],
    [6 - 12j, 12 - 12j, 12 - 1j, 5 - 5j],
    [-12 - 3j, -4 - 5j, 0j, -5 + 4j, -12 + 5j],
    [5 - 5j, 12 - 1j, 12 + 6j, 4 + 5j, 0j],
    [-12 + 5j, -5 + 4j, -3 + 12j, -12 + 12j],
    [0j, 4 + 5j, 4 + 12j, -3 + 12j, -5 + 4j],
    [4 + 5j, 12 + 6j, 12 + 12j, 4 + 12j],
]


def _rock(centre, corners, stone):
    """A stone with a bright facet on each edge that faces the sun, and a dark one opposite."""
    top = [0.6 * corner for corner in corners]
    outline = polygon(centre + corner for corner in corners)
    drawing = filled([outline], stone.outline, 0.6) + filled([outline], stone.body)
    for i in range(len(corners)):
        outward = -1j * (corners[i] - corners[i - 1])
        facing = (outward / abs(outward) / SUN).real
        if abs(facing) > 0.25:
            facet = polygon(centre + point for point in (corners[i - 1], corners[i], top[i], top[i - 1]))
            drawing += filled([facet], stone.light if facing > 0 else stone.shade)
    return drawing


def _tumbling_shards(time, stones):
    dice = random.Random(3)
    drawing = ""
    for index, shard in enumerate(SHARDS):
        middle = sum(shard) / len(shard)
        life = dice.uniform(0.95, 1.2)
        size = (0.9 - 0.32 * thrown(time / 0.4)) * dwindling(time, 0.55, life)
        spin = polar(size, dice.choice((-1, 1)) * dice.uniform(120, 260) * time**1.3)
        flung = middle * (1.05 + 0.2 * thrown(time / 0.35))
        fall = (12 - flung.imag) * 0.8 * ramp(time, 0.2, 1.1) ** 2  # the higher, the farther
        if size > 0.05:
            corners = [(corner - middle) * spin for corner in shard]
            drawing += _rock(flung + 1j * fall, corners, stones[index % 3 == 1])
    return drawing


def rubble(stone, palette, frames):
    """The game removes a burst halfway through, so by then only specks of dust are left."""
    colours = PALETTES[palette]
    count = int(frames)

    def frame(whole_time):
        time = 2 * whole_time
        dust = [
            Puff(
                centre=polar(distance * (0.6 + 0.4 * thrown(time)), 72 * i + 15) - 2j * ramp(time, 0.3, 1),
                radius=radius * (0.75 + 0.25 * thrown(time / 0.3)) * dwindling(time, 0.35, 0.95 + 0.04 * i),
                heat=1.6 - time * (3 + 0.3 * distance),
                turn=50 * i + 90 * time,
            )
            for i, (distance, radius) in enumerate([(8, 6), (8.5, 6), (8, 6.5), (7, 6), (7.5, 5.5), (0, 7.5)])
        ]
        speck = 0.9 * dwindling(whole_time, 0.5, 1.1)
        specks = [Puff(polar(4 + 1.6 * i, 137 * i) + 2j * (time - 1), speck) for i in range(5)]
        tips = [polar((9 if i % 2 else 14) * (1 - 1.5 * time), 36 * i + 10) for i in range(10)]
        return (
            faded(0.5 * ramp(time, 0.7, 1), cloud(specks, colours, SUN, 0.2))
            + faded(1 - 0.6 * ramp(time, 0.5, 1), cloud(dust, colours, SUN, 0.55))
            + _tumbling_shards(time, RUBBLE[stone])
            + (flare(0, tips, 5, colours.fire, 0.5) if 0 < time < 0.2 else "")
        )

    return sheet(32, 32, count // 4, once(count, frame))


def puff(palette):
    colours = PALETTES[palette]
    plan = [  # angle, distance, radius, when it is gone
        (-60, 8.6, 3, 0.9), (75, 8.4, 3.2, 0.85), (165, 8.6, 2.8, 0.95), (20, 6.2, 5.2, 1),
        (125, 5.6, 4.8, 0.92), (-120, 5.8, 5.8, 1.08), (-30, 2, 5.6, 0.8),
    ]  # fmt: skip

    def frame(time):
        puffs = [
            Puff(
                centre=polar(distance * (0.55 + 0.45 * thrown(time, 2)), angle + 25 * time),
                radius=radius * dwindling(time, 0.25, life),
                heat=1.6 - time * (2.8 + 0.2 * distance),
                turn=angle + 120 * time,
            )
            for angle, distance, radius, life in plan
        ]
        tips = [polar(8.5 if i % 2 else 11, 30 * i) for i in range(12)]
        glints = (twinkle(polar(8 + 2.5 * time, a), 2 * dwindling(time, 0.4), colours.fire) for a in (-20, 110, 215))
        top = "".join(glints) if time else flare(0, tips, 6, colours.fire, 0.5)
        return faded(1 - 0.4 * ramp(time, 0.5, 1), cloud(puffs, colours, SUN, 0.55)) + top

    return sheet(25, 25, 3, once(9, frame))
