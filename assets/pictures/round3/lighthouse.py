"""The enemy's gun tower: an armoured lighthouse. Drawn with two units to each unit of the screen."""

from common.shapes import clipped, document, path, placed, polygon, tag

METALS = '<xi:include href="metals.svg"/>'
GALLERY = 92
STRIPE = 58


def _round(outline, paint):
    return path(outline, class_=paint) + path(outline, "url(#column)")


def _box(half, top, bottom):
    return f"M{-half:.1f} {top}H{half:.1f}V{bottom}H{-half:.1f}Z"


def _lantern(half):
    panes = "".join(f"M{half * at:.1f} 42V{GALLERY}" for at in (-0.5, 0.5))
    return "".join((
        path(_box(half, 42, GALLERY), "#ffd95e"),
        tag("circle", cy=60, r=13, fill="#fffbe0", stroke="#ffeea0", stroke_width=7),
        path(panes, class_="fine"),
        tag("circle", cy=9, r=6, fill="url(#gold)"),
        _round(f"M{-half - 8} 44Q{-half} 18 0 14Q{half} 18 {half + 8} 44Z", "navy"),
    ))


def _gallery(half):
    posts = round(half / 7)
    rails = f"M{-half + 3} 74H{half - 3}" + "".join(f"M{(half - 3) * (2 * i / posts - 1):.1f} 74V{GALLERY}" for i in range(posts + 1))
    return "".join((
        path(rails, stroke_width=2.4),
        _round(polygon([(-half + 4, GALLERY), (half - 4, GALLERY), (half - 16, GALLERY + 22), (16 - half, GALLERY + 22)]), "enamel"),
        _round(_box(half, GALLERY - 2, GALLERY + 8), "navy"),
    ))


def _shaft(top_half, foot_half, foot):
    outline = polygon([(-top_half, GALLERY), (top_half, GALLERY), (foot_half, foot), (-foot_half, foot)])
    stripes = []
    for i, y in enumerate(range(GALLERY, foot + STRIPE, STRIPE)):
        seam = f"M{-foot_half} {y}Q0 {y + 4} {foot_half} {y - 22}"
        stripes += [
            path(f"{seam}V{foot}H{-foot_half}Z", class_="fine " + ("enamel" if i % 2 else "red")),
            path(seam, stroke="#2a1740", stroke_width=3.4, stroke_dasharray="0 13", opacity=0.35, transform="translate(0 8)"),
        ]
    return clipped("shaft", outline, path(outline, class_="enamel"), *stripes) + path(outline, "url(#column)")


def tower(width, height):
    """The guns bring their own turrets, so one design serves for any number of them."""
    width, height = int(width), int(height)
    half, foot = width // 2 - 2, height - 34
    top_half = round(half * 0.68)
    parts = (
        _shaft(top_half, half - 7, foot),
        _lantern(round(half * 0.3) + 10),
        _gallery(top_half + 17),
        _round(_box(half - 3, foot - 6, foot + 6), "brass"),
        _round(_box(half, foot + 6, height - 2), "navy"),
    )
    return document(width, height, METALS, placed(width / 2, 0, tag("g", *parts, class_="ink")))
