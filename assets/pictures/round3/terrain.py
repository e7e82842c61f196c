"""The quay that carries both the railway and the slipway, and what lies and grows on it.

Drawn with two units to each unit of the screen.
"""

from random import Random

from common.shapes import INK, clipped, document, fade, mix, path, placed, polygon, ring, rounded, scalloped, steps, tag

GRANITE = ("#c9b9a2", "#bcad9c", "#d2c0a2")
BRICKS = ("#a5573f", "#984d3c", "#b26445", "#8c4a3e")
RAIL_END = 3700
ARCH_SPACING = 250

# Outline, foot and tip of each kind of grass.
GRASSES = {"track": ("#55501e", "#9a9c34", "#e6d264"), "dune": ("#2c5644", "#5aa07a", "#c2dc9a")}


def _block(rng, x, y, width, height):
    """Dressed granite with a lit top and a shaded foot."""
    return placed(
        x, y,
        tag("rect", width=width, height=height, rx=3, fill=rng.choice(GRANITE), class_="ink", stroke_width=2),
        path(f"M2 2H{width - 2}v3H5V{height - 3}H2Z", class_="light"),
        path(f"M{width - 1} 3V{height - 1}H2l3-4H{width - 5}V6Z", class_="shade"),
        *(tag("circle", cx=rng.uniform(8, width - 8), cy=rng.uniform(7, height - 7), r=rng.uniform(0.8, 1.8), class_="shade") for _ in range(4)),
    )


def _brickwork(rng):
    bricks = (tag("rect", x=column * 30 - row % 2 * 15, y=row * 14, width=28.4, height=12.4, rx=1.5, fill=colour)
              for row in range(8) for colours in [rng.choices(BRICKS, k=9)] for column, colour in enumerate(colours + colours[:1]))
    return tag("pattern", path("M0 0H270V112H0Z", "#5c342c"), *bricks, id="brickwork", width=270, height=112, patternUnits="userSpaceOnUse")


def _arch(x):
    curve = "M-76 400V160a76 76 0 0 1 152 0V400"
    return placed(
        x, 0,
        path(curve, "#3a2838"),
        path("M-40 400V172Q-40 110 30 100Q76 120 76 160V400Z", "#56384a"),
        path(curve, stroke=INK, stroke_width=24),
        path(curve, stroke=GRANITE[1], stroke_width=20, stroke_dasharray="24 2"),
        path("M-13 66H13L9 99H-9Z", GRANITE[2], class_="fine"),
    )


def _track(rng):
    ballast = (path(rounded(ring(rng, x, y + rng.uniform(-2, 2), 4.5, 3.4, 5, 0.25)), rng.choice(["#a0949a", "#867a86", "#bcb0a8"]))
               for y in (14, 20, 26) for x in steps(rng, 4, RAIL_END, 7, 13))
    sleeper = path("M0 9H26V24H0Z", "#96623a", class_="fine") + path("M4 20Q13 12 22 20", stroke="#6b4228", stroke_width=1.3) + path("M6 7H20L23 13H3Z", "#4c4f63", class_="fine")
    return "".join((
        path(f"M0 6H{RAIL_END}V32H0Z", "#54465a"),
        *ballast,
        path(f"M0 1.2H{RAIL_END}V10H0Z", "#7f869f", class_="ink", stroke_width=2.2),
        path(f"M2 4H{RAIL_END}", stroke="#e6ecf5", stroke_width=2.6),
        *(placed(x, 0, sleeper) for x in range(14, RAIL_END - 30, 56)),
    ))


