"""A tank: one of the two hulls on tracks that run in four phases. The origin is the picture's centre."""

import math

from common.shapes import INK, PAINT, path, placed, polygon, tag

PHASES = 4
SPOKES = 3  # Few enough that a quarter of the angle between two of them is a plain turn.
LINKS = 30

# Centres of the right-hand end wheels, and the radii at which the middle of the track rounds them.
SPROCKET, SPROCKET_REACH = (135, 52), 22
ROAD_WHEEL, ROAD_WHEEL_REACH = (84, 64), 30


def _around(centre, radius, start, end):
    angles = (math.radians(start + (end - start) * i / 12) for i in range(13))
    return [(centre[0] + radius * math.cos(a), centre[1] + radius * math.sin(a)) for a in angles]


def _track(progress):
    right = _around(SPROCKET, SPROCKET_REACH, -90, 68) + _around(ROAD_WHEEL, ROAD_WHEEL_REACH, 68, 90)
    loop = right + [(-x, y) for x, y in reversed(right)]
    pitch = sum(map(math.dist, loop, loop[1:] + loop[:1])) / LINKS

    def links(colour, width, share):
        """A dash on every link, `share` of its length and centred on it."""
        return path(polygon(loop), stroke=colour, stroke_width=width, stroke_dashoffset=pitch * (1 + share / 2 - progress),
                    stroke_dasharray=f"{pitch * share:.3f} {pitch * (1 - share):.3f}")

    return (path(polygon(loop), "#3d3240", stroke=INK, stroke_width=11)
            + links(INK, 16, 0.72) + links("#8b8594", 11.5, 0.56) + links("#c4c0c8", 4, 0.3))


def _wheel(x, y, radius, progress):
    spokes = (placed(0, 0, path("M-3.5 0L-5-19.5Q0-21 5-19.5L3.5 0Z", class_="marking fine"),
                     tag("circle", cy=13.5, r=3, fill="#2e2530"),
                     turn=(spoke + progress) * 360 / SPOKES + x) for spoke in range(SPOKES))
    return placed(
        x, y,
        tag("circle", r=25, fill="#6b6577", class_="ink"),
        tag("circle", r=20.5, class_="armour fine"),
        *spokes,
        path("M17-10A20 20 0 0 1-12 16A23 23 0 0 0 17-10Z", class_="shade"),
        path("M-18 7A19.5 19.5 0 0 1 8-17.5A24 24 0 0 0-18 7Z", class_="light"),
        tag("circle", r=7.5, class_="dark-armour fine"),
        tag("use", href="#rivet"),
        scale=radius / 25,
    )


def tank(hull, phase):
    """Each phase, from 1 to 4, has the wheels a quarter of their cycle further clockwise."""
    progress = (int(phase) - 1) / PHASES
    sprockets = (_wheel(side * SPROCKET[0], SPROCKET[1], 17.5, progress) for side in (-1, 1))
    road_wheels = (_wheel(ROAD_WHEEL[0] * place / 3, ROAD_WHEEL[1], 25, progress) for place in (-3, -1, 1, 3))
    return tag(
        "svg", PAINT, '<xi:include href="fittings.svg"/>',
        _track(progress), *sprockets, *road_wheels,
        f'<xi:include href="hull_{hull}.svg"/>',
        xmlns="http://www.w3.org/2000/svg", viewBox="-179.75 -108.75 359.5 217.5",
    )
