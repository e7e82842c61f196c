"""The land that the ball can strike, and what grows on it. Two units to each unit of the screen."""

from random import Random

from common.shapes import INK, Skyline, clipped, document, fade, mix, path, placed, polygon, ring, rounded, steps, tag
from round2.growth import dead_tree, hanging_moss, limb, sedge

PROPS = '<xi:include href="near_props.svg"/>'

# Shadow, body and light.
MOSS = ("#22665e", "#379a78", "#7fd89a")
SEDGES = {"home": MOSS, "enemy": ("#3c5f2e", "#62923a", "#b0cc5c")}
SPROUTS = {"home": ("cattail", "glowcap", "cattail", "glowcap"),
           "enemy": ("toadstool", "cattail", "toadstool", "pumpkin")}
SLATES = ("#8279a0", "#746d96", "#8d83a4")


def _prop(name, x, y, scale=1, turn=0):
    return placed(x, y, tag("use", href=f"#{name}"), scale=scale, turn=turn)


def _inked(outline, colour, width=2.8):
    """Overlapping shapes with one line of ink round them all."""
    return path(outline, INK, stroke=INK, stroke_width=width * 2, stroke_linejoin="round") + path(outline, colour)


def _boulder(rng, x, y, rx, ry, colour, ink="ink"):
    corners = ring(rng, 0, 0, rx, ry, 8, 0.14)
    face = [(cx * 0.8 - rx * 0.09, cy * 0.72 - ry * 0.16) for cx, cy in corners]
    glint = [(cx * 0.34 - rx * 0.3, cy * 0.18 - ry * 0.52) for cx, cy in corners]
    return placed(x, y, path(rounded(corners), mix(colour, "#2a1740", 0.35), class_=ink), path(rounded(face), colour),
                  path(rounded(glint), mix(colour, "#ffe6ee", 0.28)))


def _dripping(rng, left, right, top, depth, drip):
    """A blanket of moss whose lower edge hangs in drips."""
    d = f"M{left} {top + depth}Q{left} {top} {left + 16} {top}H{right - 16}Q{right} {top} {right} {top + depth}"
    x = right
    while x > left:
        width = min(rng.uniform(16, 38), x - left)
        hang = drip * rng.choice((0.25, 0.4, 0.5, 1)) * min(1, width / 16)
        d += (f"q{-width * 0.2:.1f} 0 {-width * 0.24:.1f} {hang * 0.5:.1f}"
              f"c0 {hang * 0.7:.1f} {-width * 0.46:.1f} {hang * 0.7:.1f} {-width * 0.48:.1f} 0"
              f"q0 {-hang * 0.5:.1f} {-width * 0.28:.1f} {-hang * 0.5:.1f}")
        x -= width
    return d + "Z"


def _moss(rng, name, left, right, top):
    shadow, body, light = MOSS
    blanket = _dripping(rng, left, right, top, 17, 18)
    spots = (tag("ellipse", cx=x, cy=top + rng.uniform(11, 16), rx=rng.uniform(1.5, 3.5), ry=1.3, fill=light,
                 opacity=0.6)
             for x in steps(rng, left + 9, right - 9, 9, 44))
    return (fade(f"{name}-fill", top + 8, top + 36, body, body, shadow) + path(blanket, f"url(#{name}-fill)")
            + clipped(name, blanket, path(_dripping(rng, left, right, top - 6, 11, 6), light),
                      *spots) + path(blanket, class_="ink"))


def plateau():
    """Peat, with roots and old bones in it."""
    rng = Random(7)
    bank = [(3988 - rng.uniform(0, 12) - 8 * (i % 2), y) for i, y in enumerate(steps(rng, 10, 440, 18, 40))]
    outline = polygon([(2, 10), *bank, (2, 440)])
    strata = (path(Skyline(*((x, y + rng.uniform(-9, 9)) for x in range(0, 4200, 120))).down_to(400), colour)
              for y, colour in ((66, "#533a56"), (112, "#5e425c"), (128, "#47314e"), (205, "#3c2a47"),
                                (300, "#31233f")))
    grit = (tag("ellipse", cx=rng.uniform(0, 4000), cy=rng.uniform(34, 300), rx=rng.uniform(1.5, 4),
                ry=rng.uniform(1, 2),
                fill=rng.choice(["#1d1030", "#d8b0d8"]), opacity=0.22) for _ in range(2200))
    roots = "".join(limb(x, 14, 3.14 + rng.uniform(-0.5, 0.5), rng.uniform(40, 95), 9, 0, 0.5,
                         rng.uniform(-2.5, 2.5))[0]
                    for x in steps(rng, 40, 3920, 60, 230))
    pebbles = (_boulder(rng, x, y + rng.uniform(-14, 14), size, size * 0.7, rng.choice(SLATES), "fine")
               for y in (112, 230, 300) for x in steps(rng, 50, 3900, 90, 300) for size in [rng.uniform(6, 9) + y / 30])
    remains = (_prop(("buried-bone", "buried-skull", "buried-bone", "fishbone")[i % 4], x, y + rng.uniform(-8, 16), 1,
                     rng.uniform(-35, 35))
               for y in (60, 170) for i, x in enumerate(steps(rng, y, 3880, 150, 280)))
    facing = [_boulder(rng, 3964 - rng.uniform(0, 18), y, rng.uniform(26, 42), rng.uniform(21, 27), rng.choice(SLATES))
              for y in steps(rng, 46, 420, 30, 40)]
    return document(
        4000, 400, PROPS,
        clipped("peat", outline, path(outline, "#654660"), *strata, *grit, *pebbles, _inked(roots, "#8a6466", 1.3),
                *remains,
                path("M0 0H4000V34H0Z", class_="shade")),
        path(outline, class_="ink"),
        *reversed(facing),
        _moss(rng, "turf", 2, 3998, 1.4),
    )


