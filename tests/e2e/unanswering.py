"""A mount that does not answer, as an NFS or CIFS share whose server has
gone away (tavik-hangfs, FUSE), seen only by this process and what it
starts; where FUSE cannot be used, a FIFO that blocks only what opens it.
The end-to-end tests and the whole-process benchmark start the bar on it."""

import ctypes
import os
import subprocess
import time

CLONE_NEWNS = 0x00020000
MS_REC, MS_PRIVATE = 0x4000, 1 << 18


def private_mounts():
    """Moves this process (and all it starts from now on) into a mount
    namespace of its own, so that a mount that does not answer is seen by
    the programs measured and by nothing else on the machine (a desktop's
    trash or file indexer looks at every new mount and would hang on it).
    None when done, else why not."""
    if os.geteuid() != 0:
        return "not root"
    libc = ctypes.CDLL(None, use_errno=True)
    if libc.unshare(CLONE_NEWNS) != 0:
        return "unshare: " + os.strerror(ctypes.get_errno())
    if libc.mount(b"none", b"/", None, MS_REC | MS_PRIVATE, None) != 0:
        return "mount --make-rprivate /: " + os.strerror(ctypes.get_errno())
    return None


class Unanswering:
    """A mount that answers for its root and never for anything below it
    (tavik-hangfs), or, where FUSE cannot be used, a FIFO as a stand-in:
    it blocks only what opens it, not what asks about it."""

    def __init__(self, root, build, fuse_problem=None):
        self.mountpoint = os.path.join(root, "unanswering")
        os.makedirs(self.mountpoint, exist_ok=True)
        self.proc = None
        self.problem = fuse_problem
        tool = os.path.join(build, "tavik-hangfs")
        if not self.problem and not os.path.exists(tool):
            self.problem = "no tavik-hangfs in the build (libfuse3-dev missing)"
        if not self.problem and not os.path.exists("/dev/fuse"):
            self.problem = "no /dev/fuse"
        self.tool = tool
        self.fifo = os.path.join(root, "stand-in.fifo")

    @property
    def fuse(self):
        return self.problem is None

    def describe(self):
        if self.fuse:
            return "a FUSE mount that never answers"
        return "FUSE not usable (%s): a FIFO stand-in, which blocks only what opens it" % self.problem

    def target(self):
        """The path of a file on it."""
        if not self.fuse:
            return self.fifo
        return os.path.join(self.mountpoint, "сервер", "отчёт.txt")

    def start(self):
        if not self.fuse:
            if not os.path.exists(self.fifo):
                os.mkfifo(self.fifo)
            return
        err = os.path.join(os.path.dirname(self.mountpoint), "hangfs.err")
        with open(err, "wb") as e:
            self.proc = subprocess.Popen([self.tool, self.mountpoint], stdout=subprocess.DEVNULL, stderr=e,
                                         stdin=subprocess.DEVNULL)
        deadline = time.monotonic() + 5
        while not self.mounted():
            if self.proc.poll() is not None or time.monotonic() > deadline:
                self.stop()
                with open(err, "rb") as e:
                    self.problem = "tavik-hangfs did not mount: " + e.read().decode("utf-8", "replace").strip()
                return self.start()
            time.sleep(0.01)

    def mounted(self):
        with open("/proc/self/mounts") as f:
            return any(line.split()[1] == self.mountpoint for line in f)

    def stop(self):
        """Ends the file system: what still waits on it fails, and it is
        unmounted."""
        if not self.proc:
            return
        self.proc.terminate()
        try:
            self.proc.wait(5)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait(5)
        if self.mounted():
            subprocess.run(["umount", "-l", self.mountpoint], check=False, capture_output=True)
        self.proc = None
