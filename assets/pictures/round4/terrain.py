"""The sandstone shelf and what grows on it. Drawn with two units to each unit of the screen."""

from itertools import cycle
from random import Random

from common.shapes import INK, Skyline, clipped, document, mix, path, placed, polygon, ring, rounded, steps, tag

PROPS = '<xi:include href="fittings.svg"/><xi:include href="props.svg"/>'

SHELF_END = 4000
PIT_LEFT, PIT_RIGHT, PIT_FLOOR = 2866, 3440, 161

# The top and the colour of each bed of rock.
BEDS = [(46, "#cf7f48"), (70, "#e3a263"), (84, "#c06c42"), (128, "#d58d58"), (146, "#ad5c3e"), (205, "#c2764c"),
        (222, "#964e3a"), (300, "#7d4136")]

# What stands where on each strip. The long strips overlap and reach past the ends of the shelf, so the
# parts of them that would hang in the air stay bare.
SCRUB = {
    "tracks": {24: "tuft", 62: "pebbles", 128: "tuft", 206: "pebbles"},
    "gate": {52: "tuft", 112: "sandbags", 158: "tuft", 190: "prickly-pear"},
    "home": {520: "tuft", 580: "barrel-cactus", 730: "pebbles", 960: "tuft", 1030: "prickly-pear", 1110: "pebbles",
             1150: "tuft", 1240: "sandbags", 1300: "tuft", 1370: "barrel-cactus"},
    "enemy": {40: "hedgehog", 110: "wire", 180: "hedgehog", 250: "tuft", 360: "skull", 400: "tuft", 700: "barrel-cactus",
              730: "pebbles"},
}


def _prop(name, x, y):
    return tag("use", href=f"#{name}", x=x, y=y)


def _wave(rng, y, swing, stride):
    return Skyline(*((x, y + swing * (-1) ** i * rng.uniform(0.2, 1)) for i, x in enumerate(range(0, SHELF_END + stride, stride))))


def _bed(rng, top, colour):
    """A bed of rock with a lit upper edge and upright cracks."""
    line = _wave(rng, top, 6, 110)
    cracks = "".join(f"M{x:.1f} {line.y(x):.1f}l{rng.uniform(-4, 4):.1f} 7l{rng.uniform(-5, 5):.1f} {rng.uniform(4, 9):.1f}"
                     for x in steps(rng, rng.uniform(0, 90), SHELF_END, 50, 190))
    return (path(line.down_to(400), colour, stroke=mix(colour, INK, 0.22), stroke_width=1.5)
            + path(cracks, class_="line", stroke=mix(colour, INK, 0.4), stroke_width=1.6))


def _stone(rng, x, y, size):
    corners = ring(rng, 0, 0, size, size * 0.65, 6, 0.2)
    top = [(cx * 0.7 - size * 0.12, cy * 0.6 - size * 0.15) for cx, cy in corners]
    return placed(x, y, path(rounded(corners), "#b08468", class_="fine"), path(rounded(top), "#ecc79a"))


def _concrete(left, top, width, height):
    """A cast slab with bolts down its middle."""
    bolts = (tag("use", href="#rivet", x=left + width / 2, y=y) for y in range(top + 30, top + height - 8, 32))
    return (tag("rect", x=left, y=top, width=width, height=height, rx=2, fill="#c9bfae", class_="ink", filter="url(#grain)")
            + path(f"M{left + 2} {top + 2}h4v{height - 4}h-4Z", class_="light")
            + path(f"M{left + width - 7} {top + 2}h6v{height - 4}h-6Z", class_="shade") + "".join(bolts))


def shelf():
    """All the ground of one side, from which its three pictures are cut, so that they join."""
    rng = Random(3)
    cliff = [(SHELF_END - 4 - rng.uniform(0, 10) - 12 * (i // 2 % 2), y) for i, y in enumerate(steps(rng, 130, 440, 10, 30))]
    outline = polygon([(1.4, 1.4), (SHELF_END - 4, 1.4), *cliff, (1.4, 440)])
    drift = _wave(rng, 25, 7, 46).down_to(0)
    grit = (tag("ellipse", cx=rng.uniform(0, SHELF_END), cy=rng.uniform(8, 260), rx=rng.uniform(1, 3), ry=rng.uniform(0.8, 1.5),
                fill=rng.choice([INK, "#fff0c8"]), opacity=0.2) for _ in range(2600))
    ripples = (path(f"M{x:.1f} {rng.uniform(12, 17):.1f}q6-3 12 0t12 0", class_="line", stroke="#dba551", stroke_width=1.6)
               for x in steps(rng, 10, SHELF_END, 36, 90))
    stones = (_stone(rng, x, y + rng.uniform(-8, 8), rng.uniform(5, 10))
              for y in (58, 150, 240) for x in steps(rng, rng.uniform(20, 200), SHELF_END - 90, 110, 330))
    finds = (_prop(name, x, rng.uniform(98, 112))
             for name, x in zip(cycle(["dud", "fish-bones", "ammonite"]), range(3830, 100, -270)))
    return document(
        SHELF_END, 400, PROPS,
        clipped("rock", outline,
                path(outline, "#dd9655"), *(_bed(rng, *bed) for bed in BEDS),
                path(drift, class_="shade", transform="translate(2 6)"), path(drift, "#f7cd74", class_="fine"),
                path(_wave(rng, 7, 2, 34).down_to(0), "#ffeaa8"), *ripples, *grit, *stones, *finds),
        path(outline, class_="ink"),
        # The lining of the pit in which the fortress stands.
        _concrete(PIT_LEFT - 20, PIT_FLOOR + 1, PIT_RIGHT - PIT_LEFT + 42, 20),
        _concrete(PIT_LEFT - 20, 1, 20, PIT_FLOOR + 1), _concrete(PIT_RIGHT + 1, 1, 21, PIT_FLOOR + 1),
        # The abutment of the bridge.
        _concrete(SHELF_END - 41, 1, 40, 140),
        tag("rect", x=SHELF_END - 57, y=1.4, width=56, height=17, rx=2, fill="url(#hazard)", class_="ink"),
    )


def scrub(kind, width, height):
    """Plants and field works along the lower edge of a strip."""
    return document(width, height, PROPS, *(_prop(name, x, int(height) - 1) for x, name in SCRUB[kind].items()))
