"""Lays frames out as a sprite sheet, and the timing curves that the effects share."""

import math


def sheet(width, height, columns, frames):
    """The frames row by row. Each is drawn about its own centre."""
    cells = "\n".join(
        f'<g transform="translate({(i % columns + 0.5) * width} {(i // columns + 0.5) * height})">{frame}</g>'
        for i, frame in enumerate(frames)
    )
    view = f"0 0 {columns * width} {math.ceil(len(frames) / columns) * height}"
    return (
        f'<svg xmlns="http://www.w3.org/2000/svg" viewBox="{view}" stroke-linejoin="round" '
        f'stroke-linecap="round">\n{cells}\n</svg>'
    )


def once(count, draw):
    """The frames of `draw(time)` as time goes from 0 to 1, where nothing is left."""
    return [draw(index / (count - 1)) for index in range(count - 1)] + [""]


def loop(count, draw):
    """The frames of `draw(time)`, where time 1 looks like time 0."""
    return [draw(index / count) for index in range(count)]


def ramp(time, start, end):
    """0 until `start`, rising evenly to 1 at `end`."""
    return min(1, max(0, (time - start) / (end - start)))


def thrown(time, drag=3):
    """The share of its way that something has gone which starts fast and is slowed by the air."""
    return 1 - (1 - min(1, time)) ** drag


def dwindling(time, start, end=1):
    """1 until `start`, then falling ever faster to 0 at `end`."""
    return 1 - ramp(time, start, end) ** 1.6


def polar(distance, degrees):
    """A point, as a complex number like all points here. 0 degrees is right and 90 is down."""
    return distance * complex(math.cos(math.radians(degrees)), math.sin(math.radians(degrees)))