def quay():
    rng = Random(3)
    wall = "M0 30H3984V400H0Z"
    mooring = tag("circle", cy=13, r=12, fill="none", stroke=INK, stroke_width=7) + tag(
        "circle", cy=13, r=12, fill="none", stroke="#7f869f", stroke_width=3) + tag("circle", r=5.5, fill="#4c4f63", class_="fine")
    return document(
        4000, 400,
        _brickwork(rng),
        path(wall, "url(#brickwork)"),
        *(_arch(x) for x in range(3690, 100, -ARCH_SPACING)),
        *(_block(rng, 3990 - width, y, width, 36) for i, y in enumerate(range(52, 400, 36)) for width in [84 if i % 2 else 54]),
        *(placed(x, 78, mooring) for x in range(3690 + ARCH_SPACING // 2, 100, -2 * ARCH_SPACING)),
        fade("damp", 90, 330, "#1d3a4400", "#1d3a44a0"), path("M0 30H3990V400H0Z", "url(#damp)"),
        path("M0 52H3990V61H0Z", class_="shade"),
        _track(rng),
        *(_block(rng, x, 30, 74, 22) for x in range(3998 - 74, -74, -74)),
        *(_block(rng, x, 1.2, 100, 29) for x in range(RAIL_END - 2, 3990, 100)),
        path("M1 0V400", class_="ink"),
    )


def _tuft(rng, x, height, outline):
    blades = ""
    for lean in (-1, 1, -0.45, 0.5, 0):
        tip_x, tip_y = lean * height * 0.55 + rng.uniform(-2, 3), -height * (1 - abs(lean) * 0.4) * rng.uniform(0.85, 1.1)
        blade = f"M{lean * 4 - 2.4:.1f} 0Q{lean * 4 - 2:.1f} {tip_y * 0.6:.1f} {tip_x:.1f} {tip_y:.1f}Q{lean * 5 + 2:.1f} {tip_y * 0.5:.1f} {lean * 4 + 2.4:.1f} 0"
        blades += path(blade, "url(#blades)", stroke=outline, stroke_width=1.1, stroke_linejoin="round")
    return placed(x, 60, blades)


COAL = path("M-17 0L-14-8L-7-9L-3-16L6-15L9-8L15-6L17 0Z", "#3a3648", class_="fine") + path("M-2-13l6 0l-5 5zM-12-6l4-1l-3 4zM7-6l5 2l-5 2z", "#8a90a8")
POPPY = path("M0 0Q-2-12 2-23", stroke="#55501e", stroke_width=1.8) + tag("circle", cx=2, cy=-25, r=5, fill="#f0503c", class_="fine") + tag("circle", cx=2, cy=-25, r=1.6, fill=INK)
OIL_CAN = path("M-8 0L-6-13H6L8 0ZM-3-13L-1-20L12-29L3-18V-13Z", "#f6bb2e", class_="fine") + path("M-6-11Q-16-10-8-3", class_="fine")
CHOCK = path("M-20 0V-9H20V0ZM-14-9V-17H14V-9Z", "#b07a44", class_="fine") + path("M-16-5H6M-9-13H10", stroke="#7d4f2c", stroke_width=1.2)
BOLLARD = (path("M-8 0V-19Q-14-20-13-25Q0-31 13-25Q14-20 8-19V0Z", "#5d6886", class_="fine")
           + path("M-10-14H10V-9H-10ZM-10-9H10V-4H-10Z", "#ecd6a4", class_="fine") + path("M-8-24Q-4-26 0-26", stroke="#dbe3ee", stroke_width=1.8))
CRAB = (path("M-7-4L-13 0M7-4L13 0M-4-3L-7 0M4-3L7 0M-7-7L-12-12M7-7L12-12M-3-10V-14M3-10V-14", class_="fine")
        + path("M-9-6Q0-17 9-6Q0 0-9-6ZM-12-11Q-19-14-15-20L-12-16L-9-20Q-6-14-12-11ZM12-11Q19-14 15-20L12-16L9-20Q6-14 12-11Z", "#f0603c", class_="fine")
        + "".join(tag("circle", cx=x, cy=-15, r=2.2, fill="#fff", stroke=INK) for x in (-3, 3)))

# What lies about in each kind of grass, by its place along the strip.
LITTER = {
    "track": {110: COAL, 330: POPPY, 560: COAL, 800: POPPY, 818: POPPY, 1010: OIL_CAN, 1160: COAL, 1276: POPPY},
    "dune": {40: BOLLARD, **dict.fromkeys(range(200, 900, 128), CHOCK), 1010: CRAB, 1300: BOLLARD},
}


def grass(kind, width, gap):
    """Tufts along the lower edge of a strip `width` by 60, at most `gap` apart."""
    width, gap = int(width), int(gap)
    rng = Random(f"{kind}{width}")
    outline, foot, tip = GRASSES[kind]
    return document(
        width, 60,
        fade("blades", -24, 0, tip, foot),
        *(_tuft(rng, x, rng.uniform(14, 27), outline) for x in steps(rng, 22, width - 22, 16, gap)),
        *(placed(x, 59, thing) for x, thing in LITTER[kind].items() if x < width - 20),
    )


def _foliage(rng, x, y, rx, ry, colour):
    outline = scalloped(ring(rng, x, y, rx, ry, 13, 0.08))
    leaves = "".join(f"M{lx:.1f} {ly:.1f}q5 7 11 1" for lx, ly in ring(rng, x, y, rx * 0.55, ry * 0.55, 6, 0.5))
    return clipped(
        f"leaves{round(x)}-{round(y)}", outline,
        path(outline, mix(colour, "#4a1f50", 0.32)),
        path(scalloped(ring(rng, x - rx * 0.14, y - ry * 0.2, rx * 0.92, ry * 0.86, 11, 0.08)), colour),
        path(scalloped(ring(rng, x - rx * 0.34, y - ry * 0.48, rx * 0.5, ry * 0.4, 8)), mix(colour, "#fff0a0", 0.4)),
        path(leaves, class_="line", stroke=mix(colour, INK, 0.4), stroke_width=2),
    ) + path(outline, class_="ink")


def _trunk(x, top, lean, colour):
    """It rises from (x, 600) to the height `top`, `lean` to one side, and forks on the way."""
    fork, height = x + lean * 0.4, 600 - top
    outline = (f"M{x - 28} 599Q{x - 10} 580 {fork - 12} {600 - height * 0.55}L{fork - 62} {top + 30}l12-6L{fork - 6} {600 - height * 0.66}"
               f"L{x + lean - 8} {top}h16Q{x + 8} 540 {x + 30} 599Z")
    return path(outline, colour, class_="ink", filter="url(#cel)")


def autumn_trees():
    """Plane trees in autumn, behind a railway signal."""
    rng = Random(6)
    trees = []
    for x, top, colour in ((330, 130, "#e8862e"), (140, 270, "#d2542f"), (510, 280, "#f0b434")):
        trees += [_trunk(x, top + 40, 8, "#96694a"), _foliage(rng, x, top - 36, 88, 72, colour),
                  _foliage(rng, x - 54, top + 48, 66, 56, colour), _foliage(rng, x + 58, top + 54, 70, 56, colour)]
    signal = placed(
        610, 599,
        path("M-7 0V-210L0-228L7-210V0Z", "#fbf5e6", class_="ink", filter="url(#cel-small)"), path("M-10 0V-44H10V0Z", "#4c4f63", class_="ink"),
        placed(0, -186, path("M-86-10H24V10H-86Z", "#d93a30", class_="ink"), path("M-70-9H-58V9H-70Z", "#fbf5e6"),
               tag("circle", cx=26, r=13, fill="#5fe0a0", class_="ink"), turn=24),
    )
    bushes = (_foliage(rng, x, 574, 58, 36, "#a5a238") for x in (76, 250, 420))
    return document(666, 600, *trees, *bushes, signal)


def shore_pines():
    """Flat-topped pines that lean away from the sea."""
    rng = Random(9)
    trees = []
    for x, top, colour in ((290, 90, "#2f8068"), (450, 270, "#3f9470"), (110, 300, "#4a9c6c")):
        trees += [_trunk(x, top, 60, "#a8603f"), _foliage(rng, x - 26, top + 44, 62, 26, colour),
                  _foliage(rng, x + 70, top + 6, 110, 36, colour), _foliage(rng, x + 44, top - 34, 76, 30, colour)]
    bushes = (_foliage(rng, x, 576, 60, 32, "#6faa7c") for x in (190, 380, 570))
    return document(666, 600, *trees, *bushes)
