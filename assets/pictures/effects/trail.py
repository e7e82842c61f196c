"""What streams from a ball that is at the frame's centre and flies to the right.

The enemy's trails are shown upside down, so they are lit from the ball and not from the sky.
"""

import math
import random

from effects.paint import Puff, Tongue, cloud, faded, flame, glow, spark, twinkle
from effects.palettes import PALETTES
from effects.sheet import dwindling, loop, once, ramp, sheet, thrown

BALL = 1  # the direction of the light


def _stream(number, time, seed):
    """Things that leave the ball in turn, as (age from 0 to 1, side from -1 to 1, size), oldest first."""
    dice = random.Random(seed)
    things = [((time + i / number) % 1, (-1) ** i * dice.uniform(0.3, 1), dice.uniform(0.75, 1)) for i in range(number)]
    return sorted(things, reverse=True)


def _smoke(time, colours, number, start, end, radius, spread):
    puffs = [
        Puff(
            centre=complex(-start - (end - start) * thrown(age, 1.25), side * spread * (0.25 + 0.75 * age)),
            radius=radius * size * (0.45 + 0.55 * ramp(age, 0, 0.22)) * dwindling(age, 0.3),
            turn=side * (300 + 160 * age),
            curled=size > 0.92,
        )
        for age, side, size in _stream(number, time, seed=4)
    ]
    return cloud(puffs, colours, BALL, outline=0.7)


def _sparks(time, fire, number, length, spread):
    return "".join(
        spark(
            head=complex(-10 - length * age, math.copysign(7, side) + side * spread * age),
            tail=complex(7 * size, -side * 1.5),
            radius=1.6 * size * dwindling(age, 0.4),
            fire=fire,
        )
        for age, side, size in _stream(number, time, seed=5)
    )


def _behind_ball(radius, drawing):
    """The trail is drawn over its ball, so it leaves a hole for it."""
    arc = f"A{radius} {radius} 0 1 0"
    area = f'<path d="M-64 -64H64V64H-64Z M{radius} 0{arc} {-radius} 0{arc} {radius} 0Z" clip-rule="evenodd"/>'
    return f'<clipPath id="hole">{area}</clipPath><g clip-path="url(#hole)">{drawing}</g>'


def _single_flight(draw):
    """A trail that plays once and thins out at the end."""
    frames = once(18, lambda time: _behind_ball(11, faded(dwindling(time, 0.78, 1.02), draw(time))))
    return sheet(128, 128, 3, frames)


def powder_smoke(palette):
    colours = PALETTES[palette]

    def frame(time):
        heat = 1 - 0.45 * time
        tongues = [
            Tongue(complex(-5, 5 * side), complex(-length * heat, 2 * side), radius, 5 * time + side / 3, 2)
            for side, length, radius in ((-1, 22, 5.5), (1, 22, 5.5), (0, 31, 6.5))
        ]
        return (
            _smoke(1.5 * time, colours, number=7, start=11, end=62, radius=13, spread=7)
            + flame(tongues, colours.fire, 0.7)
            + _sparks(2.3 * time, colours.fire, number=4, length=44, spread=12)
        )

    return _single_flight(frame)


def steam(palette):
    colours = PALETTES[palette]

    def frame(time):
        return (
            _smoke(1.5 * time, colours, number=8, start=6, end=62, radius=12.5, spread=10)
            + _sparks(2.3 * time, colours.fire, number=9, length=48, spread=14)
        )

    return _single_flight(frame)


def comet(palette):
    """Ghostly fire that wraps the ball. Loops."""
    colours = PALETTES[palette]

    def frame(time):
        def licking(offset):
            return 1 + 0.12 * math.sin(math.tau * (time + offset))

        tongues = [
            Tongue(-4 - 7j, (-25 - 6j) * licking(0.3), 6, time + 0.3, 3),
            Tongue(-4 + 7j, (-25 + 6j) * licking(0.8), 6, time + 0.7, 3),
            Tongue(-0.5, -40 * licking(0), 13.5, time, 4.5),
            Tongue(-11, -28 * licking(0), 9, time, 3),
        ]
        motes = (
            twinkle(
                centre=complex(-14 - 31 * age, side * 7 + math.copysign(9, side)),
                radius=3.2 * size * math.sin(math.pi * age),
                fire=colours.fire,
            )
            for age, side, size in _stream(4, time, seed=6)
        )
        halo = glow(-5, 27, colours.fire.body, 0.55)
        return _behind_ball(11, halo + flame(tongues, colours.fire) + "".join(motes))

    return sheet(96, 96, 3, loop(9, frame))


def shell_smoke(palette):
    """Nearly as round as it is long, since it is not turned with the shell's flight. Loops."""
    colours = PALETTES[palette]

    def frame(time):
        tracer = [Tongue(-7, -15 - 2.5 * math.sin(5 * math.tau * time), 5.5, 5 * time, 1)]
        smoke = _smoke(time, colours, number=6, start=5, end=29, radius=9.5, spread=7)
        return _behind_ball(9, smoke + flame(tracer, colours.fire, 0.6))

    return sheet(64, 64, 3, loop(18, frame))
