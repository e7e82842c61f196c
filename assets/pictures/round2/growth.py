"""Crooked trees and reeds, as outlines that both the backdrops and the inked scenery fill."""

import math

from common.shapes import polygon

JOINTS = 10


def limb(x, y, heading, length, width, tip_width, bend, curl=0):
    """A tapering, S-bent limb and its joints as (x, y, heading). Headings are radians from upright."""
    left, right, joints = [], [], []
    for i in range(JOINTS + 1):
        t = i / JOINTS
        angle = heading + bend * math.sin(t * math.tau) + curl * t**3
        half = (width + (tip_width - width) * t) / 2
        left.append((x - half * math.cos(angle), y - half * math.sin(angle)))
        right.append((x + half * math.cos(angle), y + half * math.sin(angle)))
        joints.append((x, y, angle))
        x, y = x + math.sin(angle) * length / JOINTS, y - math.cos(angle) * length / JOINTS
    return polygon(left + right[::-1]), joints


def _boughs(rng, x, y, heading, length, width, forks, side):
    if forks == 0:
        return limb(x, y, heading, length * 1.2, width, 0, 0.3 * side, side * rng.uniform(1, 3.6))[0], []
    outline, joints = limb(x, y, heading, length, width, width * 0.62, rng.uniform(0.2, 0.45) * side)
    perches = [joints[7][:2]]
    for joint, turn, share in ((9, -0.3, 0.64), (rng.randint(6, 8), 0.95, 0.5)):
        jx, jy, _ = joints[joint]
        aim = (heading + side * turn * rng.uniform(0.8, 1.25)) * 0.9
        more, more_perches = _boughs(rng, jx, jy, aim, length * rng.uniform(0.62, 0.8), width * share, forks - 1, -side)
        outline += more
        perches += more_perches
    return outline, perches


def dead_tree(rng, height, forks=3):
    """A bare tree rooted at the origin, and the points on its boughs from which things may hang."""
    width = height * 0.11
    side = rng.choice((-1, 1))
    trunk, joints = limb(0, 0, 0, height * 0.5, width, width * 0.6, 0.24 * side)
    spread, neck = width * 1.4, width * 0.3
    outline = trunk + f"M{-spread:.1f} 1Q{-neck:.1f} 0 0 {-width * 2.6:.1f}Q{neck:.1f} 0 {spread:.1f} 1Z"
    perches = []
    for joint, heading, share in ((9, 0.25, 0.6), (8, -0.85, 0.5), (6, 1.1, 0.42)):
        x, y, _ = joints[joint]
        more, more_perches = _boughs(rng, x, y, heading * side, height * share * 0.44, width * share, forks - 1,
                                     side if heading < 0 else -side)
        outline += more
        perches += more_perches
    return outline, perches


def hanging_moss(rng, x, y, length):
    """Three ragged strands."""
    w = length * 0.13
    a, b, c = (length * rng.uniform(low, low + 0.2) for low in (0.45, 0.85, 0.55))
    return (f"M{x - 1.5 * w:.1f} {y:.1f}q{1.5 * w:.1f} {-w:.1f} {3 * w:.1f} 0"
            f"q{w / 3:.1f} {c / 2:.1f} {-w / 3:.1f} {c:.1f}l{-w / 2:.1f} {-c / 2:.1f}"
            f"L{x:.1f} {y + b:.1f}l{-w * 0.6:.1f} {-b * 0.68:.1f}L{x - 1.3 * w:.1f} {y + a:.1f}Z")


def sedge(rng, x, y, height, blades=5):
    """A fan of drooping blades."""
    outline = ""
    for i in range(blades):
        lean = (i - (blades - 1) / 2) / blades * 2
        tip_x = x + lean * height * 0.7 + rng.uniform(-0.12, 0.12) * height
        tip_y = y - height * (1 - abs(lean) * 0.45) * rng.uniform(0.8, 1.1)
        foot, half, waist = x + lean * height * 0.2, height * 0.075, y - height * 0.6
        outline += (f"M{foot - half:.1f} {y:.1f}Q{foot - half:.1f} {waist:.1f} {tip_x:.1f} {tip_y:.1f}"
                    f"Q{foot + half * 1.4:.1f} {waist:.1f} {foot + half:.1f} {y:.1f}Z")
    return outline
