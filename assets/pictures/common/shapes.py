"""Small pieces from which the generators put their drawings together."""

import math

INK = "#33201a"
PAINT = '<xi:include href="../common/paint.svg"/>'


def document(width, height, *parts):
    """A whole drawing, with the shared ink and filters at hand."""
    body = "\n".join(parts)
    return f'<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 {width} {height}">{PAINT}{body}</svg>'


def tag(name, *children, **attributes):
    """An element. `stroke_width=2` gives stroke-width="2", and `class_` gives class."""
    text = ""
    for key, value in attributes.items():
        shown = f"{value:.2f}" if isinstance(value, float) else value
        text += f' {key.rstrip("_").replace("_", "-")}="{shown}"'
    return f"<{name}{text}>{''.join(children)}</{name}>"


def path(d, fill="none", **attributes):
    return tag("path", d=d, fill=fill, **attributes)


def placed(x, y, *children, scale=1, turn=0):
    return tag("g", *children, transform=f"translate({x:.1f} {y:.1f}) rotate({turn:.1f}) scale({scale:.2f})")


def fade(name, top, bottom, *colours):
    """A gradient through evenly spaced colours, from the height `top` down to `bottom`."""
    stops = (tag("stop", offset=i / (len(colours) - 1), stop_color=c) for i, c in enumerate(colours))
    return tag("linearGradient", *stops, id=name, gradientUnits="userSpaceOnUse", x1=0, x2=0, y1=top, y2=bottom)


def clipped(name, outline, *children):
    """The children, cut to the path `outline`."""
    return tag("clipPath", path(outline), id=name) + tag("g", *children, clip_path=f"url(#{name})")


def mix(first, second, amount):
    """The #rrggbb colour that lies `amount` of the way from the first to the second."""
    pairs = zip(bytes.fromhex(first[1:]), bytes.fromhex(second[1:]))
    return "#" + bytes(round(a + (b - a) * amount) for a, b in pairs).hex()


def _pair(x, y):
    return f"{x:.1f} {y:.1f}"


def polygon(points):
    return "M" + "L".join(_pair(*point) for point in points) + "Z"


def rounded(points):
    """A closed path that rounds off every corner of a polygon."""
    middles = [((a[0] + b[0]) / 2, (a[1] + b[1]) / 2) for a, b in zip(points, points[1:] + points[:1])]
    return f"M{_pair(*middles[-1])}" + "".join(f"Q{_pair(*p)} {_pair(*m)}" for p, m in zip(points, middles)) + "Z"


def scalloped(points, bulge=0.62):
    """A closed path of outward arcs between clockwise points: foliage, smoke, wool."""
    d = f"M{_pair(*points[-1])}"
    for before, point in zip(points[-1:] + points, points):
        radius = math.dist(before, point) * bulge
        d += f"A{_pair(radius, radius)} 0 0 1 {_pair(*point)}"
    return d + "Z"


def ring(rng, x, y, rx, ry, count, jitter=0.15):
    """Points that run clockwise and unevenly round an ellipse."""
    points = []
    for i in range(count):
        angle = (i + rng.uniform(-0.25, 0.25)) * math.tau / count
        reach = 1 + rng.uniform(-jitter, jitter)
        points.append((x + math.cos(angle) * rx * reach, y + math.sin(angle) * ry * reach))
    return points


def steps(rng, start, end, shortest, longest):
    """Unevenly spaced positions from `start` up to `end`."""
    while start < end:
        yield start
        start += rng.uniform(shortest, longest)


class Skyline:
    """A rolling line through crests and hollows, given from left to right."""

    def __init__(self, *points):
        self.points = points

    def y(self, x):
        for (x0, y0), (x1, y1) in zip(self.points, self.points[1:]):
            if x <= x1:
                return y0 + (y1 - y0) * (1 - math.cos(math.pi * max(0, x - x0) / (x1 - x0))) / 2
        return self.points[-1][1]

    def down_to(self, bottom):
        """The path of the land between the line and the height `bottom`."""
        left, right = self.points[0][0], self.points[-1][0]
        line = [(x, self.y(x)) for x in range(left, right, 4)]
        return polygon([(left, bottom), *line, self.points[-1], (right, bottom)])
