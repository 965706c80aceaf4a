"""What a screen reader reads of the bar, for the end-to-end tests: a
session bus of the test's own with the accessibility bus on it, and the
accessible tree of a process read through AT-SPI by atspi_tree.py."""

import json
import os
import signal
import subprocess
import sys

BUS_LAUNCHER = "/usr/libexec/at-spi-bus-launcher"
# Debian's pyatspi is the system Python's, whichever Python runs the tests.
SYSTEM_PYTHON = "/usr/bin/python3" if os.path.exists("/usr/bin/python3") else sys.executable
TREE_SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "atspi_tree.py")
# What the bar is started with so that it speaks to the bus of the test.
BAR_ENV = {"QT_ACCESSIBILITY": "1", "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1"}


def missing():
    """Why AT-SPI cannot be read here, or None."""
    if not os.path.exists(BUS_LAUNCHER):
        return "at-spi2-core is not installed"
    if subprocess.run([SYSTEM_PYTHON, "-c", "import pyatspi"], capture_output=True).returncode != 0:
        return "python3-pyatspi is not installed"
    return None


def private_bus(test):
    """Starts a session bus and its accessibility bus for the test (ended
    with it); the bus address."""
    out = subprocess.run(["dbus-daemon", "--session", "--fork", "--print-address=1", "--print-pid=1"],
                         capture_output=True, text=True, check=True, timeout=20).stdout.split()
    address, pid = out[0], int(out[1])
    test.addCleanup(os.kill, pid, signal.SIGTERM)
    launcher = test.session.spawn([BUS_LAUNCHER, "--launch-immediately"], name="at-spi-bus-launcher",
                                  env={"DBUS_SESSION_BUS_ADDRESS": address})
    test.addCleanup(launcher.stop)
    return address


def tree(test, pid, address):
    """The objects of the process's accessible tree, each a dict with role,
    name, showing, focused and parent ([role, name] or None); empty while
    the process is not on the bus yet."""
    r = subprocess.run([SYSTEM_PYTHON, TREE_SCRIPT, str(pid)], capture_output=True, text=True, timeout=60,
                       env=test.session.env({"DBUS_SESSION_BUS_ADDRESS": address}))
    test.assertIn(r.returncode, (0, 4), r.stderr)
    return [json.loads(line) for line in r.stdout.splitlines()]
