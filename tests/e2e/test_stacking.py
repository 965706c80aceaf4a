"""Windows kept on top: the apply confirmation asks every 200 ms to stay
above other windows; when another application's always-on-top window
comes up over it, the next ask brings the question back above that window.
Read from the window manager's stacking order, bottom to top."""

import os
import re

import harness

PLACED = {"Left": "6000", "Top": "4500"}
CELL_MARGIN, CELL_SIZE = 10, 37


class AboveOthers(harness.BarTestCase):
    def stacking(self):
        """_NET_CLIENT_LIST_STACKING of the root: client windows, bottom first."""
        # xprop prints a list of windows as "…(WINDOW): window id # 0x1, 0x2".
        text = self.session.run(["xprop", "-root", "_NET_CLIENT_LIST_STACKING"])
        return [int(w, 16) for w in re.findall(r"0x[0-9a-fA-F]+", text.partition("#")[2])]

    def above(self, upper, lower):
        order = self.stacking()
        return upper in order and lower in order and order.index(upper) > order.index(lower)

    def start_above_window(self):
        s = self.session
        proc = s.spawn([s.tool("tavik-abovewindow")], name="abovewindow")
        line = self.wait_until(lambda: re.search(r"mapped (\d+)", proc.stdout()), message="the other window")
        win = int(line.group(1))
        self.wait_until(lambda: "_NET_WM_STATE_ABOVE" in s.xprop(win, "_NET_WM_STATE"),
                        message="the other window to be kept above")
        return win

    def open_skin_question(self, bar):
        """"Сменить обложку" from the context menu, then the first skin:
        the question that asks whether to apply it."""
        s = self.session
        before = set(s.search(pid=bar.pid))
        bar.click_twips(1000, 90, button=3)
        self.wait_until(lambda: set(s.search(pid=bar.pid)) - before, message="the context menu")
        s.run(["xdotool", "key", "Down", "Down", "Down", "Down", "Return"])
        chooser = s.wait_window(pid=bar.pid, name="^Выбор обложки$")
        x, y, _, _ = s.geometry(chooser)
        s.click(x + CELL_MARGIN + CELL_SIZE // 2, y + CELL_MARGIN + CELL_SIZE // 2)
        self.wait_until(lambda: s.window_gone(chooser), message="the chooser to hide")
        question = s.wait_window(pid=bar.pid, name="^Выбранная обложка$")
        s.pointer_to(*harness.FAR_POINT)
        return question

    def test_question_comes_back_above_a_later_always_on_top_window(self):
        self.settings.write(PLACED)
        folder = self.session.make_program_folder()
        os.makedirs(os.path.join(folder, "Skin"))
        harness.write_bmp(os.path.join(folder, "Skin", "green.bmp"), 100, 70, (0, 160, 0))
        bar = self.start_bar(program_folder=folder)
        bar.wait_rest()
        question = self.open_skin_question(bar)
        self.wait_until(lambda: "_NET_WM_STATE_ABOVE" in self.session.xprop(question, "_NET_WM_STATE"),
                        message="the question to be kept above")

        other = self.start_above_window()
        # The window manager puts the newcomer on top of its layer; the
        # question's next ask must put it back above.
        self.wait_until(lambda: self.above(question, other), timeout=5,
                        message="the question above the other window")


if __name__ == "__main__":
    harness.main()
