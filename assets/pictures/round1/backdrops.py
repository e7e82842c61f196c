"""The far highlands: clouds, mountains and the hills behind the castles. Nothing here is inked."""

from random import Random

from common.shapes import Skyline, clipped, document, fade, mix, path, placed, polygon, ring, rounded, scalloped, steps, tag

MIST = "#cfe9ec"

# The heaps of each cloud as (x, y, half width, half height), from the back to the front.
CLOUDS = {
    "tall": [(215, 108, 72, 54), (135, 140, 56, 32), (280, 146, 54, 28), (78, 168, 40, 13),
             (328, 170, 36, 11), (200, 164, 72, 24)],
    "long": [(150, 136, 60, 36), (250, 152, 54, 23), (88, 166, 46, 15), (308, 171, 42, 9), (190, 168, 58, 17)],
}


def cloud(shape):
    rng = Random(shape)
    heaps = []
    for x, y, rx, ry in CLOUDS[shape]:
        billows = scalloped(ring(rng, x, y, rx, ry, 10, 0.1))
        heaps += [path(billows, "url(#shadow)"), path(billows, "url(#lit)", transform="translate(-4 -7)")]
    return document(
        400, 192,
        fade("shadow", 60, 184, "#dfeefd", "#c8e1f9"),
        fade("lit", 158, 192, "#ffffff", "#f4f9ff", "#c6e0fa"),
        clipped("belly", "M0 0H400V166Q370 181 310 180Q270 188 215 185Q160 189 110 181Q40 183 0 166Z", *heaps),
    )


def _slope(rng, x, y, run, drop):
    """A craggy line down from a summit."""
    count = 8
    return [(x + run * (i / count) ** 1.15 + rng.uniform(-5, 5), y + drop * i / count + rng.uniform(-4, 4))
            for i in range(1, count + 1)]


def _peak(rng, x, y, reach, base):
    """A mountain in the gradients of `_rock_colours`, with snow on its top fifth."""
    name, drop = f"peak{x}", base - y
    left, right = _slope(rng, x, y, -reach, drop), _slope(rng, x, y, reach, drop)
    spine = [(x + (9 if i % 2 else -5) * rng.uniform(0.5, 1.5) + i * 3, y + drop * i / 8) for i in range(1, 10)]
    outline = polygon([*reversed(left), (x, y), *right])
    snow_line = [(sx, y + drop * 0.2 + (9 if i % 2 else -3) * rng.uniform(0.4, 1.4))
                 for i, sx in enumerate(steps(rng, x - reach, x + reach, 6, 12))]
    gullies = [polygon([(gx, gy), (gx + 7, gy + 10), (gx + 5, gy + 19), (gx + 16, gy + 33), (gx + 12, gy + 62),
                        (gx + 3, gy + 36), (gx - 3, gy + 22), (gx + 1, gy + 12)]) for gx, gy in left[1:6:2]]
    spurs = [polygon([(sx, sy), (sx - 4, sy + 14), (sx + 2, sy + 24), (sx - 8, sy + 52), (sx - 19, sy + 27), (sx - 12, sy + 19)])
             for sx, sy in right[2:6:2]]
    return clipped(
        name, outline,
        path(outline, "url(#rock)"),
        path(polygon([(x - reach, y - 9), *snow_line, (x + reach, y - 9)]), "#fbfdff"),
        path(polygon([(x, y - 9), (x, y), *spine, (x + reach + 9, base + 9), (x + reach, y)]) + "".join(gullies), "url(#lee)"),
        path("".join(spurs), "url(#rock)", opacity=0.55),
    )


def _rock_colours(top, base, haze):
    lit = fade("rock", top, base, mix("#9dbde0", MIST, haze), mix("#a6cbdf", MIST, haze), MIST)
    lee = mix("#4a70b8", MIST, haze)
    return lit + fade("lee", top, base, f"{lee}55", f"{lee}38", f"{lee}00")


def _pine(x, y, height, colour):
    tiers = "M0-20L4-13H2.4L6-6.5H4L7.5 0H1V3H-1V0H-7.5L-4-6.5H-6L-2.4-13H-4Z"
    lee = "M0-20L4-13H2.4L6-6.5H4L7.5 0H1Z"
    return placed(x, y, path(tiers, colour), path(lee, mix(colour, "#2c5f78", 0.25)), scale=height / 20)


def _broadleaf(x, y, height, colour):
    return placed(
        x, y,
        path("M-1-5H1V2H-1Z", mix(colour, "#6b4a35", 0.6)),
        path("M-5-3A5 5 0 0 1-7-12A7 7 0 0 1 6-13A5.3 5.3 0 0 1 5-3Z", colour),
        path("M-6-6A4 4 0 0 1-6-12A6 6 0 0 1 4-15Q4-7-6-6Z", mix(colour, "#eaf7a8", 0.3)),
        scale=height / 20,
    )


def _woods(rng, line, centres, height, colour):
    trees = []
    for centre in centres:
        for _ in range(rng.randint(9, 16)):
            x = rng.gauss(centre, height * 1.3)
            trees.append((line.y(x) + rng.uniform(1, height * 0.8), x))
    return "".join((_pine if rng.random() < 0.72 else _broadleaf)(x, y, height * rng.uniform(0.75, 1.2), colour)
                   for y, x in sorted(trees))


