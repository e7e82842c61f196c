"""The layers of src/, as the build keeps them.

Each header of a layer is read by the preprocessor with that layer's own flags, as the build has
them in compile_commands.json: so a header that includes one of a layer above fails here, even where
only files of higher layers include it and the build therefore never sees the climb. And a header
of each layer above, or beside, must not be found at all with those flags, which shows that the
include roots are in force.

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
        folder = next((f for f in RANK if source.is_relative_to(f)), str(source.parent))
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
    print(f"{len(checks)} includes checked")
    for fault in faults:
        print(fault, file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
