"""The dialogs hold their controls whole on a real screen, under the
window manager's frame and at a larger font DPI: nothing a dialog draws
reaches its edges. The settings dialog is looked at after a move, the
apply question with a long Cyrillic file name on the button."""

import os

import harness

PLACED = {"Left": "6000", "Top": "4500"}
LONG_NAME = ("Годовой отчёт о проделанной работе отдела снабжения за две тысячи "
             "двадцать шестой год (окончательная редакция).txt")
SETTINGS_BACKGROUND = (128, 128, 128)
QUESTION_BACKGROUND = (255, 255, 255)
# The chooser's first cell, in pixels of its client area.
FIRST_CELL_CENTRE = (10 + 18, 10 + 18)
# Rows and columns at the window's edges that must show only its background.
EDGE = 3



def write_slots(path, first):
    lines = [" %d " % k for k in range(301)]
    lines[0] = first
    with open(path, "wb") as f:
        f.write("".join(line + "\r\n" for line in lines).encode("cp1251"))


def stray_edges(rows, background):
    """Where something other than the background touches an edge."""
    h, w = len(rows), len(rows[0])
    found = []
    for name, pixels in (("bottom", [p for row in rows[h - EDGE:] for p in row]),
                         ("right", [row[x] for row in rows for x in range(w - EDGE, w)])):
        strays = sum(1 for p in pixels if p != background)
        if strays:
            found.append("%d pixels at the %s edge" % (strays, name))
    return found


class DialogGeometry(harness.BarTestCase):
    def start(self, dpi):
        self.settings.write(PLACED)
        folder = self.session.make_program_folder()
        for mode in ("Icon", "Skin"):
            os.makedirs(os.path.join(folder, mode))
        harness.write_bmp(os.path.join(folder, "Icon", "0.bmp"), 34, 34, (200, 120, 0))
        files = os.path.join(self.session.root, "files")
        os.makedirs(files)
        target = os.path.join(files, LONG_NAME)
        with open(target, "w") as f:
            f.write("x")
        write_slots(os.path.join(folder, "Log.DTQ"), target)
        write_slots(os.path.join(folder, "Log2.DTQ"), target)
        # Fonts at that DPI, the rest of the screen at one pixel a pixel:
        # a larger system font.
        bar = self.start_bar(program_folder=folder,
                             env={"QT_FONT_DPI": str(dpi), "QT_ENABLE_HIGHDPI_SCALING": "0"})
        bar.wait_rest()
        return bar

    def client_rows(self, win, name):
        path = os.path.join(self.session.root, name)
        self.session.screenshot(path, win)
        return harness.read_ppm(path)[2]

    def check(self, win, background, name):
        s = self.session
        s.activate_and_wait(win)
        # Nothing reaches the edges once the window has settled; a window
        # still being fitted gets another look.
        self.wait_until(lambda: not stray_edges(self.client_rows(win, name), background),
                        timeout=5, message="%s with nothing at its edges (%s)" % (
                            name, ", ".join(stray_edges(self.client_rows(win, name), background))))

    def settings_dialog_after_a_move(self, dpi):
        s = self.session
        bar = self.start(dpi)
        dialog = self.open_settings(bar)
        before = s.frame_geometry(dialog)
        s.run(["xdotool", "windowmove", str(dialog), str(before[0] + 40), str(before[1] + 30)])
        self.wait_until(lambda: s.frame_geometry(dialog)[:2] != before[:2], message="the dialog moved")
        self.check(dialog, SETTINGS_BACKGROUND, "settings-%d.ppm" % dpi)

    def question_with_a_long_name(self, dpi):
        s = self.session
        bar = self.start(dpi)
        before = set(s.search(pid=bar.pid))
        bar.click_button(0, button=3)
        self.wait_until(lambda: set(s.search(pid=bar.pid)) - before, message="the context menu")
        s.run(["xdotool", "key", "Down", "Return"])  # "Сменить иконку"
        chooser = s.wait_window(pid=bar.pid, name="^Доступно  1  иконки$")
        cx, cy, _, _ = s.geometry(chooser)
        s.click(cx + FIRST_CELL_CENTRE[0], cy + FIRST_CELL_CENTRE[1])
        question = s.wait_window(pid=bar.pid, name="^Выбор иконки\\.$")
        self.check(question, QUESTION_BACKGROUND, "question-%d.ppm" % dpi)

    def test_settings_dialog_after_a_move(self):
        self.settings_dialog_after_a_move(96)

    def test_settings_dialog_after_a_move_at_144_dpi(self):
        self.settings_dialog_after_a_move(144)

    def test_question_with_a_long_name(self):
        self.question_with_a_long_name(96)

    def test_question_with_a_long_name_at_144_dpi(self):
        self.question_with_a_long_name(144)


if __name__ == "__main__":
    harness.main()
