"""Cel-shaded clouds, flames, flares and sparks. Points are complex numbers.

Shapes that belong together are painted tone by tone, so that they melt into one outlined mass.
"""

import math
from typing import NamedTuple

from effects.sheet import polar, ramp


class Puff(NamedTuple):
    centre: complex
    radius: float
    heat: float = 0  # 0 is smoke, 1 is all fire, and beyond that it is white hot
    turn: float = 0  # degrees; puffs roll as they drift
    curled: bool = False


class Tongue(NamedTuple):
    root: complex
    reach: complex  # from the root to the tip
    radius: float
    phase: float = 0  # the ripple travels outwards as this rises, and repeats after 1
    ripple: float = 0


def xy(point):
    return f"{point.real:.2f} {point.imag:.2f}"


def polygon(points):
    return f"M{'L'.join(map(xy, points))}Z"


def filled(paths, colour, outline=0):
    stroke = f' stroke="{colour}" stroke-width="{2 * outline:.2f}"' if outline else ""
    shapes = "".join(f'<path d="{path}"/>' for path in paths)
    return f'<g fill="{colour}"{stroke}>{shapes}</g>'


def faded(opacity, drawing):
    return f'<g opacity="{opacity:.2f}">{drawing}</g>' if opacity > 0 else ""


def glow(centre, radius, colour, strength):
    if strength <= 0:
        return ""
    name = f"glow{colour[1:]}"
    return (
        f'<radialGradient id="{name}"><stop offset=".35" stop-color="{colour}"/>'
        f'<stop offset="1" stop-color="{colour}" stop-opacity="0"/></radialGradient>'
        f'<circle transform="translate({xy(centre)})" r="{radius:.2f}" fill="url(#{name})" '
        f'opacity="{strength:.2f}"/>'
    )


def _billow(centre, radius, turn):
    """A ball with bulges of uneven size. A small one is simply round."""
    bulge = ramp(radius, 1.8, 4.2)
    notch = radius * (0.9 - 0.17 * bulge)
    notches = [centre + polar(notch, turn + angle) for angle in (0, 88, 146, 224, 290)]
    path = f"M{xy(notches[-1])}"
    for index, end in enumerate(notches):
        arc = notch + bulge * (0.52 * abs(end - notches[index - 1]) - notch)
        path += f"A{arc:.2f} {arc:.2f} 0 0 1 {xy(end)}"
    return path + "Z"


def _curl(puff, colour):
    points = (puff.centre + polar(puff.radius * (0.08 + 0.019 * i), puff.turn + 20 * i) for i in range(22))
    path = "M" + "L".join(map(xy, points))
    return f'<path d="{path}" fill="none" stroke="{colour}" stroke-width="{0.1 * puff.radius:.2f}"/>'


def cloud(puffs, palette, light, outline=0.8, hearth=0):
    """Smoke with a fire inside it, which shrinks towards `hearth` as it cools.

    `light` is the direction of the sun, of length 1.
    """
    puffs = [puff for puff in puffs if puff.radius > 0.15]
    smoke, fire = palette.smoke, palette.fire

    def billow(puff, size, shift=0):
        return _billow(puff.centre + shift * puff.radius * light, size * puff.radius, puff.turn)

    layers = [filled((billow(puff, 1) for puff in puffs), smoke.outline, outline)]
    for puff in puffs:
        layers.append(filled([billow(puff, 1)], smoke.shade))
        layers.append(filled([billow(puff, 0.8, 0.17)], smoke.body))
        highlight = filled([billow(puff, 0.4, 0.45)], smoke.light)
        layers.append(_curl(puff, smoke.shade) if puff.curled else highlight)

    def embers(gone_at, largest):
        for puff in puffs:
            size = largest * min(1, 1.5 * (puff.heat - gone_at))
            if size > 0.06:
                yield _billow(hearth + (puff.centre - hearth) * size**0.6, puff.radius * size**0.5, puff.turn)

    layers.append(filled(embers(0, 1), fire.outline, outline))
    layers.append(filled(embers(0, 1), fire.shade))
    layers.append(filled(embers(0.25, 0.72), fire.body))
    layers.append(filled(embers(0.55, 0.42), fire.light))
    return "".join(layers)


def _tongue(tongue, length, width):
    """A drop whose tail ripples."""
    along = tongue.reach / abs(tongue.reach)
    radius = tongue.radius * width
    left, right = [], []
    for step in range(21):
        share = step / 20
        wave = math.tau * (1.25 * share * length - tongue.phase)
        spine = tongue.root + tongue.reach * share * length + 1j * along * tongue.ripple * share * math.sin(wave)
        half = radius * (1 - share**1.5) ** 1.25 * (1 + 0.1 * tongue.ripple * share * math.cos(wave))
        left.append(spine + 1j * along * half)
        right.append(spine - 1j * along * half)
    heel = [tongue.root + along * polar(radius, angle) for angle in range(255, 90, -15)]
    return polygon(left + right[::-1] + heel)


def flame(tongues, fire, outline=0.8):
    tongues = [tongue for tongue in tongues if tongue.radius > 0.15 and abs(tongue.reach) > 0.5]
    return "".join(
        filled((_tongue(tongue, length, width) for tongue in tongues), colour, edge)
        for colour, length, width, edge in (
            (fire.outline, 1, 1, outline),
            (fire.shade, 1, 1, 0),
            (fire.body, 0.78, 0.72, 0),
            (fire.light, 0.52, 0.42, 0),
        )
    )


def flare(centre, tips, waist, fire, outline=0.8):
    """The star of the first instant. Its tips go clockwise, measured from the centre."""

    def star(size):
        path = f"M{xy(centre + size * tips[0])}"
        for tip, following in zip(tips, tips[1:] + tips[:1]):
            between = tip / abs(tip) + following / abs(following)
            notch = centre + size * waist * between / abs(between)
            path += f"L{xy(notch)}L{xy(centre + size * following)}"
        return [path + "Z"]

    tones = (fire.shade, 1), (fire.body, 0.84), (fire.light, 0.6)
    return filled(star(1), fire.outline, outline) + "".join(filled(star(size), c) for c, size in tones)


def spark(head, tail, radius, fire):
    """A streak; `tail` is measured from the head."""
    if radius < 0.15:
        return ""
    side = 1j * radius * tail / abs(tail)
    path = polygon([head + 1.4j * side, head + side, head + tail, head - side])
    return filled([path], fire.shade, 0.45 * radius) + filled([path], fire.light)


def twinkle(centre, radius, fire):
    if radius < 0.3:
        return ""
    path = polygon(centre + polar(radius * (0.33 if i % 2 else 1), 45 * i) for i in range(8))
    return filled([path], fire.shade, 0.18 * radius) + filled([path], fire.light)
