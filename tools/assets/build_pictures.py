"""Renders the pictures that the manifest lists. assets/README.md describes the manifest."""

import argparse
import functools
import importlib
import re
import shlex
import subprocess
import sys
from pathlib import Path
from xml.sax.saxutils import escape

import incremental

ASSETS = Path(__file__).resolve().parents[2] / "assets"
MANIFEST = ASSETS / "manifest.txt"
PICTURES = ASSETS / "pictures"
LARGEST_TEXTURE = 4096
# Every file that the manifest asks for, which the game checks for before it opens its window.
LIST = "pictures.txt"

ROOT_TAG = re.compile(r"<svg\b[^>]*>")
INCLUDE = re.compile(r'<xi:include\s+href="([^"]+)"\s*/>')
PLACEHOLDER = re.compile(r"\{\{(\w+)(?:\|([^}]*))?\}\}")


def with_includes(svg, folder):
    """Replaces each xi:include by the content of the drawing that it names."""

    def content(match):
        file = folder / match[1]
        included = with_includes(file.read_text(), file.parent)
        return included[ROOT_TAG.search(included).end() : included.rindex("</svg>")]

    return INCLUDE.sub(content, svg)


def with_values(svg, values):
    def value(match):
        name, default = match.groups()
        if name not in values and default is None:
            raise ValueError(f"no value for {match[0]}")
        return escape(values.get(name, default))

    return PLACEHOLDER.sub(value, svg)


def framed(svg, view, styles):
    """Makes the drawing, or the `view` of it, fill the picture, and adds the stylesheets."""
    root = ROOT_TAG.search(svg)
    view_box = view.replace(",", " ") if view else re.search(r'viewBox="([^"]+)"', root[0])[1]
    tag = re.sub(r'\s(width|height|viewBox|preserveAspectRatio)="[^"]*"', "", root[0])
    tag = f'{tag[:-1]} viewBox="{view_box}" preserveAspectRatio="none">'
    css = "".join((ASSETS / "styles" / f"{name}.css").read_text() for name in styles)
    body = svg[root.end() : svg.rindex("</svg>")]
    return f"{tag}{body}<style><![CDATA[{css}]]></style></svg>"


def drawing(source, options):
    """The finished SVG of a manifest line."""
    values = dict(options)
    view = values.pop("view", None)
    styles = values.pop("style", "").split(",")
    file, _, function = source.partition(":")
    if function:
        module = importlib.import_module(file.removesuffix(".py").replace("/", "."))
        svg = getattr(module, function)(**values)
    else:
        svg = (PICTURES / file).read_text()
    svg = with_values(with_includes(svg, (PICTURES / file).parent), values)
    return framed(svg, view, filter(None, styles))


def render(svg, width, height, target):
    command = ["rsvg-convert", "--width", str(width), "--height", str(height), "--output", target]
    result = subprocess.run(command, input=svg, text=True, capture_output=True, check=False)
    if result.returncode != 0:
        raise RuntimeError(result.stderr.strip())


def variants(path, scales):
    for scale in map(int, scales.split(",")):
        yield scale, path if scale == 1 else path.replace(".png", f"@{scale}x.png")


def jobs_of(path, size, scales, source, *options):
    svg = drawing(source, dict(option.split("=", 1) for option in options))
    for scale, variant in variants(path, scales):
        width, height = (round(float(side) * scale) for side in size.split("x"))
        if max(width, height) > LARGEST_TEXTURE:
            raise ValueError(f"{width}x{height} is too large for a texture")
        make = functools.partial(render, svg, width, height)
        yield incremental.Job(variant, f"{width}x{height}{svg}", make)


def write_list(names, output):
    """Names every picture of the whole manifest, whether or not this build makes it."""
    text = "".join(f"{name}\n" for name in names)
    target = output / LIST
    if not target.exists() or target.read_text() != text:
        output.mkdir(parents=True, exist_ok=True)
        target.write_text(text)


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("output", type=Path)
    parser.add_argument("--only", metavar="REGEX", help="just the manifest lines that match")
    arguments = parser.parse_args()

    sys.path.insert(0, str(PICTURES))
    jobs = []
    names = []
    all_read = True
    for number, line in enumerate(MANIFEST.read_text().splitlines(), 1):
        if not line.strip() or line.startswith("#"):
            continue
        try:
            path, _, scales, *_ = fields = shlex.split(line)
            names += [variant for _, variant in variants(path, scales)]
            if re.search(arguments.only or "", line):
                jobs += jobs_of(*fields)
        except Exception as error:
            print(f"{MANIFEST.name}:{number}: {error!r}", file=sys.stderr)
            all_read = False
    write_list(names, arguments.output)
    built = incremental.build(jobs, arguments.output, "pictures", all_read and not arguments.only)
    return 0 if built and all_read else 1


if __name__ == "__main__":
    sys.exit(main())
