"""What a screen reader hears of the real bar through AT-SPI, on a private
session bus with its own accessibility bus: an assigned button by its
target's name, an empty one as "Пустая кнопка N", the group tabs as page
tabs named after their groups, and each control of the settings dialog by
its caption."""

import json
import os
import signal
import subprocess
import sys
import time

import harness

PLACED = {"Left": "6000", "Top": "4500"}
BUS_LAUNCHER = "/usr/libexec/at-spi-bus-launcher"
# Debian's pyatspi is the system Python's, whichever Python runs the tests.
SYSTEM_PYTHON = "/usr/bin/python3" if os.path.exists("/usr/bin/python3") else sys.executable
SETTINGS_CONTROLS = [
    ("scroll bar", "Размер кнопок"),
    ("scroll bar", "Количество кнопок"),
    ("scroll bar", "Видимость  формы"),
    ("check box", "Поместить в автозагрузку"),
    ("check box", "Назначить поверх окон"),
    ("check box", "Разрешить автоматическую замену, при перетаскивании на кнопку, пути и иконки  на новые, "
                  "даже если там уже место было занято."),
]


class Accessibility(harness.BarTestCase):
    def private_bus(self):
        """A session bus of the test's own and the accessibility bus on
        it; its address."""
        out = subprocess.run(["dbus-daemon", "--session", "--fork", "--print-address=1", "--print-pid=1"],
                             capture_output=True, text=True, check=True, timeout=20).stdout.split()
        address, pid = out[0], int(out[1])
        self.addCleanup(os.kill, pid, signal.SIGTERM)
        launcher = self.session.spawn([BUS_LAUNCHER, "--launch-immediately"], name="at-spi-bus-launcher",
                                      env={"DBUS_SESSION_BUS_ADDRESS": address})
        self.addCleanup(launcher.stop)
        return address

    def tree(self, pid, address):
        """The objects of the process's accessible tree: (role, name,
        showing) each."""
        script = os.path.join(os.path.dirname(os.path.abspath(__file__)), "atspi_tree.py")
        r = subprocess.run([SYSTEM_PYTHON, script, str(pid)], capture_output=True, text=True, timeout=60,
                           env=self.session.env({"DBUS_SESSION_BUS_ADDRESS": address}))
        self.assertIn(r.returncode, (0, 4), r.stderr)
        rows = []
        for line in r.stdout.splitlines():
            d = json.loads(line)
            rows.append((d["role"], d["name"], d["showing"]))
        return rows

    def wait_for(self, pid, address, wanted, message):
        """Polls the tree (one walk takes a good part of a second) until it
        holds every (role, name) of wanted, shown; the tree."""
        last = []

        def found():
            last[:] = self.tree(pid, address)
            shown = {(role, name) for role, name, showing in last if showing}
            return last if all(w in shown for w in wanted) else None
        try:
            return self.wait_until(found, timeout=40, message=message)
        except harness.WaitTimeout:
            print("\n".join(repr(row) for row in last), file=sys.stderr)
            raise

    def test_a_screen_reader_hears_the_names(self):
        missing = [p for p in (BUS_LAUNCHER,) if not os.path.exists(p)]
        probe = subprocess.run([SYSTEM_PYTHON, "-c", "import pyatspi"], capture_output=True)
        if missing or probe.returncode != 0:
            print("SKIPPED: e2e_accessibility: at-spi2-core or python3-pyatspi is not installed "
                  "(scripts/deps.sh test installs them)")
            return
        s = self.session
        address = self.private_bus()
        target = os.path.join(s.root, "Отчёт за год.txt")
        with open(target, "w") as f:
            f.write("x\n")
        folder = s.make_program_folder()
        lines = [target if k == 1 else " %d " % k for k in range(300)]
        for name in ("Log.DTQ", "Log2.DTQ"):
            with open(os.path.join(folder, name), "wb") as f:
                f.write("".join(line + "\r\n" for line in lines).encode("cp1251"))
        with open(os.path.join(folder, "Log3.DTQ"), "wb") as f:
            f.write("Работа\r\nДом\r\n".encode("cp1251"))
        self.settings.write(dict(PLACED, **{"\u2116TabStrip": "1"}))
        bar = s.start_bar(program_folder=folder,
                          env={"DBUS_SESSION_BUS_ADDRESS": address, "QT_ACCESSIBILITY": "1",
                               "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1"})
        bar.wait_rest()

        tree = self.wait_for(bar.pid, address,
                             [("push button", "Отчёт за год.txt"), ("push button", "Пустая кнопка 1"),
                              ("push button", "Пустая кнопка 10"), ("page tab", "Работа"), ("page tab", "Дом"),
                              ("page tab list", "")],
                             "the buttons' and tabs' names")
        # No nameless push button among the shown launch buttons.
        self.assertEqual([row for row in tree if row[0] == "push button" and not row[1] and row[2]], [])

        self.open_settings(bar)
        self.wait_for(bar.pid, address, SETTINGS_CONTROLS, "the settings dialog's controls by their captions")


if __name__ == "__main__":
    harness.main()
