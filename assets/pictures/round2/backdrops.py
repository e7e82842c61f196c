"""The far marsh: clouds, crags and islands. The water between them is the sky's. Nothing here is inked."""

from random import Random

from common.shapes import Skyline, clipped, document, fade, mix, path, placed, polygon, ring, scalloped, steps, tag
from round2.growth import dead_tree, hanging_moss, sedge

PROPS = '<xi:include href="far_props.svg"/>'
AFTERGLOW = "#ffb3c0"

# The heaps of each cloud as (x, y, half width, half height), from the back to the front.
CLOUDS = {
    "heaped": [(205, 122, 58, 38), (140, 146, 48, 24), (268, 150, 50, 21), (200, 164, 70, 17)],
    "torn": [(262, 84, 44, 16), (214, 92, 36, 10), (150, 148, 52, 25), (222, 162, 52, 15), (96, 166, 36, 10)],
}
# The streaks that they trail, as (left, right, y).
STREAKS = {"heaped": [(14, 300, 170), (150, 392, 177), (70, 250, 184)],
           "torn": [(140, 372, 98), (6, 240, 176), (120, 356, 172), (170, 300, 184)]}


def _prop(name, x, y, scale=1, turn=0, colour="none"):
    return placed(x, y, tag("use", href=f"#{name}", fill=colour), scale=scale, turn=turn)


def _streak(left, right, y, thickness):
    middle = (left + right) / 2
    return (f"M{left:.1f} {y:.1f}Q{middle:.1f} {y - thickness * 1.4:.1f} {right:.1f} {y:.1f}"
            f"Q{middle:.1f} {y + thickness * 0.6:.1f} {left:.1f} {y:.1f}Z")


def _stars(rng, left, right, top, bottom, gap):
    return "".join(_prop("star" if rng.random() < 0.3 else "speck", x, rng.uniform(top, bottom), rng.uniform(0.55, 1.1))
                   for x in steps(rng, left, right, gap / 3, gap))


def cloud(shape):
    """A bank lit by the moon above and the sunken sun below."""
    rng = Random(shape)
    outlines = [scalloped(ring(rng, x, y, rx, ry, 10, 0.08), 0.66) for x, y, rx, ry in CLOUDS[shape]]
    streaks = "".join(_streak(*streak, 12) for streak in STREAKS[shape])
    heaps = (clipped(f"heap{i}", outline, path(outline, "url(#rim)"),
                     path(outline, "url(#vapour)", transform="translate(5 7)"))
             for i, outline in enumerate(outlines))
    return document(
        400, 192, PROPS,
        fade("vapour", 70, 188, "#8468c6", "#8064c2", "#9a6cc8", "#cf84cc"),
        fade("rim", 70, 176, "#b49ce8", "#b49ce8", "#bd94e0", "#c07ecb"),
        _stars(rng, 10, 390, 8, 70, 70),
        path(streaks, "#f7aed2", transform="translate(0 2.5)"),
        clipped("belly", "M0 0H400V178H0Z", *heaps),
        path(streaks, "url(#vapour)"),
    )


def _mirrored(name, shore, depth, *parts):
    """The parts, standing on their fading reflection."""
    veil = path(f"M0 {shore}h2000v{depth}H0Z", f"url(#{name}-depth)")
    image = tag("use", href=f"#{name}", transform=f"translate(0 {shore * 1.6:.1f}) scale(1 -.6)")
    return (fade(f"{name}-depth", shore, shore + depth, "#777", "#000") + tag("mask", veil, id=f"{name}-water")
            + tag("g", image, mask=f"url(#{name}-water)") + tag("g", *parts, id=name))


def _crag(rng, x, y, reach, base):
    """A hooked peak in the gradient `crag`, with the afterglow on its left face."""
    def flank(side):
        points = []
        for i in range(1, 10):
            t, spur = i / 10, rng.uniform(0.3, 1) * (i in (4, 6, 8))
            points.append((x + hook * (1 - t) ** 4 + side * (reach * t**1.6 + 6 * t**0.3 + spur * 5),
                           y + (base - y) * (t - spur * 0.125)))
        return [*points, (x + side * reach, base)]

    hook = rng.choice((-18, 16))
    left, right = flank(-1), flank(1)
    spine = [((lx * 0.62 + rx * 0.38) + (5 if i % 2 else -4), ly)
             for i, ((lx, ly), (rx, _)) in enumerate(zip(left, right))]
    outline = polygon([*reversed(left), (x + hook, y), *right])
    lit = polygon([(x - reach, y), (x + hook, y), *spine, (x - reach, base)])
    return clipped(f"crag{x}", outline, path(outline, "url(#crag)"), path(lit, AFTERGLOW, opacity=0.17))


