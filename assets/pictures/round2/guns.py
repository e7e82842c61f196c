"""The twin, triple and quadruple guns of both sides. Two units to each unit of the screen."""

from common.shapes import document, tag

WIDTH = 268
PIVOT = 0.45 * WIDTH
BARREL_MOUTH = 100
LINK_LENGTH = 20

# By the number of barrels: the picture's height, and each barrel's distance below the pivot.
STACKS = {2: (244.8, (59, -59)), 3: (312, (100, 0, -100)), 4: (486.4, (182, 61, -61, -182))}


def battery(parts, barrels, mouth, facing="1"):
    """Barrels from gun_`parts`.svg whose mouths lie `mouth` before the pivot. `facing` -1 points them left."""
    height, rows = STACKS[int(barrels)]
    links = (tag("use", href="#link", y=y) for y in range(rows[0], rows[-1], -LINK_LENGTH))
    tubes = (tag("use", href="#barrel", x=int(mouth) - BARREL_MOUTH, y=y) for y in rows)
    pivot = PIVOT if facing == "1" else WIDTH - PIVOT
    return document(
        WIDTH, height, f'<xi:include href="gun_{parts}.svg"/>',
        tag("g", *links, *tubes, transform=f"translate({pivot:.1f} {height / 2}) scale({facing} 1)"),
    )
