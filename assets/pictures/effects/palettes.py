"""The colours of fire, smoke and rubble."""

from typing import NamedTuple


class Tones(NamedTuple):
    outline: str
    shade: str
    body: str
    light: str


class Palette(NamedTuple):
    fire: Tones  # from the cool rim to the hot core
    smoke: Tones


FIRE = Tones("#a3290f", "#f4621c", "#ffb62b", "#fff6c4")
GUNSMOKE = Tones("#5e4a4c", "#b3a4b4", "#e9e1d8", "#fffdf6")
GHOST_FIRE = Tones("#0d5a45", "#22c476", "#96f765", "#f2ffdc")
WITCH_FIRE = Tones("#43126f", "#b23df0", "#f08cff", "#fff0ff")
GHOST_SMOKE = Tones("#1b3438", "#4a8078", "#83bfa3", "#c4eecb")
WITCH_SMOKE = Tones("#26163d", "#624590", "#9a7bc8", "#d3bdf0")

PALETTES = {
    "powder": Palette(FIRE, GUNSMOKE),
    "ghost": Palette(GHOST_FIRE, GHOST_SMOKE),
    "witch": Palette(WITCH_FIRE, WITCH_SMOKE),
    "steam": Palette(
        Tones("#96380f", "#ff8f24", "#ffdc5e", "#ffffff"),
        Tones("#587183", "#b1cad8", "#ebf4f6", "#ffffff"),
    ),
    "cordite": Palette(
        Tones("#a8400c", "#ff9316", "#ffe045", "#ffffff"),
        Tones("#554b3c", "#a0967f", "#d5ccb4", "#f5efdc"),
    ),
    "diesel": Palette(
        Tones("#7d130f", "#f03a1d", "#ffa033", "#fff3cf"),
        Tones("#282224", "#544b4d", "#7f7473", "#ada19b"),
    ),
}

# The two stones that a wall's rubble is made of.
RUBBLE = {
    "red": (Tones("#33150f", "#8c241d", "#c9402f", "#f08463"), Tones("#1c1416", "#2e2a31", "#4b4650", "#837c88")),
    "grey": (Tones("#33261f", "#6f7178", "#a2a4a8", "#dadad6"), Tones("#2e1c12", "#5b3a22", "#8a5c36", "#bf8d5a")),
    "moss": (Tones("#15220f", "#35682a", "#5fa23c", "#a8dc6b"), Tones("#1f170f", "#3f4a1f", "#66782f", "#a0b055")),
    "bone": (Tones("#241d28", "#8b8791", "#c6c2c0", "#f5f1e4"), Tones("#241d28", "#5c5a68", "#8d8b98", "#c2c0c8")),
}  # fmt: skip
