"""The land that the ball can strike. Drawn with two units to each unit of the screen."""

from random import Random

from common.shapes import INK, Skyline, clipped, document, fade, mix, path, placed, polygon, ring, rounded, scalloped, steps, tag

# Shadow, body and light of each kind of grass.
GRASSES = {"lush": ("#3f8f35", "#69bb3c", "#a8e05a"), "dry": ("#6f8f33", "#9dba42", "#d5dd6c")}
FLOWERS = {"lush": ("#ffffff", "#ffffff", "#ffe14d", "#8fc4ff"), "dry": ("#f0503c", "#f0503c", "#c58ae0")}


def _stone(rng, x, y, size, colour):
    corners = ring(rng, 0, 0, size, size * 0.7, 7, 0.2)
    top = [(cx * 0.72 - size * 0.12, cy * 0.62 - size * 0.16) for cx, cy in corners]
    return placed(x, y, path(rounded(corners), mix(colour, "#2a1740", 0.25), class_="fine"), path(rounded(top), colour))


def _turf_edge(rng, right, depth):
    """The turf down to its ragged lower edge, as far as the lip of the cliff."""
    d = f"M-9 1.4H{right - 16}Q{right} 2 {right} {depth}"
    x = right
    while x > 0:
        width = rng.uniform(12, 30)
        x -= width
        d += f"Q{x + width * 0.45:.1f} {depth + rng.uniform(8, 20):.1f} {x:.1f} {depth + rng.uniform(-3, 1):.1f}"
    return d + "H-9Z"


def plateau():
    rng = Random(5)
    dark, body, light = GRASSES["lush"]
    cliff = [(3990 - rng.uniform(0, 14) - 10 * (i % 2), y) for i, y in enumerate(steps(rng, 10, 440, 18, 40))]
    outline = polygon([(1, 10), *cliff, (1, 440)])
    strata = [path(Skyline(*((x, y + rng.uniform(-9, 9)) for x in range(0, 4200, 130))).down_to(400), colour)
              for y, colour in ((70, "#94603a"), (116, "#a06c40"), (134, "#835334"), (210, "#704630"), (300, "#5d3b2c"))]
    stones = [_stone(rng, x, y + rng.uniform(-12, 12), rng.uniform(5, 9) + y / 26, rng.choice(["#c9b79c", "#b3a79a", "#c49a66"]))
              for y in (52, 100, 165, 245, 335) for x in steps(rng, rng.uniform(20, 90), 3940, 60, 240)]
    grit = [tag("ellipse", cx=rng.uniform(0, 4000), cy=rng.uniform(34, 300), rx=rng.uniform(1.5, 4), ry=rng.uniform(1, 2),
                fill=rng.choice([INK, "#ffe2b0"]), opacity=0.22) for _ in range(2600)]
    crags = [_stone(rng, 3962 - rng.uniform(0, 16) - column * 48, y + column * 30, rng.uniform(30, 40) - column * 10, "#b3a79a")
             for column in (1, 0) for y in reversed(list(steps(rng, 52, 420, 30, 42)))]
    turf = _turf_edge(rng, 3998, 20)
    blades = [path(f"M{x:.1f} {rng.uniform(15, 21):.1f}l-2-5m5 5l1-6", class_="line", stroke=dark, stroke_width=1.5)
              for x in steps(rng, 9, 3970, 16, 60)]
    return document(
        4000, 400,
        clipped("earth", outline, path(outline, "#aa7444"), *strata, *grit, *stones),
        path(outline, class_="ink"),
        *crags,
        clipped("under-turf", outline, path(turf, class_="shade", transform="translate(2 8)")),
        fade("turf", 8, 34, body, body, dark),
        path(turf, "url(#turf)"),
        clipped("in-turf", turf, path(_turf_edge(rng, 3998, 3), light)),
        *blades,
        path(turf, class_="ink"),
    )


def _tuft(rng, x, y, height, colours):
    count = rng.randint(3, 4)
    spread = 2 + height * 0.13
    d = f"M{-count * spread / 2:.1f} 0"
    for i in range(count):
        lean = i - (count - 1) / 2
        tip_x, tip_y = lean * spread * 1.9 + rng.uniform(-2, 2), -height * (1 - abs(lean) * 0.2) * rng.uniform(0.85, 1.1)
        notch = (lean + 0.5) * spread, 0 if i == count - 1 else -height * 0.36
        d += f"Q{(lean - 0.6) * spread:.1f} {tip_y * 0.6:.1f} {tip_x:.1f} {tip_y:.1f}"
        d += f"Q{(lean + 0.6) * spread:.1f} {tip_y * 0.55:.1f} {notch[0]:.1f} {notch[1]:.1f}"
    return placed(x, y, path(d, "url(#blades)", stroke=mix(colours[0], INK, 0.5), stroke_width=1.3,
                             stroke_linejoin="round"))


