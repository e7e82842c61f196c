#!/usr/bin/python3
"""A file system that the tests can hold, as a network home holds every call while its server is
away: not only writes, as a frozen disk does, but stat, fstat, open, read and close too.

    held_files.py SOURCE MOUNTPOINT FLAG

mirrors the folder SOURCE at MOUNTPOINT, to read and to write, until it is ended (SIGTERM or
SIGINT unmounts it). While the file FLAG exists, every call into the file system waits until FLAG
is removed; so remove FLAG before ending it, since a call that waits keeps it from ending. Once a call that waited is answered, it says so on standard error, as

    held getattr /kingfall/progress.json by thread 1234 for 7.02 s

where the thread is the caller's own id: a process's main thread has the process's id, so a test
can tell it from the others. Nothing is cached, neither the files' attributes nor their pages, so
that every call of the program under test reaches here. Debian's own Python runs it, for which
python3-fusepy is packaged.
"""

import errno
import os
import sys
import threading
import time

import fusepy
from fusepy import FUSE, FuseOSError, Operations, fuse_get_context

say = threading.Lock()


class Held(Operations):
    def __init__(self, source, flag):
        self.source = os.path.realpath(source)
        self.flag = flag

    def __call__(self, op, path, *args):
        started = time.monotonic()
        held = False
        while os.path.lexists(self.flag):
            held = True
            time.sleep(0.01)
        if held:
            thread = fuse_get_context()[2]
            with say:
                print(f"held {op} {path} by thread {thread} for {time.monotonic() - started:.2f} s",
                      file=sys.stderr, flush=True)
        return super().__call__(op, path, *args)

    def real(self, path):
        return os.path.join(self.source, path.lstrip("/"))

    # Looking.

    def getattr(self, path, fh=None):
        info = os.fstat(fh) if fh is not None else os.lstat(self.real(path))
        return {key: getattr(info, key) for key in (
            "st_mode", "st_nlink", "st_uid", "st_gid", "st_size", "st_atime", "st_mtime",
            "st_ctime")}

    def access(self, path, mode):
        if not os.access(self.real(path), mode):
            raise FuseOSError(errno.EACCES)

    def readdir(self, path, fh):
        return [".", ".."] + os.listdir(self.real(path))

    def readlink(self, path):
        return os.readlink(self.real(path))

    def statfs(self, path):
        info = os.statvfs(self.real(path))
        return {key: getattr(info, key) for key in (
            "f_bavail", "f_bfree", "f_blocks", "f_bsize", "f_favail", "f_ffree", "f_files",
            "f_flag", "f_frsize", "f_namemax")}

    # Files.

    def open(self, path, flags):
        return os.open(self.real(path), flags)

    def create(self, path, mode, fi=None):
        return os.open(self.real(path), os.O_WRONLY | os.O_CREAT | os.O_TRUNC, mode)

    def read(self, path, size, offset, fh):
        return os.pread(fh, size, offset)

    def write(self, path, data, offset, fh):
        return os.pwrite(fh, data, offset)

    def truncate(self, path, length, fh=None):
        if fh is not None:
            os.ftruncate(fh, length)
        else:
            os.truncate(self.real(path), length)

    def flush(self, path, fh):
        pass

    def fsync(self, path, datasync, fh):
        if datasync:
            os.fdatasync(fh)
        else:
            os.fsync(fh)

    def release(self, path, fh):
        os.close(fh)

    # Changing the tree.

    def mkdir(self, path, mode):
        os.mkdir(self.real(path), mode)

    def rmdir(self, path):
        os.rmdir(self.real(path))

    def unlink(self, path):
        os.unlink(self.real(path))

    def rename(self, old, new):
        os.rename(self.real(old), self.real(new))

    def link(self, target, source):
        os.link(self.real(source), self.real(target))

    def symlink(self, target, source):
        os.symlink(source, self.real(target))

    def chmod(self, path, mode):
        os.chmod(self.real(path), mode)

    def chown(self, path, uid, gid):
        os.chown(self.real(path), uid, gid)

    def utimens(self, path, times=None):
        os.utime(self.real(path), times)

    # fusepy's own lock, flock and ioctl answer "not supported", which is what a network home
    # without locks answers too; the game says so where it cannot lock its folder.


def main():
    if len(sys.argv) != 4:
        sys.exit("usage: held_files.py SOURCE MOUNTPOINT FLAG")
    source, mountpoint, flag = sys.argv[1:]
    FUSE(Held(source, os.path.abspath(flag)), mountpoint, foreground=True, nothreads=False,
         raw_fi=False, default_permissions=True, allow_other=os.geteuid() == 0,
         attr_timeout=0, entry_timeout=0, negative_timeout=0, direct_io=True)


if __name__ == "__main__":
    main()
