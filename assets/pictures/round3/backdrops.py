"""The harbour town in its haze: clouds, islands, mills, cranes and the lifting bridge. Nothing here is inked.

The sea itself belongs to the sky, so these pictures add only ripples and reflections to it.
"""

import math
from random import Random

from common.shapes import Skyline, clipped, document, fade, mix, path, placed, polygon, ring, scalloped, steps, tag

HAZE = "#fbd79c"
DUSK = "#6b4a72"
LAMP = "#ffe9a0"
WATERFRONT = 222

# The heaps of each cloud as (x, y, half width, half height), from the back to the front.
CLOUDS = {
    "bank": [(190, 116, 66, 42), (270, 144, 54, 26), (116, 146, 52, 24), (336, 164, 36, 10), (62, 166, 36, 9), (200, 160, 74, 18)],
    "wisp": [(250, 142, 52, 26), (170, 158, 52, 16), (322, 164, 42, 11), (100, 169, 38, 7), (236, 168, 52, 10)],
}


def _box(x, y, width, height, colour, **attributes):
    """A rectangle that stands on `y`."""
    return tag("rect", x=x, y=y - height, width=width, height=height, fill=colour, **attributes)


def _lee(colour):
    return mix(colour, DUSK, 0.24)


def _airship(x, y):
    hull = "M-50 0C-48-22 20-24 52 0C20 24-48 22-50 0Z"
    return placed(
        x, y,
        path("M32-8L50-19H57L53 0L57 19H50L32 8Z", "#a85662"),
        path("M-24 12L-16 27M-4 14V27M16 12L8 27", stroke="#7d5268", stroke_width=0.9),
        path("M-22 25H14L9 33H-16ZM16 23H18V35H16Z", "#7d5268"),
        path("M-14 28.5H8", stroke=LAMP, stroke_width=2, stroke_dasharray="2.5 3"),
        path(hull, "#fbdfb6"),
        path("M-50 0Q0 12 52 0C20 24-48 22-50 0Z", "#dba08e"),
        path("M-50 0Q-10-18 52 0M-50 0H52M-30-14Q-36 0-30 14M-6-17Q-10 0-6 17M20-14Q18 0 20 14", stroke="#b8757a", stroke_width=0.8),
    )


def cloud(shape):
    """Lit from below by the low sun."""
    rng = Random(shape)
    heaps = []
    for x, y, rx, ry in CLOUDS[shape]:
        billows = scalloped(ring(rng, x, y, rx, ry, 11, 0.1))
        heaps += [path(billows, "#ffe8bc"), path(billows, "url(#smoke)", transform="translate(-2 -5)")]
    return document(400, 192, fade("smoke", 70, 182, "#cf8f92", "#eeae94", "#fdd2a0"), *heaps,
                    _airship(92, 112) if shape == "wisp" else "")


def _plume(rng, x, y, size):
    """Smoke that swells and thins as the wind takes it to the left."""
    puffs = [path(scalloped(ring(rng, x - size * 0.2 * i**1.75, y - size * (0.5 + 1.05 * i**0.85), size * (0.5 + i * 0.24),
                                 size * (0.5 + i * 0.15), 7)), "#fff3da") for i in range(7)]
    name = f"plume{round(x)}-{round(y)}"
    thinning = tag("linearGradient", tag("stop", stop_color="#000"), tag("stop", offset=0.8, stop_color="#bbb"), id=f"{name}-fade", y2=0.6)
    mask = tag("mask", _box(x - size * 7, y + size, size * 9, size * 9.5, f"url(#{name}-fade)"), id=name)
    return thinning + mask + tag("g", *puffs, mask=f"url(#{name})")


def _chimney(rng, x, y, height, colour):
    half = 2 + height / 42
    top = y - height
    return "".join((
        _plume(rng, x, top, half * 1.5),
        path(polygon([(x - half * 1.4, y), (x - half * 0.8, top), (x + half * 0.8, top), (x + half * 1.4, y)]), colour),
        path(polygon([(x + half * 0.3, y), (x + half * 0.2, top), (x + half * 0.8, top), (x + half * 1.4, y)]), _lee(colour)),
        _box(x - half * 1.15, top + 4, half * 2.3, 3, _lee(colour)),
        _box(x - half * 0.9, top + 14, half * 1.8, 3, mix(colour, HAZE, 0.5)),
    ))


