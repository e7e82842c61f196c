"""The far desert: clouds, mesas and the dunes behind the fortresses. Nothing here is inked."""

from random import Random

from common.shapes import Skyline, clipped, document, fade, mix, path, placed, polygon, steps, tag

DUST = "#fbdfae"
LANDMARKS = '<xi:include href="landmarks.svg"/>'

# The wind-drawn banks of each cloud as (x, base, half width, height), from the back to the front.
CLOUDS = {
    "banks": [(240, 96, 96, 15), (170, 162, 136, 24), (275, 176, 112, 17), (86, 183, 70, 8)],
    "wisps": [(130, 70, 84, 11), (265, 126, 104, 13), (190, 168, 132, 16), (305, 184, 72, 7)],
}


def cloud(shape):
    rng = Random(shape)
    banks = []
    for x, base, reach, height in CLOUDS[shape]:
        swell = Skyline((x - reach, base), (x - reach // 5, base - height), (x + reach, base))
        start, end = x - reach * 0.66, x + reach * 0.5
        top = [(at, swell.y(at)) for at in (*steps(rng, start, end - 9, 9 + height * 0.4, 14 + height * 0.8), end)]
        billows = "".join(f"A{(bx - ax) * 0.7:.1f} {(bx - ax) * 0.55:.1f} 0 0 1 {bx:.1f} {by:.1f}"
                          for (ax, _), (bx, by) in zip(top, top[1:]))
        outline = (f"M{x - reach} {base}Q{start - 8:.1f} {base - 1} {start:.1f} {top[0][1]:.1f}{billows}"
                   f"Q{end + 12:.1f} {base - 3} {x + reach} {base - 1}Q{x} {base + 6} {x - reach} {base}Z")
        banks.append(clipped(f"bank{x}", outline, path(outline, "#cdeeea"),
                             path(outline, "#fffdf2", transform=f"translate(-4 {-2 - height / 8})")))
    return document(400, 192, *banks)


def _rock_paints(name, top, base, haze):
    """The gradients of sandstone that stands `haze` of the way into the dust."""
    def hazy(colour):
        return mix(colour, "#e6d3cc", haze)

    lee = mix("#7d4f8c", "#b9a8cc", haze)
    return (fade(name, top, base, hazy("#e28c62"), hazy("#eaa274"), hazy("#f2be8c"), DUST)
            + fade(f"{name}-lee", top, base, f"{lee}70", f"{lee}60", f"{lee}38", f"{lee}00"))


def _butte(rng, paint, x, top, half, foot, base):
    """A flat-topped tower of rock, sheer down to `foot`, on a heap of scree that spreads to `base`."""
    height, spread = foot - top, (base - foot) * 1.5

    def flank(side):
        ledge = top + height * rng.uniform(0.25, 0.55)
        terrace = foot + (base - foot) * 0.3
        profile = [(-5, top), (-1, top + 4), (0, ledge), (4, ledge + 3), (6, foot), (6 + spread * 0.22, terrace - 4),
                   (9 + spread * 0.3, terrace - 3), (11 + spread * 0.3, terrace + 3), (spread, base)]
        return [(x + side * (half + out), y) for out, y in profile]

    notch = x + rng.uniform(-0.4, 0.3) * half
    crest = [(notch - 3, top - 1), (notch, top + 3), (notch + half * 0.2, top + 3), (notch + half * 0.2 + 2, top)]
    outline = polygon([*reversed(flank(-1)), *(crest if half > 20 else []), *flank(1)])
    edge = x + half * 0.4
    lee = polygon([(edge, top - 2), (edge - 3, top + height * 0.4), (edge + 2, top + height * 0.5), (edge, foot),
                   (edge + spread * 0.14, foot + (base - foot) * 0.4), (edge + spread * 0.1, base),
                   (x + half + spread, base), (x + half + spread, top - 2)])
    clefts = "".join(polygon([(at, top + rng.uniform(6, height * 0.4)), (at + rng.uniform(2, 5), foot - 3), (at + 1, foot + 12),
                              (at - 2, foot - 4)]) for at in steps(rng, x - half + 7, edge - 6, 9, 22))
    strata = (path(f"M{x - half - spread} {y:.1f}H{x + half + spread}", stroke="#fff0cc", stroke_width=rng.uniform(1.5, 5),
                   opacity=0.22) for y in steps(rng, top + 12, base - 30, 9, 20))
    return clipped(
        f"{paint}{x}", outline,
        path(outline, f"url(#{paint})"), *strata,
        path(f"M{x - half - 9} {top + 1}H{x + half + 9}", stroke="#ffe6b4", stroke_width=8, opacity=0.5),
        path(lee + clefts, f"url(#{paint}-lee)"),
    )


def _arch(paint, x, y):
    """A natural bridge, whose opening stands on (x, y)."""
    outline = ("M-110 40L-62 0L-54-40L-50-66L-38-82L-8-90L24-87L46-76L54-54L57-22L66 0L116 40H30L32-8L29-38L19-57L0-64"
               "L-18-58L-28-38L-30-6L-26 40Z")
    lee = "M-30-6L-28-38L-18-58L0-64L19-57L6-71L-20-68L-36-46L-40-4L-34 40H-26ZM40-80L46-76L54-54L57-22L66 0L116 40H62L46 0L44-46Z"
    strata = path("M-70-72H70M-70-47H70M-70-26H70M-90-2H90", stroke="#fff0cc", stroke_width=3.5, opacity=0.22)
    return _rock_paints(paint, -110, 40, 0.2) + placed(
        x, y, clipped(f"{paint}-edge", outline, path(outline, f"url(#{paint})"), strata, path(lee, f"url(#{paint}-lee)")))


def _dunes(rng, name, line, colours, depth):
    """A band of dunes, each with a curved slip face in shadow, fading from one colour to the other."""
    outline = line.down_to(466)
    top = min(y for _, y in line.points)
    lee = mix(colours[0], "#b0608a", 0.3)
    faces = []
    for (_, before), (x, y), (next_x, next_y) in zip(line.points, line.points[1:], line.points[2:]):
        if y < min(before, next_y):
            run, drop = min(next_x - x, 150), min(next_y - y, 40) + 22
            faces.append(path(f"M{x} {y - 2}c26 {drop * 0.3:.1f} -34 {drop * 0.55:.1f} 8 {drop}"
                              f"q{run * 0.7:.1f} 2 {run + 24} -24V{y - 2}Z", lee, opacity=0.5))
    ripples = (path(f"M{x:.1f} {line.y(x) + rng.uniform(14, 80):.1f}q8-3 16 0t16 0", class_="line", stroke_width=1.1,
                    stroke=rng.choice([lee, "#fff3cf"]), opacity=0.45) for x in steps(rng, 0, 1614, 9, 30))
    return fade(name, top, top + depth, *colours) + clipped(
        f"{name}-edge", outline,
        path(outline, mix(colours[0], "#fff8d8", 0.55)), path(outline, f"url(#{name})", transform="translate(5 3)"),
        *faces, *ripples,
    )


def _standing(line, landmark, places, scale=1, sunk=3):
    return "".join(placed(x, line.y(x) + sunk, tag("use", href=f"#{landmark}"), scale=scale) for x in places)


def desert():
    """At rest the screen shows x 734 to 1304 of it, and a tank that drives out sees as far as 1580."""
    rng = Random(4)
    far = Skyline((0, 466), (150, 232), (260, 204), (400, 216), (540, 198), (690, 214), (830, 200), (930, 212), (1030, 196),
                  (1150, 212), (1262, 197), (1340, 214), (1390, 210), (1530, 310), (1614, 466))
    middle = Skyline((0, 466), (130, 276), (230, 240), (350, 256), (480, 230), (640, 252), (790, 228), (900, 244), (985, 228),
                     (1130, 250), (1250, 232), (1340, 256), (1400, 250), (1500, 300), (1614, 466))
    near = Skyline((0, 466), (120, 310), (300, 330), (520, 296), (760, 320), (1000, 290), (1160, 312), (1290, 288), (1380, 318),
                   (1430, 313), (1614, 420))
    distant = [(300, 138, 46), (560, 126, 30), (800, 140, 60), (1075, 146, 52), (1275, 150, 26), (1330, 168, 14)]
    close = [(420, 86, 40, 150), (690, 104, 22, 160), (880, 92, 34, 152), (1215, 84, 8, 146), (1160, 62, 36, 140)]
    return document(
        1614, 466, LANDMARKS,
        _rock_paints("distant", 120, 230, 0.68),
        *(_butte(rng, "distant", x, top, half, top + 26, 232) for x, top, half in distant),
        _rock_paints("close", 60, 232, 0.2),
        *(_butte(rng, "close", x, top, half, foot, 236) for x, top, half, foot in close),
        _arch("arch", 1340, 200),
        _standing(far, "balloon", [1016]), _standing(far, "balloon", [610, 1072], 0.66),
        _dunes(rng, "far", far, ("#f8d69c", "#fbe3b4"), 70),
        _standing(far, "camel", [1238, 1256, 1274, 520, 538], 0.9, 1),
        _dunes(rng, "middle", middle, ("#f5c884", "#f9dca4"), 90),
        _standing(middle, "watchtower", [1006, 470]), _standing(middle, "tent", [962, 500, 535], 1, 9),
        _standing(middle, "tent", [990], 1.1, 18),
        _standing(middle, "oasis", [1362, 260], 1, 24), _standing(middle, "wreck", [700], 1, 8),
        _standing(middle, "tank-trap", [1228, 1246, 1266, 1284], 0.9, 12),
        _dunes(rng, "near", near, ("#f0b970", "#f3cb8e"), 130),
        _standing(near, "far-cactus", [180, 1275, 1500], 1.3, 8), _standing(near, "far-cactus", [1296, 1516], 0.9, 14),
        _standing(near, "tank-trap", [1335, 1362, 1392], 1.4, 34), _standing(near, "wreck", [1440], 1.2, 10),
    )


def mesas():
    """Opaque down to the lower edge in the middle, where nothing else fills the valley."""
    rng = Random(6)
    tables = [(190, 62, 44), (395, 30, 26), (640, 44, 64), (820, 84, 22), (500, 8, 42), (562, 34, 9), (300, 80, 20)]
    plain = Skyline((0, 193), (150, 140), (290, 128), (400, 138), (500, 124), (620, 136), (720, 126), (850, 142), (987, 193))
    return document(
        987, 193,
        _rock_paints("mesa", 0, 160, 0.55),
        *(_butte(rng, "mesa", x, top, half, top * 0.6 + 62, 170) for x, top, half in tables),
        _dunes(rng, "plain", plain, ("#f9dba8", "#f5d094"), 60),
    )
