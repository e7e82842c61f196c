"""The layers of src/, as the build keeps them.

Each header of a layer is read by the preprocessor with that layer's own flags, as the build has
them in compile_commands.json: so a header that includes one of a layer above fails here, even where
only files of higher layers include it and the build therefore never sees the climb. And a header
of each layer above, or beside, must not be found at all with those flags, which shows that the
include roots are in force.

The roots keep only the includes that are found through them. So every file of a layer is also
read for what else it reaches: an include written as a way out of its own folder (`../sdl/x.h`,
or a path from `/`), which the compiler finds beside the file rather than through a root; SDL,
however it is spelt, outside platform/sdl; and the headers of the program's own files, which are
in no layer. Before any of that, the same checks are shown to refuse a few planted includes of
each kind, so that a check which has stopped finding anything fails here too.

Usage: layers_test.py BUILD_FOLDER SOURCE_FOLDER
"""

import concurrent.futures
import json
import os
import pathlib
import re
import shlex
import subprocess
import sys
import tempfile

# From the bottom up; the folders of one row may not see each other either.
ORDER = [
    ["platform/process"],
    ["platform/records"],
    ["platform/core"],
    ["platform/sdl"],
    ["progress"],
    ["battle"],
    ["builder"],
    ["levels"],
    ["custom", "versus"],
    ["shell"],
]
RANK = {folder: rank for rank, row in enumerate(ORDER) for folder in row}
OBJECT = re.compile(r"src/CMakeFiles/([^/]+)\.dir/(.+)\.cpp\.o$")
# The target of the program's own files, which are in no layer and see them all.
PROGRAM = "kingfall"
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^">]*)[">]', re.MULTILINE)
CLOSING = {'"': '"', "<": ">"}
# A line of the preprocessor's -H, which names each file that it opens, at its depth of inclusion.
OPENED = re.compile(r"^(\.+) (.+)$", re.MULTILINE)
# Includes that the checks must refuse, each in a file of its own in a copy of src/: the folder, the
# file, what it says, and a piece of the fault that it must raise.
PLANTED = [
    ("platform/core", "planted.cpp", '#include "../sdl/box_layout.h"\n', "way out of"),
    ("platform/core", "planted.h", '#pragma once\n#include "../sdl/changes.h"\n', "way out of"),
    ("platform/core", "planted.h", '#include "/usr/include/stdio.h"\n', "way out of"),
    ("battle/weapons", "planted.cpp", '#include "../../progress/stars.h"\n', "way out of"),
    ("progress", "planted.cpp", "#include <SDL2/SDL.h>\n", "includes SDL"),
    ("battle", "planted.h", '#pragma once\n#include "SDL2/SDL_ttf.h"\n', "includes SDL"),
    ("shell", "planted.cpp", '#include "shell/ending.h"\n', "the program's own"),
    ("shell", "planted.cpp", '#include "shell/message_box_program.h"\n', "the program's own"),
]


def layer_flags(build):
    """Each layer's folder, and the flags with which its files are compiled, but for the file; and
    the program's own files, without their ending."""
    flags = {}
    program = set()
    for entry in json.loads((build / "compile_commands.json").read_text()):
        words = shlex.split(entry["command"])
        output = words[words.index("-o") + 1]
        found = OBJECT.search(output)
        if not found:
            continue
        source = pathlib.Path(found.group(2))
        if found.group(1) == PROGRAM:
            program.add(str(source))
            continue
        folder = folder_of(source)
        kept = []
        skip = False
        for word in words:
            if skip:
                skip = False
            elif word in ("-o", "-c", "-MT", "-MF"):
                skip = True
            elif word != "-MD":
                kept.append(word)
        flags.setdefault(folder, kept)
    return flags, program


def preprocess(flags, header, cwd):
    """Whether the header is read whole with these flags, and what the compiler said."""
    done = subprocess.run(
        flags + ["-E", "-x", "c++", "-", "-o", os.devnull],
        input=f'#include "{header}"\n',
        capture_output=True,
        text=True,
        cwd=cwd,
    )
    return done.returncode == 0, done.stderr


def folder_of(source):
    """The layer's folder that holds a file, given from src/."""
    return next((f for f in RANK if source.is_relative_to(f)), str(source.parent))


class Reach:
    """What the files of a layer may not reach but through the roots: SDL's folder, as a real path,
    and the program's headers, by their real paths; and src/, as a real path, whose files are the
    layers'."""

    def __init__(self, source, sdl, program_headers):
        self.source = pathlib.Path(os.path.realpath(source))
        self.sdl = sdl
        self.program_headers = program_headers


def ways_out(source, path):
    """The faults of the includes written in a file of src/ (`path`, under `source`) that the
    compiler finds beside it, out of its layer's folder, or by a path that no root needs."""
    folder = source / folder_of(path.relative_to(source))
    faults = []
    for quote, name in INCLUDE.findall(path.read_text(errors="replace")):
        beside = path.parent / name
        if quote == '"' and beside.exists():
            if pathlib.Path(os.path.realpath(beside)).is_relative_to(os.path.realpath(folder)):
                continue
        elif not (name.startswith("/") or ".." in pathlib.PurePath(name).parts):
            continue
        faults.append(
            f"src/{path.relative_to(source)} includes {quote}{name}{CLOSING[quote]}, a way out of"
            f" its own folder src/{folder.relative_to(source)}: include it from src/, as the layers"
            " allow"
        )
    return faults