def _thicket(rng, left, right, shore, height, colour):
    """A far wood of leaning cypresses and round willows, dwindling at both ends."""
    trees = [path(_streak(left - 30, right + 30, shore, 7), colour)]
    for x in steps(rng, left, right, 4, 12):
        size = height * rng.uniform(0.5, 1) * min(1, 0.3 + min(x - left, right - x) / 70)
        if rng.random() < 0.12:
            trees.append(placed(x, shore, path(dead_tree(rng, size * 1.7, 2)[0], colour)))
        else:
            trees.append(_prop(rng.choice(("cypress", "willow")), x, shore, size / 20, rng.uniform(-6, 6), colour))
    return "".join(trees)


def _island(rng, left, right, shore, rise, colour, trees=(), props=()):
    """A reedy hummock. Trees are (x, height) and props (name, x, scale)."""
    span = right - left
    line = Skyline((left, shore - 1), (left + span * 0.35, shore - rise), (left + span * 0.6, shore - rise * 0.75),
                   (right, shore - 1))
    parts = []
    for x, height in trees:
        outline, perches = dead_tree(rng, height)
        moss = "".join(hanging_moss(rng, px, py, height * 0.2) for px, py in rng.sample(perches, 5))
        parts.append(placed(x, line.y(x) + 3, path(moss, mix(colour, "#63c9b0", 0.3)),
                            path(outline, mix(colour, AFTERGLOW, 0.35), transform="translate(-.8 -.4)"),
                            path(outline, colour)))
    parts += [_prop(name, x, line.y(x) + 2, scale, rng.uniform(-8, 8), colour) for name, x, scale in props]
    land = line.down_to(shore)
    reeds = "".join(sedge(rng, x, line.y(x) + 1, rng.uniform(0.5, 1) * (5 + rise * 0.45))
                    for x in steps(rng, left + 4, right, 5, 26))
    parts += [path(land, mix(colour, "#63c9b0", 0.3)),
              path(line.down_to(shore - 2), colour, transform="translate(2 2)"), path(reeds, colour)]
    waterline = path(_streak(left - 16, right + 16, shore + 0.5, 1.6), "#f3c6e6", opacity=0.5)
    return _mirrored(f"island{left}-{shore}", shore, 44, *parts) + waterline


def _ripples(rng, left, right, top, bottom, count):
    streaks = ""
    for _ in range(count):
        x, depth = rng.uniform(left, right - 70), rng.random()
        streaks += _streak(x, x + rng.uniform(14, 40) * (1 + depth * 0.7), top + (bottom - top) * depth, 1 + depth)
    return path(streaks, "#ffdcec", opacity=0.3)


def _mist(rng, left, right, y):
    return "".join(tag("ellipse", cx=x, cy=y + rng.uniform(-4, 4), rx=rng.uniform(60, 100), ry=rng.uniform(8, 14),
                       fill="url(#mist)")
                   for x in steps(rng, left + 100, right - 100, 60, 130))


def _lilies(rng, centres):
    return "".join(_prop("lily" if i == 3 else "pad", x + rng.uniform(-30, 30), y + i * 3.5,
                         (y - 190) / 110 * rng.uniform(0.7, 1.1))
                   for x, y in centres for i in range(4))


def crags():
    """A rocky island with its shore at y 108. Two lie one before the other in the middle of the field."""
    rng = Random(5)
    peaks = [(420, 34, 70), (575, 40, 70), (500, 3, 90), (630, 72, 44), (372, 74, 44)]
    return document(
        987, 193, PROPS,
        fade("crag", 0, 108, "#66469e", "#8258ae", "#ab78be"),
        _mirrored("rocks", 108, 60, *(_crag(rng, *peak, 108) for peak in peaks),
                  _thicket(rng, 310, 690, 108, 24, "#7655a6")),
        _mist(rng, 200, 820, 110),
        _ripples(rng, 100, 900, 116, 188, 40),
    )


