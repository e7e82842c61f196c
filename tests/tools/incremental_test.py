"""The asset build's jobs, in a pool of processes and where no pool can be made."""

import contextlib
import io
import sys
import tempfile
import unittest
from pathlib import Path
from unittest import mock

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "tools" / "assets"))
import incremental  # noqa: E402


def write_name(target):
    target.write_text(target.name)


def refuse(target):
    raise RuntimeError(f"no recipe for {target.name}")


JOBS = [
    incremental.Job("images/a.png", "a", write_name),
    incremental.Job("images/b.png", "b", refuse),
    incremental.Job("sounds/c.wav", "c", write_name),
]

NO_SHARED_MEMORY = OSError(30, "Read-only file system")


def why_no_pool_here():
    """What keeps this machine from making a pool of processes, as a chroot without /dev/shm does,
    or None. The build then makes its files one at a time, which is no fault of the build's."""
    try:
        incremental.ProcessPoolExecutor(1).shutdown()
    except OSError as error:
        return str(error)
    return None


class Build(unittest.TestCase):
    def build(self, output, jobs):
        said, complained = io.StringIO(), io.StringIO()
        with contextlib.redirect_stdout(said), contextlib.redirect_stderr(complained):
            built = incremental.build(jobs, output, "pictures", complete=True)
        return built, said.getvalue().splitlines(), complained.getvalue().splitlines()

    def test_the_same_files_with_a_pool_or_without(self):
        for pool in ["a pool", "no pool"]:
            with self.subTest(pool), tempfile.TemporaryDirectory() as folder:
                output = Path(folder)
                with contextlib.ExitStack() as stack:
                    if pool == "a pool" and (why := why_no_pool_here()):
                        self.skipTest(f"no pool of processes can be made here: {why}")
                    if pool == "no pool":
                        stack.enter_context(
                            mock.patch.object(
                                incremental, "ProcessPoolExecutor", side_effect=NO_SHARED_MEMORY
                            )
                        )
                    built, said, complained = self.build(output, JOBS)
                    self.assertFalse(built)
                    self.assertEqual(complained, ["images/b.png: no recipe for b.png"])
                    self.assertEqual((output / "images/a.png").read_text(), "a.png")
                    self.assertEqual((output / "sounds/c.wav").read_text(), "c.wav")
                    self.assertFalse((output / "images/b.png").exists())
                    made = ["Made 2 pictures."]
                    if pool == "no pool":
                        made.insert(
                            0,
                            "No process pool here ([Errno 30] Read-only file system), "
                            "so the pictures are made one at a time.",
                        )
                    self.assertEqual(said, made)

                    # What was made is not made again; what failed is tried again.
                    fixed = [JOBS[0], incremental.Job("images/b.png", "b", write_name), JOBS[2]]
                    built, said, _ = self.build(output, fixed)
                    self.assertTrue(built)
                    self.assertEqual(said, made[:-1] + ["Made 1 pictures."])
                    self.assertEqual((output / "images/b.png").read_text(), "b.png")


if __name__ == "__main__":
    unittest.main()
