"""What a screen reader hears of the picture chooser, read through AT-SPI
on a private session bus: the pictures are a list, each item named after
its file, and the keyboard's frame on a picture is its focus."""

import json
import os
import shutil
import subprocess
import sys

import harness

PLACED = {"Left": "6000", "Top": "4500"}
NAMES = ["1.bmp", "2.bmp", "Звезда и луна.bmp"]

# Run by Debian's own Python, which python3-pyatspi belongs to: lists the
# accessible objects of the process PID with their role, name and states.
READER = r"""
import json, sys, time
import pyatspi
pid = int(sys.argv[1])
deadline = time.monotonic() + float(sys.argv[2])
def walk(node, depth, out):
    if node is None or depth > 40:
        return
    try:
        states = node.getState().getStates()
        out.append({"role": node.getRoleName(), "name": node.name or "",
                    "focused": pyatspi.STATE_FOCUSED in states,
                    "parent": (node.parent.getRoleName(), node.parent.name or "") if node.parent else None})
        for i in range(node.childCount):
            walk(node.getChildAtIndex(i), depth + 1, out)
    except Exception:
        pass
while True:
    found = []
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        try:
            if app is not None and app.get_process_id() == pid:
                walk(app, 0, found)
        except Exception:
            pass
    if any(o["role"] == "list item" for o in found) or time.monotonic() > deadline:
        break
    time.sleep(0.3)
print(json.dumps(found))
"""


def debian_python():
    for candidate in ("/usr/bin/python3", shutil.which("python3")):
        if candidate and subprocess.run([candidate, "-c", "import pyatspi"], capture_output=True).returncode == 0:
            return candidate
    return None


class Accessibility(harness.BarTestCase):
    def setUp(self):
        self.python = debian_python()
        launcher = "/usr/libexec/at-spi-bus-launcher"
        if not self.python or not os.path.exists(launcher) or not shutil.which("dbus-daemon"):
            print("SKIPPED: e2e_chooser_accessibility: needs at-spi2-core, python3-pyatspi and dbus-daemon",
                  file=sys.stderr)
            self.skipTest("no AT-SPI")
        super().setUp()
        s = self.session
        bus = s.spawn(["dbus-daemon", "--session", "--nofork", "--print-address=1"], name="dbus-daemon")
        self.wait_until(lambda: bus.stdout().strip(), message="the session bus")
        self.bus = bus.stdout().strip().splitlines()[0]
        s.spawn([launcher, "--launch-immediately"], name="at-spi-bus-launcher",
                env={"DBUS_SESSION_BUS_ADDRESS": self.bus})
        self.settings.write(PLACED)
        self.folder = s.make_program_folder()
        os.makedirs(os.path.join(self.folder, "Skin"))
        for name in NAMES:
            harness.write_bmp(os.path.join(self.folder, "Skin", name), 40, 30, (0, 120, 200))

    def read(self, pid, timeout=20):
        r = subprocess.run([self.python, "-c", READER, str(pid), str(timeout)], capture_output=True,
                           env=self.session.env({"DBUS_SESSION_BUS_ADDRESS": self.bus}), timeout=timeout + 30)
        self.assertEqual(r.returncode, 0, r.stderr.decode("utf-8", "replace"))
        return json.loads(r.stdout)

    def test_chooser_pictures_are_named_after_their_files(self):
        s = self.session
        bar = s.start_bar(program_folder=self.folder,
                          env={"DBUS_SESSION_BUS_ADDRESS": self.bus, "QT_ACCESSIBILITY": "1",
                               "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1"})
        bar.wait_rest()
        # "Сменить обложку", the fourth item of the menu over the backdrop.
        before = set(s.search(pid=bar.pid))
        bar.click_twips(1000, 90, button=3)
        self.wait_until(lambda: set(s.search(pid=bar.pid)) - before, message="the context menu")
        s.run(["xdotool", "key", "Down", "Down", "Down", "Down", "Return"])
        chooser = s.wait_window(pid=bar.pid, name="^Выбор обложки$")

        items = [o for o in self.read(bar.pid) if o["role"] == "list item"]
        self.assertEqual([o["name"] for o in items], NAMES)
        for o in items:
            self.assertEqual(o["parent"], ["list", "Картинки"])

        # Three pictures leave the scroll bar nothing to move: the pictures
        # have the keys from the opening, and the arrows move the focus.
        s.activate_and_wait(chooser, message="the chooser to have the focus")
        for keys, focused in (([], NAMES[0]), (["Right", "Right"], NAMES[2]), (["Left"], NAMES[1])):
            if keys:
                s.run(["xdotool", "key"] + keys)
            self.wait_until(lambda: [o["name"] for o in self.read(bar.pid, 5)
                                     if o["role"] == "list item" and o["focused"]] == [focused],
                            message="%s to have the focus" % focused)

        # Esc closes the chooser.
        s.run(["xdotool", "key", "Escape"])
        self.wait_until(lambda: s.window_gone(chooser), message="the chooser to close")


if __name__ == "__main__":
    harness.main()