def marsh():
    """The horizon is at y 203 and the plateau's top at y 258. The screen at rest shows x 731 to 1301."""
    rng = Random(12)
    peaks = [(200, 110, 110), (330, 62, 130), (470, 96, 110), (640, 50, 140), (790, 92, 120), (900, 70, 120),
             (1010, 92, 100), (1090, 140, 80), (1350, 128, 90)]
    glitter = "".join(_streak(1180 - half + rng.uniform(-9, 9), 1180 + half + rng.uniform(-9, 9), y, 2.6)
                      for y in steps(rng, 214, 330, 4, 9) for half in [rng.uniform(12, 38)])
    wisps = [(985, 222), (1040, 236), (1232, 240), (1400, 262), (1452, 246), (1570, 320), (420, 226), (700, 232),
             (820, 220)]
    return document(
        1614, 466, PROPS,
        _stars(rng, 20, 1110, 5, 74, 40), _stars(rng, 1110, 1290, 5, 26, 50), _stars(rng, 1290, 1600, 5, 74, 40),
        _prop("moon", 1180, 92),
        fade("crag", 50, 206, "#744ca8", "#9560b4", "#cf8cc0"),
        _mirrored("far", 206, 50, *(_crag(rng, *peak, 206) for peak in peaks), _prop("castle", 1240, 206),
                  _thicket(rng, 70, 1140, 206, 24, "#9162b0"), _thicket(rng, 1270, 1470, 206, 22, "#9162b0")),
        *(_prop("bat", x, y, size, turn, "#4a2f80") for x, y, size, turn in
          ((1156, 72, 1, -14), (1178, 56, 0.7, 10), (1143, 98, 0.6, 8), (560, 70, 0.8, 10), (585, 56, 0.6, -12))),
        path(glitter, "#fff3d6", opacity=0.5),
        _ripples(rng, 0, 1614, 214, 400, 240),
        _mist(rng, 0, 1560, 207),
        _island(rng, 110, 400, 232, 16, "#6a4a9c", [(210, 84), (320, 60)], [("cross", 260, 1)]),
        _island(rng, 480, 860, 234, 18, "#6a4a9c", [(560, 70), (770, 96)], [("hut", 660, 1)]),
        _island(rng, 890, 1110, 236, 18, "#634596", [(972, 104)],
                [("grave", 1004, 1), ("cross", 1024, 1), ("grave", 1046, 0.8), ("cross", 940, 0.8)]),
        _island(rng, 1340, 1540, 244, 12, "#634596", [(1490, 66)], [("hut", 1420, 1.15)]),
        _mist(rng, 0, 1614, 242),
        _island(rng, 1226, 1420, 290, 20, "#45397e", [(1312, 128)], [("grave", 1270, 1.4), ("cross", 1356, 1.4)]),
        _island(rng, 20, 260, 310, 20, "#45397e", [(120, 130)]),
        _island(rng, 1440, 1596, 346, 18, "#353270", [(1516, 104)], [("grave", 1480, 1.6)]),
        _lilies(rng, [(1200, 300), (1260, 340), (1370, 326), (1420, 366), (1560, 290), (1190, 356)]),
        *(_prop("wisp", x, y, rng.uniform(0.7, 1.1)) for x, y in wisps),
    )


def veils():
    """Long soft bands of high haze, laid over the whole sky. The horizon is at y 880."""
    rng = Random(9)
    bands = (tag("ellipse", cx=x, cy=y + rng.uniform(-40, 40), rx=rng.uniform(260, 520), ry=rng.uniform(14, 30),
                 fill="url(#mist)")
             for y in range(300, 800, 95) for x in steps(rng, rng.uniform(0, 500), 7168, 500, 1100))
    # The zenith hides the join between the sky and its upturned copy, at y 250.
    zenith = fade("zenith", 260, 360, "#2b2468ff", "#2b246800") + path("M0 0H7168V360H0Z", "url(#zenith)")
    return document(7168, 1280, PROPS, zenith, tag("g", *bands, opacity=0.3))
