"""Puts the game's own drawings into a scene, which calls for one with <use href="#cast-NAME"/>.

The drawings of different rounds reuse each other's ids and classes, and one drawing may appear in
two liveries, so a plain xi:include will not do: each member of the cast gets names of its own.
"""

import re
from pathlib import Path

from build_pictures import ROOT_TAG, drawing, with_includes, with_values

FOLDER = Path(__file__).parent

# name: drawing and options as in the manifest, and the point of the drawing that becomes its origin.
CAST = {
    "logo": ("ui/logo.svg style=round1", 400, 80),
    "blast": ("scenes/fire.py:blast", 0, 0),
    "gunfire": ("scenes/fire.py:gunfire", 0, 0),
    "comet": ("scenes/fire.py:comet", 0, 0),
    "blue-castle": ("scenes/castle.svg stone=#aab0c8 cloth=#3b86ec flag=#4f9cff roof=#2f66c8", 0, 0),
    "red-castle": ("scenes/castle.svg stone=#b8594c cloth=#3d3450 flag=#ee4238 roof=#4a3f5c", 0, 0),
    # Kings stand on their origin.
    "hero1": ("round1/king_blue.svg", 46, 143),
    "foe1": ("round1/king_red.svg", 46, 143),
    "hero2": ("round2/king_bone.svg", 46, 145),
    "foe2": ("round2/king_forest.svg", 46, 143),
    "hero3": ("round3/king_engineer.svg", 38, 145),
    "foe3": ("round3/king_admiral.svg", 40, 143),
    "hero4": ("round4/general.svg", 40, 145),
    "foe4": ("round4/marshal.svg", 46, 143),
    # Barrels and levers turn about their origin.
    "barrel": ("round1/barrel.svg", 0, 0),
    "carriage": ("round1/carriage.svg", 30, -60),
    "red-barrel": ("round1/barrel.svg style=red_army", 0, 0),
    "red-carriage": ("round1/carriage.svg style=red_army", 30, -60),
    "bone-barrels": ("round2/guns.py:battery parts=bone barrels=2 mouth=134", 120.6, 122.4),
    "bone-mount": ("round2/mount_bone.svg", 0, 0),
    "steam-gun": ("round3/steam_gun.svg", 0, 0),
    "gantry": ("round3/gantry.svg", 0, 506),
    "tank": ("round4/tank.py:tank hull=green phase=1", 0, 0),
    "tank-barrel": ("round4/barrel.svg", 0, 0),
    "lever1": ("round1/sword.svg", 0, 170),
    "red-lever": ("round1/sword.svg style=red_army", 0, 170),
    "lever2": ("round2/lever.svg", 0, 0),
    "lever3": ("round3/lever.svg", 0, 0),
    "lever-housing": ("round3/lever_housing.svg", 168, 40),
    "pad": ("ui/pad_base.svg style=round4", 0, 0),
    "pad-arrow": ("ui/pad_arrow.svg style=round4", 0, 0),
    "fire-button": ("ui/fire_button.svg style=round4", 0, 0),
    # Balls and bricks are centred on their origin.
    "ball1": ("round1/ball.svg", 0, 0),
    "ball2": ("round2/ball_skull.svg", 0, 0),
    "ball3": ("round3/ball.svg metal=#25584f band=#f6bb2e", 0, 0),
    "ball4": ("round4/shell.svg", 0, 0),
    "brick1": ("round1/brick.svg stone=#c9553f", 32, 32),
    "brick2": ("round2/block_timber.svg", 32, 32),
    "brick3": ("round3/plate.svg metal=#f6f0e2 face=porthole", 32, 32),
    "brick4": ("round4/block_brick.svg", 32, 32),
    "grey-brick": ("round1/brick.svg stone=#b4b7ba", 32, 32),
    "brown-brick": ("round1/brick.svg stone=#94704f", 32, 32),
    "slot": ("round1/empty_slot.svg", 24, 24),
    # A landscape's origin is on the ground, amid what a battle's first view shows.
    "land1": ("round1/backdrops.py:hills", 1130, 258),
    "land2": ("round2/backdrops.py:marsh", 1130, 258),
    "land3": ("round3/backdrops.py:harbour", 1130, 258),
    "land4": ("round4/backdrops.py:desert", 1130, 258),
    "cloud": ("round1/backdrops.py:cloud shape=tall", 200, 150),
    "turf": ("round1/terrain.py:plateau", 1000, 0),
}


def _renamed(svg, prefix):
    """The drawing with `prefix` before every id and class, and its root's rules moved to #`prefix`."""

    def rule(match):
        selector = re.sub(r"([.#])(?=[\w-])", rf"\1{prefix}-", match[1])
        return re.sub(r"(?<![\w-])svg\b", f"#{prefix}", selector) + match[2]

    def stylesheet(match):
        return re.sub(r"([^{}]*)(\{[^}]*\})", rule, match[0])

    def classes(match):
        return 'class="' + " ".join(f"{prefix}-{name}" for name in match[1].split()) + '"'

    svg = re.sub(r"<style>.*?</style>", stylesheet, svg, flags=re.DOTALL)
    svg = re.sub(r'class="([^"]*)"', classes, svg)
    return re.sub(r'(\sid="|href="#|url\(#)', rf"\1{prefix}-", svg)


def _member(name):
    line, x, y = CAST[name]
    source, *options = line.split()
    svg = drawing(source, dict(option.split("=") for option in options))
    body = _renamed(svg[ROOT_TAG.search(svg).end() : svg.rindex("</svg>")], f"cast-{name}")
    return f'<g id="cast-{name}" transform="translate({-x} {-y})">{body}</g>'


def staged(sheet, **values):
    """The drawing `sheet`.svg of this folder, with everyone whom it calls for."""
    svg = with_values(with_includes((FOLDER / f"{sheet}.svg").read_text(), FOLDER), values)
    members = "".join(map(_member, sorted(set(re.findall(r'href="#cast-([\w-]+)"', svg)))))
    return f"{svg[: svg.rindex('</svg>')]}<defs>{members}</defs></svg>"