def _hill(rng, name, line, bottom, colours, depth):
    """A band of hills with a sunlit crest and meadows, fading from one colour to the other."""
    outline = line.down_to(bottom)
    top = min(y for _, y in line.points)
    meadows = [path(rounded(ring(rng, x, line.y(x) + rng.uniform(12, 60), rng.uniform(18, 46), rng.uniform(2, 5), 7)),
                    rng.choice(["#f4f8b0", "#f4f8b0", "#3f8f70"]), opacity=0.17)
               for x in steps(rng, 0, line.points[-1][0], 12, 40)]
    return fade(name, top, top + depth, *colours) + clipped(
        f"{name}-edge", outline,
        path(outline, mix(colours[0], "#fbfcc8", 0.42)),
        path(outline, f"url(#{name})", transform="translate(7 4)"),
        *meadows,
    )


def _cottage(x, y, scale=1):
    return placed(
        x, y,
        path("M-9-8H9V2H-9Z", "#f6efd9"), path("M3-8L6.5-14L10-8V2H3Z", "#cfcdc4"),
        path("M-5-18H-2.5V-12H-5Z", "#b3a59b"), path("M-11-7L-7-15H6.5L3-7Z", "#cf8068"),
        path("M-6.5-5H-4V-2.5H-6.5ZM-2-4.5H1V2H-2Z", "#857b80"),
        scale=scale,
    )


def _windmill(x, y):
    sails = (placed(0, -25, path("M-.5 0V-20H5V-6H.5V0Z", "#fffaf0", stroke="#a08c78", stroke_width=0.7), turn=turn)
             for turn in range(25, 360, 90))
    return placed(
        x, y,
        path("M-8 3L-5-23H5L8 3Z", "#f0e6cf"), path("M2 3V-23H5L8 3Z", "#cfc8bb"),
        path("M-6.5-22Q0-37 6.5-22Z", "#c47863"), path("M-3 3V-4Q-1-7 1-4V3Z", "#857b80"),
        *sails,
    )


def _sheep(x, y):
    return placed(x, y, path("M-2 0V3M1.5 0V3", stroke="#5d6b62", stroke_width=0.8),
                  tag("ellipse", rx=3.4, ry=2.3, fill="#fffdf2"), tag("circle", cx=3.3, cy=-0.6, r=1.3, fill="#5d6b62"))


def mountains():
    rng = Random(3)
    summits = [(300, 40, 170), (720, 34, 190), (565, 4, 220), (440, 74, 140), (180, 72, 160), (830, 78, 145)]
    foothills = Skyline((0, 192), (130, 132), (260, 146), (400, 122), (540, 142), (690, 124), (860, 138), (987, 192))
    shore = Skyline((40, 193), (210, 160), (380, 170), (520, 156), (700, 168), (800, 158), (950, 193))
    return document(
        987, 193,
        _rock_colours(10, 165, haze=0.3),
        *(_peak(rng, x, y, reach, 185) for x, y, reach in summits),
        _hill(rng, "foothills", foothills, 193, ("#a3d0c2", "#c2e3dc"), 60),
        _woods(rng, foothills, range(140, 880, 90), 7, "#86bcb4"),
        _hill(rng, "shore", shore, 193, ("#9dcfa8", "#abd7b8"), 40),
    )


def hills():
    """The plateau's top is at y 258. Both ends sink below the valley's rim."""
    rng = Random(11)
    summits = [(430, 84, 190), (800, 50, 210), (600, 40, 230), (1010, 78, 190), (1275, 88, 170), (1150, 38, 230)]
    far = Skyline((20, 466), (250, 188), (400, 204), (560, 166), (720, 196), (900, 158), (1090, 196), (1260, 166),
                  (1390, 214), (1600, 466))
    middle = Skyline((10, 466), (230, 236), (420, 200), (600, 228), (800, 196), (1010, 194), (1150, 232), (1290, 200),
                     (1420, 262), (1606, 466))
    near = Skyline((0, 466), (190, 290), (340, 232), (520, 246), (700, 226), (900, 246), (1060, 236), (1200, 250),
                   (1330, 262), (1480, 330), (1614, 466))
    valley = Skyline((1000, 330), (1260, 304), (1420, 342), (1614, 440))
    return document(
        1614, 466,
        _rock_colours(40, 215, haze=0),
        *(_peak(rng, x, y, reach, 235) for x, y, reach in summits),
        _hill(rng, "far", far, 466, ("#93c9b4", "#c4e5d4"), 90),
        _woods(rng, far, (290, 470, 640, 830, 960, 1060, 1190, 1340), 9, "#72b2a6"),
        _hill(rng, "middle", middle, 466, ("#93cf86", "#b9e0ad"), 90),
        _woods(rng, middle, (250, 350, 560, 690, 880, 1110, 1370, 1450), 14, "#5ba886"),
        _windmill(1272, 203), _cottage(1240, 214, 0.9), _cottage(1300, 212, 0.8),
        _cottage(430, 207), _cottage(458, 212, 0.8), _cottage(985, 202, 0.9),
        *(_sheep(x, middle.y(x) + rng.uniform(10, 24)) for x in (770, 786, 806, 995, 1010, 1030, 1222, 1262, 1284)),
        _hill(rng, "near", near, 466, ("#86c765", "#8fcb86"), 120),
        _woods(rng, near, (200, 290, 500, 620, 860, 1350, 1430, 1500), 21, "#479a6c"),
        _hill(rng, "valley", valley, 466, ("#78bb5e", "#6db070"), 110),
        _woods(rng, valley, (1210, 1310, 1420, 1500), 27, "#3c8d62"),
    )