def _windows(rng, x, y, width, height, colour):
    columns = int((width - 4) // 7)
    left = x + (width - columns * 7 + 4) / 2
    return "".join(_box(left + column * 7, y - 5 - row * 9, 3, 4.5, LAMP if rng.random() < 0.4 else _lee(colour))
                   for column in range(columns) for row in range(int((height - 4) // 9)))


def _building(rng, x, y, width, height, colour):
    """A mill with a saw-tooth roof, a gabled warehouse or a terrace."""
    eaves, third = y - height, width / 3
    roof = rng.choice([
        f"M{x:.1f} {eaves + 0.5:.1f}" + f"v-9l{third:.1f} 9" * 3 + "Z",
        polygon([(x - 2, eaves + 0.5), (x + width / 2, eaves - width * 0.32), (x + width + 2, eaves + 0.5)]),
        f"M{x - 2:.1f} {eaves + 0.5:.1f}l6-9h4v-5h4v5h{width - 16:.1f}l6 9Z",
    ])
    return "".join((
        _box(x, y, width, height, colour),
        _box(x + width - 5, y, 5, height, mix(colour, DUSK, 0.13)),
        path(roof, _lee(colour)),
        _windows(rng, x, y, width - 4, height, colour),
    ))


def _street(rng, left, right, y, tallest, colour):
    return "".join(_building(rng, x, y, rng.uniform(28, 46), rng.uniform(0.45, 1) * tallest, mix(colour, HAZE, rng.uniform(0, 0.16)))
                   for x in steps(rng, left, right, 28, 46))


def _clock_tower(x, y, colour):
    return placed(
        x, y,
        path("M-10 0V-84H-13V-110H13V-84H10V0Z", colour), path("M5 0V-84H8V-110H13V-84H10V0Z", _lee(colour)),
        path("M-15-109Q-4-118-1-138V-146H1V-138Q4-118 15-109Z", mix(colour, "#4f9b94", 0.6)),
        tag("circle", cx=-1, cy=-97, r=8, fill="#fff3c8"),
        path("M-1-103V-97L3-95", stroke=_lee(colour), stroke_width=1.4),
        path("M-5-76V-40M1-76V-40", stroke=_lee(colour), stroke_width=2.5, stroke_dasharray="13 7"),
    )


def _gasholder(x, y, colour):
    frame = "".join(f"M{post} 0V-62" for post in range(-32, 33, 16)) + "M-32-60H32M-32-40H32M-32-20H32M-32-60l16 20l16-20l16 20l16-20"
    return placed(x, y, path("M-30 0V-44Q0-56 30-44V0Z", colour), path(frame, stroke=_lee(colour), stroke_width=1.5))


def _crane(x, y, colour):
    lattice = "M-9 0L-4-44H4L9 0L-7-14L6-26L-4-40M4-50L52-92L8-44M-6-56L-2-74L52-92M-2-74L6-56M52-92V-62M46-54L52-62L58-54"
    return placed(x, y, path(lattice, stroke=colour, stroke_width=1.7, stroke_linejoin="round"),
                  path("M-14-43V-57H8V-43ZM45-54H59V-44H45Z", colour), _box(0, -48, 5, 5, LAMP))


def _ripples(rng, left, right, top, bottom, count):
    lines = []
    for _ in range(count):
        depth = rng.random() ** 1.5
        lines.append(tag("ellipse", cx=rng.uniform(left, right), cy=top + depth * (bottom - top), rx=rng.uniform(5, 14) * (1 + depth),
                         ry=0.6 + depth * 0.7, fill=rng.choice(["#fff0c0", "#fff0c0", "#2f7288"]), opacity=0.36))
    return "".join(lines)


def _tug(rng, x, y):
    return _plume(rng, x + 2, y - 27, 3.4) + placed(
        x, y,
        path("M-28 1H30L22 5H-20Z", "#2f7288", opacity=0.3),
        path("M-1-27H5V-10H-1Z", "#b8605c"), path("M-1-27H5V-24H-1ZM-19-24H-18V-8H-19Z", "#6b5068"),
        path("M-14-19H-4V-13H14V-6H-14Z", "#f8e6c8"), path("M-12-17H-6V-14H-12Z", "#6b5068"),
        path("M-27-10Q0-5 26-8L22 1H-21Z", "#6b5068"),
        path("M-26 1.5H40", stroke="#fff6dc", stroke_width=1.4, stroke_dasharray="14 3 22 4"),
    )


def _sailing_ship(x, y, colour):
    sails = "M-9-12H9Q12-20 8-27H-8Q-5-20-9-12ZM-7-29H7Q9-35 6-40H-6Q-4-35-7-29ZM-5-42H5L4-49H-4Z"
    return placed(
        x, y,
        path("M-13 0V-56M12 0V-62M-28-7L-46-15L-13-50", stroke=colour, stroke_width=1.1),
        placed(-13, 0, path(sails, "#fdebc8")), placed(12, 0, path(sails, "#fdebc8"), scale=1.12),
        path("M-32-9Q0-5 22-8V-12H33L28 2H-24Z", colour),
    )


def _gull(x, y):
    return placed(x, y, path("M-6-1Q-3-4 0 0Q3-5 7-2Q3-3 0 2Q-3-2-6-1Z", "#9a6a78"))


def _train(rng, x, y, colour):
    coach = path("M0-3V-13H22V-3Z", colour) + path("M3-9H20", stroke=LAMP, stroke_width=3.5, stroke_dasharray="3 2")
    return _plume(rng, x + 21, y - 17, 3.6) + placed(
        x, y,
        path("M0-3V-15H8V-11H19V-17H23V-11H25L29-2Z", colour),
        *(placed(-24 * i, 0, coach) for i in (1, 2, 3)),
        path("M-68-2H24", stroke=colour, stroke_width=4.5, stroke_dasharray="0 8", stroke_linecap="round"),
    )


def _bridge(rng):
    """Half a lifting bridge. The mirrored backdrop across the water brings the other half."""
    stone, iron = "#a97478", "#5f7f88"
    arches = "".join(f"M{x} 350V186a17 17 0 0 1 34 0V350Z" for x in range(1342, 1520, 46))
    girder = "M0 0H84L0 15ZM12 0V13L24 0V11L36 0V8L48 0V6L60 0"
    return "".join((
        fade("piers", 150, 350, stone, "#8d6c7c", "#5f7c88"),
        _train(rng, 1470, 156, "#6b5068"),
        path("M1330 158H1530V350H1330Z" + arches, "url(#piers)", fill_rule="evenodd"),
        _box(1330, 162, 200, 6, mix(stone, HAZE, 0.35)),
        placed(1544, 152, path(girder, stroke=iron, stroke_width=2.4, stroke_linejoin="round"), turn=-42),
        path("M1552 92L1596 111", stroke=iron, stroke_width=1.2),
        path("M1514 350V230H1518V90H1514V80H1558V90H1554V230H1558V350Z", "url(#piers)"),
        path("M1544 350V80H1558V90H1554V230H1558V350Z", DUSK, opacity=0.2),
        path("M1512 81L1530 52H1535V38H1537V52H1542L1560 81Z", iron), path("M1537 38L1550 41L1537 45Z", "#c4574e"),
        path("M1525 112V102a3 3 0 0 1 6 0V112ZM1535 112V102a3 3 0 0 1 6 0V112ZM1529 142V129a4 4 0 0 1 8 0V142Z", LAMP),
        path("M1516 119H1556M1516 159H1556M1512 230H1560", stroke=mix(stone, HAZE, 0.35), stroke_width=3),
        path("M1326 350H1566", stroke="#d6ecd8", stroke_width=2, stroke_dasharray="20 26"),
    ))


def _headland():
    """The rock on which the bridge begins."""
    outline = "M1306 352L1310 318L1307 276L1316 246L1312 204L1319 170L1326 154H1346L1356 196L1372 224L1378 280L1398 318L1408 352Z"
    return fade("headland", 156, 352, "#b9857c", "#917080", "#5c7884") + clipped(
        "headland-edge", outline,
        path(outline, "url(#headland)"),
        path("M1338 156L1332 200L1344 232L1334 280L1352 310L1346 352H1410V156ZM1312 246L1322 262L1314 310L1304 322Z", DUSK, opacity=0.2),
        path("M1310 150H1360V172Q1340 164 1332 176Q1322 170 1310 186Z", "#b5a468"),
    ) + path("M1306 352H1414", stroke="#d6ecd8", stroke_width=2.5, stroke_dasharray="30 5 14 4", stroke_linecap="round")


def _hills(name, line, bottom, colour, foot):
    outline = line.down_to(bottom)
    return fade(name, min(y for _, y in line.points), bottom, colour, foot) + clipped(
        f"{name}-edge", outline,
        path(outline, mix(colour, "#fff0c0", 0.45)), path(outline, f"url(#{name})", transform="translate(5 3)"))


def _island(rng, left, right, top, colour):
    """Crags under a cap of turf, standing in the water at y 110."""
    xs = [left, *steps(rng, left + 10, right - 10, 9, 20), right]
    ridge = [(x, 110 - (110 - top) * math.sin(math.pi * (x - left) / (right - left)) * rng.uniform(0.72, 1)) for x in xs]
    outline = polygon(ridge)
    clefts = "".join(polygon([(x, y), (x - 3, y + 14), (x + 4, y + 26), (x, 110), (x + 16, 110), (x + 11, y + 12)]) for x, y in ridge[2::3])
    turf = path(outline, stroke=mix(colour, "#b5ac68", 0.7), stroke_width=11, stroke_linejoin="round")
    shore = _box(left, 110, right - left, 7, mix(colour, DUSK, 0.15))
    return "".join((
        tag("ellipse", cx=(left + right) / 2, cy=111, rx=(right - left) / 2, ry=6, fill="#2f7288", opacity=0.18),
        clipped(f"island{left}", outline, path(outline, colour), turf, path(clefts, DUSK, opacity=0.14), shore),
        path(f"M{left - 6} 110H{right + 6}", stroke="#fff0c0", stroke_width=1.3, stroke_dasharray="26 7 12 5", opacity=0.7),
    ))


def islands():
    """They are low, so that the copy which stands nearer never rises behind the town. The channel is left open."""
    rng = Random(4)
    return document(
        987, 193,
        _ripples(rng, 40, 950, 92, 190, 260),
        _island(rng, 130, 370, 34, "#cfa092"), _island(rng, 300, 400, 76, "#b98f8c"),
        _island(rng, 630, 840, 40, "#cfa092"), _island(rng, 600, 690, 82, "#b98f8c"),
        _sailing_ship(536, 108, "#9a7484"),
    )


def harbour():
    """The plateau's top is at y 258 and the horizon at 213."""
    rng = Random(7)
    far, middle, near = "#e5ac8c", "#cf9484", "#b27c7c"
    hills = Skyline((0, 216), (180, 150), (330, 168), (520, 118), (720, 156), (900, 126), (1100, 172), (1240, 160), (1400, 216))
    return document(
        1614, 466,
        _hills("hills", hills, 216, "#eab48c", HAZE),
        *(_chimney(rng, x, 200, rng.uniform(62, 98), far) for x in steps(rng, 200, 1300, 60, 120)),
        _street(rng, 150, 1290, 204, 46, far),
        fade("smog", 160, 206, f"{HAZE}00", f"{HAZE}cc"), clipped("on-land", hills.down_to(216), _box(0, 216, 1400, 56, "url(#smog)")),
        *(_chimney(rng, x, 212, height, middle) for x, height in
          ((300, 110), (470, 140), (498, 116), (690, 134), (850, 146), (880, 120), (1046, 104), (1246, 142), (1274, 112))),
        _gasholder(590, 206, middle), _gasholder(1130, 208, middle),
        _clock_tower(996, 212, middle), _clock_tower(390, 222, middle),
        path(f"M44 {WATERFRONT}L70 203H1340V{WATERFRONT}Z", middle),
        _street(rng, 110, 1290, 216, 42, middle),
        *(_street(rng, left, right, WATERFRONT, 28, near) for left, right in ((70, 330), (520, 720), (860, 970), (1240, 1310))),
        *(_crane(x, WATERFRONT, _lee(near)) for x in (420, 770, 1172)),
        path(f"M40 {WATERFRONT - 2}H1340v8H34Z", _lee(near)),
        path(f"M44 {WATERFRONT + 7}H1340", stroke=_lee(near), stroke_width=6, stroke_dasharray="2 9"),
        fade("reflection", 228, 256, f"{near}88", f"{near}00"), _box(40, 256, 1300, 28, "url(#reflection)"),
        _ripples(rng, 30, 1585, 230, 400, 760),
        _sailing_ship(1020, 238, "#86607a"), _sailing_ship(640, 238, "#86607a"), _sailing_ship(210, 238, "#86607a"),
        _tug(rng, 1226, 262), _tug(rng, 800, 244),
        _bridge(rng), _headland(),
        *(_gull(x + rng.uniform(-30, 30), rng.uniform(30, 80)) for x in (560, 570, 590, 940, 950, 1400, 1410, 1430)),
    )
