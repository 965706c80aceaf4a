"""What a screen reader hears of the picture chooser, read through AT-SPI
on a private session bus: the pictures are a list, each item named after
its file, and the keyboard's frame on a picture is its focus."""

import os

import atspi
import harness

PLACED = {"Left": "6000", "Top": "4500"}
NAMES = ["1.bmp", "2.bmp", "Звезда и луна.bmp"]


class Accessibility(harness.BarTestCase):
    def setUp(self):
        why = atspi.missing()
        if why:
            print("SKIPPED: e2e_chooser_accessibility: %s (scripts/deps.sh test installs it)" % why)
            self.skipTest(why)
        super().setUp()
        self.bus = atspi.private_bus(self)
        self.settings.write(PLACED)
        self.folder = self.session.make_program_folder()
        os.makedirs(os.path.join(self.folder, "Skin"))
        for name in NAMES:
            harness.write_bmp(os.path.join(self.folder, "Skin", name), 40, 30, (0, 120, 200))

    def read(self, pid):
        """The process's accessible objects once its pictures are on the bus."""
        def found():
            objects = atspi.tree(self, pid, self.bus)
            return objects if any(o["role"] == "list item" for o in objects) else None
        return self.wait_until(found, timeout=30, message="the pictures on the bus")

    def test_chooser_pictures_are_named_after_their_files(self):
        s = self.session
        bar = s.start_bar(program_folder=self.folder,
                          env=dict(atspi.BAR_ENV, DBUS_SESSION_BUS_ADDRESS=self.bus))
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
            self.wait_until(lambda: [o["name"] for o in self.read(bar.pid)
                                     if o["role"] == "list item" and o["focused"]] == [focused],
                            message="%s to have the focus" % focused)

        # Esc closes the chooser.
        s.run(["xdotool", "key", "Escape"])
        self.wait_until(lambda: s.window_gone(chooser), message="the chooser to close")


if __name__ == "__main__":
    harness.main()
