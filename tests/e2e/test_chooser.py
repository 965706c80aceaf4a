"""The picture chooser of the real bar: "Сменить иконку" on an assigned
button, a thumbnail picked and "Применить" pressed; the button's face
changes at once and after a restart. "Сменить обложку" with a chosen skin
changes the backdrop and the empty buttons."""

import os

import harness

# Where the tests put the bar: clear of the drag source at the top left.
PLACED = {"Left": "6000", "Top": "4500"}

ICON_COLOUR = (200, 0, 0)
SKIN_COLOUR = (0, 160, 0)

# The chooser: cell k at 10 + 32 * (k % 10), 10 + 32 * (k // 10), 37 pixels.
CELL_PITCH, CELL_MARGIN, CELL_SIZE = 32, 10, 37
# The confirmation's "Применить", in twips of its client area.
APPLY_BUTTON = (300, 1320, 1545, 465)



def centre(pixels):
    return pixels[len(pixels) // 2][len(pixels[0]) // 2]


class Chooser(harness.BarTestCase):
    def setUp(self):
        super().setUp()
        self.settings.write(PLACED)
        self.folder = self.session.make_program_folder()
        self.files = os.path.join(self.session.root, "files")
        os.makedirs(self.files)

    def make_pictures(self, mode, names, size, colour):
        folder = os.path.join(self.folder, mode)
        os.makedirs(folder, exist_ok=True)
        for name in names:
            harness.write_bmp(os.path.join(folder, name), size[0], size[1], colour)
        return folder

    def start(self):
        bar = self.start_bar(program_folder=self.folder)
        bar.wait_rest()
        return bar

    def drop(self, bar, button, path):
        source, win = self.session.start_dragsource(path)
        bar.drop_on_button(button, win)
        self.wait_until(lambda: bar.slot(button, "Log2.DTQ") == path, message="the drop on button %d" % button)
        self.wait_until(lambda: "drag-result" in source.stdout(), message="the drag to finish")
        source.stop()
        self.session.pointer_to(*harness.FAR_POINT)

    def menu(self, bar, item, button=None):
        """Right click on a button (or on the backdrop above the tabs), then
        the menu's item number `item` (1 = first)."""
        s = self.session
        before = set(s.search(pid=bar.pid))
        if button is None:
            bar.click_twips(1000, 90, button=3)
        else:
            bar.click_button(button, button=3)
        self.wait_until(lambda: set(s.search(pid=bar.pid)) - before, message="the context menu")
        s.run(["xdotool", "key"] + ["Down"] * item + ["Return"])

    def pick(self, bar, caption, cell):
        """Clicks a cell of the chooser, then "Применить" in the question."""
        s = self.session
        chooser = s.wait_window(pid=bar.pid, name="^%s$" % caption)
        x, y, _, _ = s.geometry(chooser)
        s.click(x + CELL_MARGIN + CELL_PITCH * (cell % 10) + CELL_SIZE // 2,
                y + CELL_MARGIN + CELL_PITCH * (cell // 10) + CELL_SIZE // 2)
        self.wait_until(lambda: s.window_gone(chooser), message="the chooser to hide")
        question = s.wait_window(pid=bar.pid, name="^(Выбор иконки\\.|Выбранная обложка)$")
        qx, qy, _, _ = s.geometry(question)
        left, top, width, height = APPLY_BUTTON
        s.click(qx + harness.twips_to_px(left + width / 2), qy + harness.twips_to_px(top + height / 2))
        self.wait_until(lambda: s.window_gone(question), message="the question to close")
        s.pointer_to(*harness.FAR_POINT)
        return question

    def button_colour(self, bar, index, name):
        rows = bar.screenshot_rows(os.path.join(self.session.root, name))
        return centre(bar.button_pixels(index, rows))

    def test_chosen_icon_becomes_the_face_and_survives_a_restart(self):
        icons = self.make_pictures("Icon", ["%d.ico" % k for k in range(12)], (34, 34), ICON_COLOUR)
        target = os.path.join(self.files, "Отчёт.txt")
        with open(target, "w") as f:
            f.write("x")
        bar = self.start()
        self.drop(bar, 2, target)
        targets_before = bar.data_file("Log.DTQ")
        self.assertNotEqual(self.button_colour(bar, 2, "before.ppm"), ICON_COLOUR)

        self.menu(bar, 1, button=2)  # "Сменить иконку"
        self.pick(bar, "Доступно  12  иконки", 11)
        chosen = os.path.join(icons, "11.ico")
        self.wait_until(lambda: bar.slot(2, "Log2.DTQ") == chosen, message="Log2.DTQ line 2 to hold the picture")
        self.assertEqual(bar.data_file("Log.DTQ"), targets_before)
        self.wait_until(lambda: self.button_colour(bar, 2, "after.ppm") == ICON_COLOUR,
                        message="button 2 to show the chosen picture")
        self.assertEqual(self.session.search(pid=bar.pid, name="^Доступно"), [])

        self.assertEqual(bar.stop(), 0)
        bar = self.start()
        self.wait_until(lambda: self.button_colour(bar, 2, "restart.ppm") == ICON_COLOUR,
                        message="button 2 to show the chosen picture after the restart")
        self.assertEqual(bar.slot(2), target)

    def test_chosen_skin_changes_the_backdrop(self):
        self.make_pictures("Skin", ["green.bmp"], (100, 70), SKIN_COLOUR)
        bar = self.start()
        backdrop = lambda name: bar.screenshot_rows(os.path.join(self.session.root, name))[6][67]
        self.assertNotEqual(backdrop("before.ppm"), SKIN_COLOUR)

        self.menu(bar, 4)  # "Сменить обложку"
        self.pick(bar, "Выбор обложки", 0)
        self.wait_until(lambda: backdrop("after.ppm") == SKIN_COLOUR, message="the backdrop in the new skin")
        self.wait_until(lambda: self.button_colour(bar, 9, "empty.ppm") == SKIN_COLOUR,
                        message="an empty button in the new skin")
        # The choice reaches the settings when the bar shuts down.
        self.assertEqual(bar.stop(), 0)
        self.assertEqual(self.settings.read().get("SkinY"), os.path.join(self.folder, "Skin", "green.bmp"))


if __name__ == "__main__":
    harness.main()
