"""The copses at the far ends of the field. Drawn with two units to each unit of the screen."""

from random import Random

from common.shapes import clipped, document, mix, path, placed, ring, scalloped, steps, tag

WIDTH, HEIGHT = 666, 600
TRUNK = ("M-46 4Q-22-10-21-60Q-20-130-34-170L-84-232L-64-244L-14-192L-8-270H16L20-186L66-236L84-220L32-156"
         "Q18-110 23-56Q26-10 52 4Z")
BARK = "M-8-20Q-4-60-9-96M8-70Q5-110 10-140M-12-130L-17-160M14-10L11-40"

# The masses of an oak's crown as (x, y, half width, half height), from the back to the front.
BOUGHS = [(0, -380, 104, 70), (-92, -318, 80, 58), (94, -314, 80, 58), (-104, -244, 66, 42), (104, -238, 66, 42),
          (0, -286, 88, 56)]


def _leaves(rng, name, x, y, rx, ry, colour):
    def mass(dx, dy, size):
        return scalloped(ring(rng, x + dx * rx, y + dy * ry, rx * size, ry * size, round(7 + 7 * size), 0.07))

    outline = mass(0, 0, 1)
    sprigs = "".join(f"M{sx:.1f} {sy:.1f}q3 8 9 3q5 7 10-2" for sx, sy in ring(rng, x - 8, y, rx * 0.55, ry * 0.45, 4, 0.4))
    shadow = mix(colour, "#173c4a", 0.4)
    return clipped(
        name, outline,
        path(outline, shadow), path(mass(-0.1, -0.24, 0.9), colour), path(mass(-0.28, -0.52, 0.52), mix(colour, "#f0fa8c", 0.38)),
        path(sprigs, class_="line", stroke=shadow, stroke_width=2.4),
    ) + path(outline, class_="ink")


def _oak(rng, x, scale, colour, fruit=None):
    crown = []
    for i, (bx, by, rx, ry) in enumerate(BOUGHS):
        crown.append(_leaves(rng, f"oak{x}-{i}", bx, by, rx, ry, colour))
        if fruit:
            apple = tag("circle", r=7.5, fill=fruit, class_="fine") + tag("circle", cx=-2, cy=-3, r=2, fill="#ffe9dc")
            crown += [placed(fx, fy, apple) for fx, fy in ring(rng, bx, by, rx * 0.6, ry * 0.5, 3, 0.4)]
    trunk = path(TRUNK, "#96613a", class_="ink", filter="url(#cel)") + path(BARK, class_="fine", opacity=0.6)
    return placed(x, HEIGHT, trunk, *crown, scale=scale)


def _fir(x, height, colour):
    tiers = []
    for i in range(6):
        half, foot, rise = height * (0.23 - i * 0.031), -height * (0.12 + i * 0.135), height * (0.26 - i * 0.012)
        hem = f"q{-half / 5:.1f} 14 {-half / 2:.1f} 0" * 4
        outline = (f"M{-half:.1f} {foot:.1f}Q{-half * 0.3:.1f} {foot - rise * 0.4:.1f} 0 {foot - rise:.1f}"
                   f"Q{half * 0.3:.1f} {foot - rise * 0.4:.1f} {half:.1f} {foot:.1f}{hem}Z")
        tiers.append(clipped(
            f"fir{x}-{i}", outline,
            path(outline, mix(colour, "#173c4a", 0.4)),
            path(outline, mix(colour, "#f0fa8c", i * 0.04), transform=f"translate({-half * 0.3:.1f} -7)"),
        ) + path(outline, class_="ink"))
    return placed(x, HEIGHT, path("M-20 4L-12-90H12L20 4Z", "#7d4f32", class_="ink", filter="url(#cel)"), *tiers)


def _bushes(rng, colour):
    return "".join(_leaves(rng, f"bush{x:.0f}", x, HEIGHT - 12, rng.uniform(40, 54), rng.uniform(28, 44), colour)
                   for x in steps(rng, 76, WIDTH - 70, 90, 170))


def orchard():
    rng = Random(4)
    return document(
        WIDTH, HEIGHT,
        _fir(130, 500, "#3f9a58"), _fir(530, 560, "#3f9a58"),
        _oak(rng, 320, 1.22, "#62b83e", fruit="#ec4636"), _oak(rng, 530, 0.62, "#86c742"),
        _bushes(rng, "#55ad42"),
    )


def dark_wood():
    rng = Random(6)
    return document(
        WIDTH, HEIGHT,
        _fir(250, 520, "#2b6b58"), _fir(400, 594, "#2f7a5a"), _fir(552, 460, "#3a8558"),
        _oak(rng, 168, 0.8, "#b8692f"), _fir(330, 320, "#478f56"),
        _bushes(rng, "#6d8c38"),
    )
