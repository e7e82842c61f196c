"""Muzzle flashes. The mouth is at the frame's centre and the barrel lies along the vertical.

Most guns turn a frame a quarter clockwise, so its left is towards the sky and the light. The camera
leaves with the ball, which is why the very first frame is already a full flash.
"""

import random

from effects.paint import Puff, Tongue, cloud, faded, flame, flare, glow, spark, twinkle
from effects.palettes import PALETTES
from effects.sheet import dwindling, once, polar, ramp, sheet, thrown

FRAMES = 25
SKY = -1


def _billowing(plan, time, burn):
    """The puffs of a plan, whose rows are (where it ends up, its radius, when it is gone).

    The fire lasts until `burn` at the mouth, and less long at the far end.
    """
    farthest = max(abs(goal) for goal, _, _ in plan)
    for index, (goal, radius, life) in enumerate(plan):
        way = 0.3 + 0.52 * thrown(time / 0.3) + 0.18 * time
        size = (0.5 + 0.5 * thrown(time / 0.3)) * dwindling(time, 0.58 * life, life)
        heat = 1.6 * (1 - time / (burn * (1.1 - 0.45 * abs(goal) / farthest)))
        turn = 67 * index + (130 if goal.real > 0 else -130) * time
        yield Puff(goal * way, radius * size, heat, turn, curled=index % 3 == 1)


def _sparks(time, fire, angles, reach, seed):
    dice = random.Random(seed)
    drawing = ""
    for angle in angles:
        life = dice.uniform(0.4, 0.75)
        age = time / life
        head = polar(reach * dice.uniform(0.85, 1) * (0.5 + 0.5 * thrown(age, 4)), angle + dice.uniform(-5, 5))
        drawing += spark(head, -head * (0.07 + 0.3 * dwindling(age, 0, 0.6)), 1.25 * dwindling(age, 0.3), fire)
    return drawing


def _both_ways(plan):
    """Both sides share the round flashes and fire through opposite ends, so these are symmetric."""
    mirrored = []
    for goal, radius, life in plan:
        mirrored.append((goal, radius, life))
        if goal.imag:
            mirrored.append((goal.conjugate(), radius, life))
    return mirrored


def _star(time, fire, lengths):
    """A flare with evenly spread tips, the first and the middle one along the barrel."""
    if time > 0.15:
        return ""
    size = 0.8 + 0.2 * ramp(time, 0, 0.04) - 0.55 * ramp(time, 0.05, 0.15)
    tips = [polar(length * size, 90 + 360 * i / len(lengths)) for i, length in enumerate(lengths)]
    return flare(0, tips, 17 * size, fire)


def fireball(palette):
    """Gunpowder: a star, a ball of fire, and rolling smoke."""
    colours = PALETTES[palette]
    plan = _both_ways([
        (41j, 6.5, 0.8), (-35 + 9j, 9, 1.03), (35 + 10j, 8.5, 0.86), (15 + 31j, 9, 0.74),
        (-15 + 32j, 10, 0.97), (23 + 18j, 11.5, 0.92), (-23 + 19j, 12, 0.83), (1 + 26j, 13, 1),
        (18 + 0j, 13, 0.72), (-18 + 0j, 14, 0.78), (11j, 15, 0.68),
    ])  # fmt: skip
    fan = [(14, 28), (42, 32), (66, 35), (90, 40), (115, 36), (140, 31), (167, 30)]  # angle, reach
    angles = [way * angle for way in (1, -1) for angle in (28, 50, 72, 108, 130, 152)]

    def frame(time):
        smoke = cloud(_billowing(plan, time, burn=0.42), colours, SKY)
        power = (0.7 + 0.3 * ramp(time, 0, 0.15)) * dwindling(time, 0.2, 0.56)
        tongues = [
            Tongue(polar(3 * power, way * angle), polar((reach + 3) * power, way * angle), 10 * power,
                   4 * time + 0.41 * i, way * 3.5 * power)
            for i, (angle, reach) in enumerate(fan)
            for way in (1, -1)
        ]  # fmt: skip
        return (
            glow(0, 49, colours.fire.body, 0.75 * dwindling(time, 0, 0.4))
            + faded(1 - 0.55 * ramp(time, 0.6, 1), smoke)
            + flame(tongues, colours.fire)
            + _star(time, colours.fire, 2 * [48, 30, 39, 27, 39, 30])
            + _sparks(time, colours.fire, angles, reach=47, seed=1)
        )

    return sheet(102, 102, 5, once(FRAMES, frame))


def steam_blast(palette):
    """A short flame, steam that vents to either side, and a shower of sparks."""
    colours = PALETTES[palette]
    plan = _both_ways([
        (-2 + 39j, 9, 1.03), (-37 + 15j, 8, 0.97), (35 + 13j, 7, 0.88), (-14 + 31j, 10, 0.9),
        (11 + 30j, 11, 0.98), (-27 + 8j, 11.5, 0.86), (25 + 6j, 10.5, 0.8), (-2 + 20j, 14, 0.82),
        (-13 + 0j, 12, 0.7), (12 + 0j, 12, 0.66),
    ])  # fmt: skip
    angles = [side * angle for side in (1, -1) for angle in (24, 35, 46, 57, 68, 112, 123, 134, 145, 156)]

    def frame(time):
        steam = cloud(_billowing(plan, time, burn=0.2), colours, SKY)
        power = dwindling(time, 0.08, 0.4)
        jets = [Tongue(0, way * 44j * power, 10 * power, 3 * time, way * 2) for way in (1, -1)]
        return (
            glow(0, 49, colours.fire.body, 0.6 * dwindling(time, 0, 0.3))
            + faded(1 - 0.65 * ramp(time, 0.5, 1), steam)
            + flame(jets, colours.fire)
            + _star(1.4 * time, colours.fire, 2 * [48, 33, 40, 33])
            + _sparks(time, colours.fire, angles, reach=48, seed=2)
        )

    return sheet(102, 102, 5, once(FRAMES, frame))