def reached(flags, included, cwd):
    """Each file that the preprocessor opens for an include of `included`, with the file that
    includes it (None for `included` itself), as written; and what the compiler said."""
    done = subprocess.run(
        flags + ["-E", "-H", "-x", "c++", "-", "-o", os.devnull],
        input=f'#include "{included}"\n',
        capture_output=True,
        text=True,
        cwd=cwd,
    )
    opened = []
    chain = [None]
    for dots, path in OPENED.findall(done.stderr):
        del chain[len(dots) :]
        opened.append((path, chain[-1]))
        chain.append(path)
    return opened, done.stderr


def reaches(opened, reach):
    """The faults of the files of src/ among those opened that include SDL outside platform/sdl, or
    a header of the program's own files, however they spell it."""
    faults = set()
    for path, by in opened:
        if by is None:
            continue
        includer = pathlib.Path(os.path.realpath(by))
        # SDL's headers and the program's include what they like, and so does platform/sdl.
        if (
            not includer.is_relative_to(reach.source)
            or str(includer) in reach.program_headers
            or includer.is_relative_to(reach.source / "platform/sdl")
        ):
            continue
        name = f"src/{includer.relative_to(reach.source)}"
        real = pathlib.Path(os.path.realpath(path))
        if real.parent == reach.sdl:
            faults.add(f"{name} includes SDL ({path}), which only platform/sdl may")
        if str(real) in reach.program_headers:
            faults.add(
                f"{name} includes {reach.program_headers[str(real)]}, a header of the program's"
                " own files"
            )
    return faults


def faults_of(source, path, flags, reach, cwd):
    """The faults of a file of a layer under `source`, src/ or a copy of it."""
    faults = ways_out(source, path)
    folder = folder_of(path.relative_to(source))
    if folder in flags:
        opened, _ = reached(flags[folder], path.absolute(), cwd)
        faults += sorted(reaches(opened, Reach(source, reach.sdl, reach.program_headers)))
    return faults


def planted_faults(source, flags, reach, cwd):
    """The faults of the planted includes that the checks did not find."""
    missed = []
    with tempfile.TemporaryDirectory() as scratch:
        for number, (folder, name, text, fault) in enumerate(PLANTED):
            # A copy of src/ that shares every folder but the planted file's.
            copy = pathlib.Path(scratch) / str(number) / "src"
            real = source
            here = copy
            for part in pathlib.PurePath(folder).parts:
                here.mkdir(parents=True)
                for entry in real.iterdir():
                    if entry.name != part:
                        (here / entry.name).symlink_to(entry)
                real, here = real / part, here / part
            here.mkdir()
            planted = here / name
            planted.write_text(text)
            found = faults_of(copy, planted, flags, reach, cwd)
            if not any(fault in f for f in found):
                missed.append(
                    f"src/{folder}/{name} holding {text.strip()!r} was not refused"
                    f" ({fault!r}); the checks found: {found}"
                )
    return missed


def main():
    build, source = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2]) / "src"
    if not (build / "compile_commands.json").exists():
        print(f"Skipped: {build} has no compile_commands.json (CMAKE_EXPORT_COMPILE_COMMANDS)")
        return 77
    flags, program = layer_flags(build)
    faults = [f"src/{f} is a layer with no place in the order here" for f in flags if f not in RANK]
    faults += [f"src/{f} builds no library" for f in RANK if f not in flags]
    headers = {
        folder: sorted(
            str(h.relative_to(source))
            for h in (source / folder).rglob("*.h")
            if str(h.relative_to(source).with_suffix("")) not in program
        )
        for folder in RANK
    }
    checks = []  # the layer, the header, and whether it is to be found
    for folder in flags.keys() & RANK.keys():
        checks += [(folder, header, True) for header in headers[folder]]
        for other in RANK.keys() - {folder}:
            if RANK[other] >= RANK[folder] and headers[other]:
                checks.append((folder, headers[other][0], False))
    with tempfile.TemporaryDirectory() as cwd, concurrent.futures.ThreadPoolExecutor(4) as pool:
        results = pool.map(lambda check: preprocess(flags[check[0]], check[1], cwd), checks)
        for (folder, header, wanted), (found, said) in zip(checks, results):
            if wanted and not found:
                faults.append(f"src/{header}, with the flags of its layer, cannot be read:\n{said}")
            if not wanted and found:
                faults.append(f"src/{folder} can include {header}, of a layer above or beside it")
            if not wanted and not found and f"{header}: No such file" not in said:
                faults.append(f"including {header} in src/{folder} failed otherwise:\n{said}")

        headers = {os.path.realpath(source / f"{p}.h"): f"src/{p}.h" for p in program}
        reach = Reach(source, None, headers)
        if "platform/sdl" in flags:
            opened, said = reached(flags["platform/sdl"], "SDL.h", cwd)
            if not opened:
                faults.append(f"SDL.h cannot be found with the flags of platform/sdl:\n{said}")
            else:
                reach.sdl = pathlib.Path(os.path.realpath(opened[0][0])).parent
        faults += planted_faults(source, flags, reach, cwd)
        files = [
            path
            for folder in flags.keys() & RANK.keys()
            for path in sorted((source / folder).rglob("*"))
            if path.suffix in (".h", ".cpp")
            and str(path.relative_to(source).with_suffix("")) not in program
        ]
        found = pool.map(lambda path: faults_of(source, path, flags, reach, cwd), files)
        faults += sorted(set().union(*found))
    print(f"{len(checks)} includes checked, and {len(files)} files read for what they reach")
    for fault in faults:
        print(fault, file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