def _flower(rng, x, y, colour):
    height, lean = rng.uniform(18, 30), rng.uniform(-5, 5)
    petals = scalloped(ring(rng, lean, -height, 3.6, 3.6, 5, 0), 0.5)
    return placed(
        x, y,
        path(f"M0 0Q0 {-height / 2:.1f} {lean:.1f} {-height:.1f}", stroke="#2f6b2b", stroke_width=1.8),
        path(petals, colour, stroke=INK, stroke_width=1.1),
        tag("circle", cx=lean, cy=-height, r=1.9, fill="#f5a623"),
    )


def grass(kind, width, tallest, gap):
    """Tufts and flowers along the lower edge of a strip `width` by 60, at most `gap` apart."""
    width, tallest, gap = int(width), int(tallest), int(gap)
    rng = Random(f"{kind}{width}")
    colours = GRASSES[kind]
    return document(
        width, 60,
        fade("blades", -22, 0, colours[2], colours[1]),
        *(_flower(rng, x, 60, rng.choice(FLOWERS[kind])) for x in steps(rng, 34, width - 16, 40, 220)),
        *(_tuft(rng, x, 61, rng.uniform(0.55, 1) * tallest, colours) for x in steps(rng, 24, width - 22, 17, gap)),
    )


def valley_floor():
    """Bare shingle, which suits the harbour and the desert too."""
    rng = Random(8)
    stones = (_stone(rng, x, rng.uniform(24, 86), rng.uniform(7, 16), rng.choice(["#c2b29b", "#a89c90"]))
              for x in steps(rng, 20, 7980, 14, 60))
    return document(
        8000, 100,
        fade("shingle", 0, 100, "#a38c70", "#6f5a4a"),
        path("M0 0H8000V100H0Z", "url(#shingle)"),
        path("M0 3H8000V11H0Z", "#c9b492"),
        *stones,
        path("M0 1.5H8000", stroke=INK, stroke_width=3),
    )


def _crag(rng, name, left, top, right, bottom, colour):
    """A weathered block of the cliff, with a lit ledge, a shadowed flank and a crack."""
    def cut():
        return rng.uniform(10, 38)

    middle = (left + right) / 2
    outline = polygon([(left, top + cut()), (left + cut(), top), (middle, top + rng.uniform(0, 10)), (right - cut(), top),
                       (right, top + cut()), (right - rng.uniform(0, 8), bottom - cut()), (right - cut(), bottom),
                       (left + cut(), bottom), (left + rng.uniform(0, 8), bottom - cut())])
    ledge = [(left, top), (right, top), (right, top + cut() / 2), (middle, top + cut()),
             (left + 30, top + 30), (left, bottom - 40)]
    flank = [(right, top), (right, bottom), (left, bottom), (left + 30, bottom - 30 - cut()), (middle, bottom - 30 - cut()),
             (right - 20 - cut(), bottom - 50 - cut()), (right - cut(), top + 40)]
    crack = f"M{rng.uniform(left + 40, right - 40):.1f} {top:.1f}l-8 {cut() + 8:.1f}l14 {cut() / 2:.1f}l-5 {cut():.1f}"
    pits = (path(rounded(ring(rng, rng.uniform(left, right), rng.uniform(top, bottom), cut() / 3, cut() / 5, 6)), "#2a1740",
                 opacity=0.14) for _ in range(7))
    return clipped(
        name, outline,
        path(outline, colour), path(polygon(ledge), class_="light"), path(polygon(flank), class_="shade"), *pits,
        path(crack, class_="fine") if rng.random() < 0.6 else "",
    ) + path(outline, class_="ink")


def cliff():
    """The rock that closes each end of the field. Nothing grows on it, as other rounds use it too."""
    rng = Random(2)
    rows = [*steps(rng, 2, 1100, 110, 190), 1198]
    crags = []
    for top, bottom in reversed(list(zip(rows, rows[1:]))):
        joints = [*steps(rng, rng.uniform(2, 12), 1070, 130, 340), rng.uniform(1188, 1198)]
        for left, right in zip(joints, joints[1:]):
            colour = mix(rng.choice(["#a99c8e", "#9b9189", "#b0a08a"]), "#655860", top / 2000)
            crags.append(_crag(rng, f"crag{len(crags)}", left, max(2, top - rng.uniform(0, 26)), right, bottom, colour))
    return document(1200, 1200, path("M26 44H1174V1200H26Z", "#463630", class_="ink"), *crags)
