"""The blocks after a hit."""

from common.shapes import document, path, tag

CRACKS = ("M27 0H35L31 10L37 19L34 27L44 30L51 22L64 20V27L54 27L47 36L38 35L39 43L47 51L46 64H40L42 53L33 46L31 37"
          "L24 42L25 50L17 54L14 64H8L13 51L20 47L18 39L26 32L17 30L11 35L0 32V26L10 30L16 25L28 27L32 20L25 11Z"
          "M64 0V12L57 9L55 0ZM0 0H9L0 9Z")
HAIRLINES = "M17 26L15 18L9 15M46 29L45 19L50 13M45 51L52 46L53 40M25 49L29 55"
WITHERED = ".outer { fill: #6b6a2c } .middle { fill: #a08a36 } .inner { fill: #cfa846 } .berry { display: none }"


def _block(material):
    return f'<xi:include href="block_{material}.svg"/>'


def cracked(material, gap="#241512"):
    """A block dulled and split into shards, with the colour `gap` between them."""
    return document(
        64, 64, _block(material),
        path("M0 0H64V64H0Z", "#22142e", opacity=0.2),
        path(CRACKS, class_="line", stroke="#fff8e6", stroke_width=3, opacity=0.25),
        path(CRACKS, gap),
        path(HAIRLINES, class_="line", stroke=gap, stroke_width=1.5),
    )


def withered():
    """The clump of leaves, browned and torn."""
    return document(64, 64, _block("leaf"), tag("style", WITHERED), path(CRACKS, "#241512", clip_path="url(#within-block)"))