def _wraith(centre, size, time, fire):
    """A little ghost that floats out of the smoke, upright once the frame is turned."""
    if size < 0.05:
        return ""
    body = flame([Tongue(0, 17 + 9j, 7.5, 2.5 * time, 3)], fire._replace(shade=fire.body, body=fire.light), 0.9)
    face = "".join(
        f'<ellipse cx="{x}" cy="{y}" rx="{rx}" ry="{ry}" fill="{fire.outline}"/>'
        for x, y, rx, ry in ((-1.6, -3.6, 1.9, 1.3), (-1.6, 1.2, 1.9, 1.3), (3, -1, 1.6, 1.2))
    )
    return f'<g transform="translate({centre.real:.2f} {centre.imag:.2f}) scale({size:.2f})">{body}{face}</g>'


def ghost_fire(palette, aim):
    """Licking flames that point `up` or `down`, and leave a ghost behind."""
    colours = PALETTES[palette]
    plan = [
        (-38j, 8, 0.85), (13 - 29j, 8, 0.76), (-13 - 28j, 9, 0.9), (20 - 13j, 8, 0.95), (-21 - 12j, 8, 0.8),
        (-21j, 11, 0.7), (10 - 5j, 9, 0.66), (-10 - 4j, 9, 0.62),
    ]  # fmt: skip
    # The angle, reach and radius of each tongue.
    fan = [(-156, 24, 5), (-24, 24, 5), (-132, 33, 6.5), (-48, 33, 6.5), (-110, 40, 8), (-70, 40, 8), (-90, 45, 11)]

    def frame(time):
        power = (0.8 + 0.2 * ramp(time, 0, 0.08)) * dwindling(time, 0.2, 0.6)
        root = 1j - 16j * ramp(time, 0.2, 0.6)
        tongues = [
            Tongue(root + polar(4, angle), polar(reach * power, angle), radius * power, 4 * time + 0.37 * i, 3.5)
            for i, (angle, reach, radius) in enumerate(fan)
        ]
        orbit = 24 + 21 * thrown(time, 2)
        motes = (
            twinkle(polar(orbit, angle + 14 * time), 3.4 * dwindling(time, 0.3, 0.65 + 0.07 * i), colours.fire)
            for i, angle in enumerate((-170, -62, -122, -22, -42, -146))
        )
        ghost_size = thrown(ramp(time, 0.3, 0.6)) * dwindling(time, 0.75, 1.06)
        drawing = (
            glow(-13j, 36, colours.fire.body, 0.7 * dwindling(time, 0.1, 0.6))
            + faded(1 - 0.6 * ramp(time, 0.5, 1), cloud(_billowing(plan, time, burn=0.3), colours, SKY))
            + flame(tongues, colours.fire)
            + "".join(motes)
            + faded(0.92, _wraith(6 - 18j - (27 + 17j) * time**2, ghost_size, time, colours.fire))
        )
        return drawing if aim == "up" else f'<g transform="scale(1 -1)">{drawing}</g>'

    return sheet(102, 102, 5, once(FRAMES, frame))


def tank_flame(palette, sky):
    """A narrow lance of fire that points down. `sky` is the side that is turned up: left or right."""
    colours = PALETTES[palette]
    light = SKY if sky == "left" else -SKY
    plan = [
        (44j, 4.2, 0.9), (-2.5 + 37j, 5.8, 1.03), (3 + 31j, 6.6, 0.95), (-2.5 + 24j, 7, 0.86), (2 + 16j, 6, 0.76),
        (-5.5 + 12j, 4.4, 0.8), (5.5 + 8j, 3.6, 0.66), (-1 + 7j, 4.6, 0.62),
    ]  # fmt: skip

    def frame(time):
        power = (0.85 + 0.15 * ramp(time, 0, 0.04)) * dwindling(time, 0.1, 0.42)
        flicker = 1 if round(time * (FRAMES - 1)) % 2 else 0.84
        mouth = 8j * ramp(time, 0.15, 0.42)
        jets = [
            Tongue(root + side * 1.2, complex(side * spread, length * flicker) * power, 3.2 * power)
            for root, spread, length in ((mouth + 2j, 9.5, 11), (mouth + 11j, 9, 19))
            for side in (-1, 1)
        ]
        jets.append(Tongue(mouth + 3j, 9j * power, 4 * power))
        jets.append(Tongue(mouth + 14j, 35j * power, 7 * power, 7 * time, 0.8))
        smoke = cloud(_billowing(plan, time, burn=0.4), colours, light, 0.6, hearth=20j)
        return faded(1 - 0.6 * ramp(time, 0.5, 1), smoke) + flame(jets, colours.fire, 0.6)

    return sheet(25, 102, 5, once(FRAMES, frame))
