"""Runs jobs side by side, skipping those whose recipe is the same as in the last build."""

import hashlib
import json
import os
import sys
from concurrent.futures import ProcessPoolExecutor
from dataclasses import dataclass
from pathlib import Path
from typing import Callable


@dataclass(frozen=True)
class Job:
    path: str  # below the output folder
    recipe: str  # everything that the file's content depends on
    make: Callable[[Path], None]  # runs in another process, so it has to be picklable

    def digest(self):
        return hashlib.sha256(self.recipe.encode()).hexdigest()


def _make(job, output):
    target = output / job.path
    target.parent.mkdir(parents=True, exist_ok=True)
    job.make(target)


def build(jobs, output, ledger_name, complete):
    """Makes what is out of date and returns whether all went well.

    When `jobs` is the complete list, files of earlier builds that are no longer on it are deleted.
    """
    output.mkdir(parents=True, exist_ok=True)
    ledger_file = output / f".{ledger_name}.json"
    ledger = json.loads(ledger_file.read_text()) if ledger_file.exists() else {}

    obsolete = ledger.keys() - {job.path for job in jobs} if complete else set()
    for path in obsolete:
        (output / path).unlink(missing_ok=True)
        del ledger[path]

    stale = [j for j in jobs if ledger.get(j.path) != j.digest() or not (output / j.path).exists()]
    if not stale and not obsolete:
        return True

    failures = 0
    for job, error in _make_all(stale, output, ledger_name):
        if error is not None:
            print(f"{job.path}: {error}", file=sys.stderr)
            ledger.pop(job.path, None)
            failures += 1
        else:
            ledger[job.path] = job.digest()
    ledger_file.write_text(json.dumps(ledger, indent=0, sort_keys=True))
    print(f"Made {len(stale) - failures} {ledger_name}.")
    return failures == 0


def _make_all(jobs, output, ledger_name):
    """Yields each job with the exception that making it raised, or None.

    The jobs run side by side in a pool of processes, or one after another where none can be made:
    the pool's queues need shared memory, which chroots and some containers do not give.
    """
    try:
        pool = ProcessPoolExecutor(os.cpu_count())
    except OSError as error:
        print(f"No process pool here ({error}), so the {ledger_name} are made one at a time.")
        for job in jobs:
            try:
                _make(job, output)
            except Exception as failure:  # as the pool would report it
                yield job, failure
            else:
                yield job, None
        return
    with pool:
        for job, result in [(job, pool.submit(_make, job, output)) for job in jobs]:
            yield job, result.exception()
