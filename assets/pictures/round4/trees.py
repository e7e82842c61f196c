"""The clumps at the two ends of the field. Drawn with two units to each unit of the screen."""

import math
from random import Random

from common.shapes import INK, clipped, document, mix, path, placed, polygon, tag

from round4.terrain import PROPS

WIDTH, GROUND = 666, 600


def _frond(angle, length, colour):
    """A leaf that leaves the origin at `angle` degrees from upright and droops, notched along its lower edge."""
    side = 1 if angle >= 0 else -1
    run, rise = math.sin(math.radians(abs(angle))), math.cos(math.radians(angle))

    def beside(t, offset):
        along_x, along_y = run, -rise + 1.1 * t
        scale = offset * math.sin(math.pi * t ** 0.8) / math.hypot(along_x, along_y)
        return side * (length * run * t - along_y * scale), length * (0.55 * t * t - rise * t) + along_x * scale

    ts = [i / 14 for i in range(15)]
    upper = [beside(t, -12) for t in ts]
    lower = [beside(t + 0.04 * (i % 2), 27 if i % 2 else 9) for i, t in enumerate(ts[:-1])]
    return (path(polygon(upper + lower[::-1]), colour, class_="ink")
            + path(polygon([beside(t, -10) for t in ts] + [beside(t, 1) for t in ts[::-1]]), mix(colour, "#e4f57c", 0.35)))


def _palm(rng, x, height, lean, reach):
    def spine(t):
        return x + lean * t * t, GROUND - height * t

    count = height // 30
    rings = []
    for i in range(count):
        half = 19 - 7 * i / count
        ring = path(f"M{3 - half:.1f} 3Q0 9 {half - 3:.1f} 3L{half + 1:.1f} -33H{-half - 1:.1f}Z", "#b9834c", class_="ink")
        lee = path(f"M{half - 12:.1f} 5L{half - 3:.1f} 3L{half + 1:.1f} -33H{half - 9:.1f}Z", class_="shade")
        rings.append(placed(*spine(i / count), ring, lee, turn=math.degrees(math.atan2(2 * lean * i / count, height))))
    back = (_frond(a + rng.uniform(-5, 5), reach, "#2f7d48") for a in (-100, 100, -48, 46, -14))
    front = (_frond(a + rng.uniform(-5, 5), reach * 1.05, "#4fa843") for a in (20, -72, 72, -32))
    nuts = (tag("circle", cx=cx, cy=cy, r=11, fill="#7d4a2c", class_="ink", filter="url(#cel-small)")
            for cx, cy in ((-13, 10), (13, 11), (0, 20)))
    return "".join(reversed(rings)) + placed(*spine(1), *back, *front, *nuts)


def _saguaro(rng, x, height, girth, colour, arms):
    """Each arm is (reach to the side, height of its elbow, height of its tip)."""
    def limb(d, width):
        def stroke(paint, share, shift=0):
            return path(d, class_="line", stroke=paint, stroke_width=width * share, transform=f"translate({shift * width:.1f})")

        return (path(d, class_="line", stroke=INK, stroke_width=width + 5.6) + stroke(mix(colour, "#2a1740", 0.28), 1)
                + stroke(colour, 0.74, -0.12) + stroke(mix(colour, "#f0f7a0", 0.45), 0.13, -0.27)
                + stroke(mix(colour, INK, 0.35), 0.04, -0.06) + stroke(mix(colour, INK, 0.45), 0.04, 0.22))

    limbs = (limb(f"M0 {-elbow}H{reach * 0.5}Q{reach} {-elbow} {reach} {-elbow - 40}V{-tip}", girth * 0.68)
             for reach, elbow, tip in arms)
    spines = "".join(f"M{rng.uniform(-0.36, 0.3) * girth:.1f} {-y}m-4-6l4 6l4-6" for y in range(30, height, 26))
    flower = path("M-7 3L-15-11L-5-7L0-18L5-7L15-11L7 3Z", "#ff6f91", class_="ink")
    return placed(x, GROUND, *limbs, limb(f"M0 0V{-height}", girth),
                  path(spines, class_="line", stroke="#f7f3c8", stroke_width=1.8), placed(0, -height - girth / 2, flower))


def _boulder(x, half, height, colour):
    outline = polygon([(-half, 3), (-half * 0.92, -height * 0.55), (-half * 0.5, -height), (half * 0.35, -height * 0.94),
                       (half * 0.85, -height * 0.55), (half, 3)])
    top = polygon([(-half, -height * 0.5), (-half * 0.5, -height), (half * 0.35, -height), (half * 0.2, -height * 0.72)])
    lee = polygon([(half * 0.35, -height), (half * 0.2, -height * 0.72), (half * 0.4, 3), (half, 3), (half, -height)])
    faces = clipped(f"boulder{x}", outline, path(outline, colour, filter="url(#grain)"), path(top, class_="light"),
                    path(lee, class_="shade"))
    return placed(x, GROUND, faces, path(outline, class_="ink"))


def _litter(*things):
    return "".join(placed(x, GROUND, tag("use", href=f"#{name}"), scale=1.6) for name, x in things)


def palms():
    rng = Random(1)
    return document(
        WIDTH, GROUND, PROPS,
        _palm(rng, 270, 330, -100, 150), _palm(rng, 400, 290, 105, 145), _palm(rng, 330, 480, 22, 175),
        _boulder(220, 66, 74, "#d59a66"), _boulder(450, 48, 50, "#c58558"),
        _litter(("tuft", 140), ("prickly-pear", 305), ("tuft", 368), ("tuft", 520)),
    )


def cacti():
    rng = Random(2)
    return document(
        WIDTH, GROUND, PROPS,
        _saguaro(rng, 104, 290, 54, "#4b8f56", [(-72, 130, 230), (66, 170, 250)]),
        _saguaro(rng, 540, 340, 56, "#4b8f56", [(80, 150, 280), (-56, 110, 190)]),
        _saguaro(rng, 292, 520, 78, "#62a852", [(-104, 320, 450), (102, 230, 400)]),
        _boulder(200, 76, 92, "#c97f58"), _boulder(400, 60, 60, "#b56f52"),
        _litter(("tuft", 50), ("prickly-pear", 262), ("tuft", 340), ("tuft", 590)),
    )