def _tuft(rng, x, y, height, colours):
    return placed(x, y, path(sedge(rng, 0, 0, height), "url(#blades)", stroke=mix(colours[0], INK, 0.55),
                             stroke_width=2.4,
                             stroke_linejoin="round", paint_order="stroke"))


def _undergrowth(rng, side, width, ground, tallest, gap):
    colours = SEDGES[side]
    sprouts = (_prop(SPROUTS[side][i % 4], x, ground, rng.uniform(0.8, 1.05), rng.uniform(-9, 9))
               for i, x in enumerate(steps(rng, 36, width - 24, gap * 1.2, gap * 2.6)))
    tufts = (_tuft(rng, x, ground + 1, rng.uniform(0.55, 1) * tallest, colours)
             for x in steps(rng, 26, width - 24, 16, gap))
    return fade("blades", -tallest, 0, colours[2], colours[1]) + "".join(tufts) + "".join(sprouts)


def grass(side, width, tallest, gap, bare=0):
    """Sedge and fungi along the lower edge of a strip `width` by 60, the tufts at most `gap` apart.

    The first `bare` units stay empty, for a strip that reaches out beyond the end of its plateau.
    """
    growth = _undergrowth(Random(f"{side}{width}"), side, int(width) - int(bare), 60, int(tallest), int(gap))
    return document(width, 60, PROPS, placed(int(bare), 0, growth))


def mire():
    """The floor of the valley."""
    rng = Random(8)
    stones = (_boulder(rng, x, rng.uniform(50, 84), 16, 10, rng.choice(SLATES)) for x in steps(rng, 20, 7980, 50, 160))
    return document(8000, 100, fade("mud", 0, 100, "#533a56", "#31233f"), path("M0 4H8000V100H0Z", "url(#mud)"),
                    *stones,
                    _moss(rng, "scum", -20, 8020, 1.4))


def barrow():
    """The mossy heap of great stones that closes each end of the field."""
    rng = Random(3)
    ledge = 730  # level with the plateau, whose grass runs on over it
    stones = []
    for top in range(1168, -1, -146):
        joints = [*steps(rng, 3, 1040, 170, 330), 1197]
        for left, right in zip(joints, joints[1:]):
            name, upper, lower = f"stone{len(stones)}", top + 4, top + 156
            outline = rounded([(left, upper), (left + 60, upper), (right - 50, upper + rng.uniform(0, 8)),
                               (right, upper),
                               (right, upper + 60), (right - rng.uniform(0, 10), lower), (right - 70, lower),
                               (left + 60, lower),
                               (left + rng.uniform(0, 10), lower), (left, upper + 60)])
            colour = mix(rng.choice(SLATES), "#3c2a47", top / 1900)
            middle = (left + right) / 2
            crack = f"M{middle + rng.uniform(-60, 60):.1f} {lower}l-9-26l13-15l-6-22"
            pits = (path(rounded(ring(rng, rng.uniform(left, right), rng.uniform(upper, lower), 11, 6, 6)),
                         class_="shade") for _ in range(5))
            stones.append(
                clipped(name, outline, path(outline, mix(colour, "#2a1740", 0.35)),
                        path(outline, colour, transform="translate(-15 -24)"), *pits, path(crack, class_="fine"))
                + path(outline, class_="ink")
                + (_prop("rune", middle, upper + 78, 1, rng.choice((0, 90, 200))) if rng.random() < 0.16 else "")
                + (_moss(rng, f"{name}-moss", round(left), round(right),
                         upper - 2) if top in (0, ledge) or rng.random() < 0.4 else ""))
    return document(1200, 1200, PROPS, path("M22 30H1178V1200H22Z", "#2a1d36", class_="ink"), *stones)


def _great_tree(rng, x, height, bark, moss):
    outline, perches = dead_tree(rng, height)
    strands = "".join(hanging_moss(rng, px, py, height * rng.uniform(0.13, 0.2)) for px, py in rng.sample(perches, 6))
    lit = clipped(f"bark{x}", outline, path(outline, bark, transform=f"translate({-height / 70:.1f} -3)",
                                            filter="url(#grain)"))
    return placed(x, 600, _inked(strands, moss, 2), _inked(outline, mix(bark, "#2a1740", 0.4)), lit)


def copse(side):
    """The trees at a far end of the field: bleached among graves at home, mossy among pumpkins for the enemy."""
    rng = Random(f"{side} copse")
    bark, moss = {"home": ("#b4a6b8", MOSS[1]), "enemy": ("#8f6244", "#7fae44")}[side]
    dim_bark, dim_moss = mix(bark, "#45397e", 0.45), mix(moss, "#45397e", 0.35)
    props = {"home": ("headstone", "glowcap", "headstone"), "enemy": ("pumpkin", "toadstool", "pumpkin")}[side]
    return document(
        666, 600, PROPS,
        _great_tree(rng, 175, 350, dim_bark, dim_moss), _great_tree(rng, 490, 370, dim_bark, dim_moss),
        _great_tree(rng, 333, 560, bark, moss),
        *(_prop(name, x, 600, 2.4, turn) for name, x, turn in zip(props, (90, 250, 570), (-6, 4, 7))),
        _undergrowth(rng, side, 666, 600, 44, 60),
    )
