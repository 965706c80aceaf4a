"""Rearranging the real bar's buttons by dragging them: a button dropped on
another swaps the two in both data files; a drag held over the second tab
opens that group, for a button of the bar as for a file from another
program; a button dragged out of the bar gives a drop target its file's URL
with a copy, never a move, and the bar keeps it; a press that moves less
than the drag distance is still a click."""

import os
import signal
import urllib.parse

import harness

PLACED = {"Left": "6000", "Top": "4500"}
GROUPS = ["Работа", "Дом"]


class Rearranging(harness.BarTestCase):
    def setUp(self):
        super().setUp()
        self.files = os.path.join(self.session.root, "файлы")
        os.makedirs(self.files)
        # Two groups, the first one current.
        self.settings.write(dict(PLACED, **{"\u2116TabStrip": "1", "TabIndex": "0"}))

    def file(self, name):
        path = os.path.join(self.files, name)
        with open(path, "w") as f:
            f.write("text\n")
        return path

    def start_with(self, slots):
        """A bar whose slots k hold the paths slots[k] (target and picture)."""
        folder = self.session.make_program_folder()
        harness.write_data_files(folder, slots, GROUPS)
        bar = self.start_bar(program_folder=folder)
        bar.wait_rest()
        return bar

    def both(self, bar, k):
        return bar.slot(k), bar.slot(k, "Log2.DTQ")

    def second_tab(self, bar):
        return bar.tab_point(1)

    def button_point(self, bar, i):
        return bar.point(*bar.button_center_twips(i))

    def gesture(self, start, *stops, hold=None):
        self.session.gesture(start, *stops, hold=hold)

    def test_a_button_dropped_on_another_swaps_them(self):
        a, b = self.file("первый; 1%.txt"), self.file("четвёртый.txt")
        bar = self.start_with({0: a, 3: b})
        self.gesture(self.button_point(bar, 0), self.button_point(bar, 3))
        self.wait_until(lambda: self.both(bar, 0) == (b, b) and self.both(bar, 3) == (a, a),
                        message="buttons 1 and 4 swapped in both files: %r %r"
                        % (self.both(bar, 0), self.both(bar, 3)))
        # Nothing else moved; the faces follow the files (button 1 still
        # shows a file, button 2 is empty).
        self.assertEqual(self.both(bar, 1), (" 1 ", " 1 "))
        bar.wait_faces([0, 3], empty=1)

    def test_a_button_dropped_where_it_started_changes_nothing(self):
        a = self.file("один.txt")
        bar = self.start_with({0: a})
        before = bar.data_file("Log.DTQ"), bar.data_file("Log2.DTQ")
        x, y = self.button_point(bar, 0)
        self.gesture((x, y), (x + 40, y), (x, y))
        self.session.pointer_to(*harness.FAR_POINT)
        self.assertEqual((bar.data_file("Log.DTQ"), bar.data_file("Log2.DTQ")), before)

    def test_a_button_held_over_the_second_tab_moves_into_that_group(self):
        a = self.file("в другую группу.txt")
        bar = self.start_with({0: a})
        tab = self.second_tab(bar)
        self.gesture(self.button_point(bar, 0), tab, self.button_point(bar, 1), hold=(0, 0.8))
        self.wait_until(lambda: self.both(bar, 31) == (a, a), message="slot 31 to hold the file: %r"
                        % (self.both(bar, 31),))
        self.assertEqual(self.both(bar, 0), (" 0 ", " 0 "))

    def test_a_file_held_over_the_second_tab_drops_into_that_group(self):
        doc = self.file("из файлового менеджера.txt")
        bar = self.start_with({})
        tab = self.second_tab(bar)
        source, win = self.session.start_dragsource(doc)
        sx, sy, sw, sh = self.session.geometry(win)
        self.gesture((sx + sw // 2, sy + sh // 2), tab, self.button_point(bar, 2), hold=(0, 0.8))
        self.wait_until(lambda: self.both(bar, 32) == (doc, doc), message="slot 32 to hold the file: %r"
                        % (self.both(bar, 32),))
        self.assertEqual(self.both(bar, 2), (" 2 ", " 2 "))
        source.stop()

    def test_ended_while_a_button_is_dragged(self):
        """The end of the session (SIGTERM) while a button's drag runs:
        the drag ends with the bar, which closes cleanly and keeps its
        files."""
        a = self.file("в пути.txt")
        bar = self.start_with({0: a})
        before = bar.data_file("Log.DTQ"), bar.data_file("Log2.DTQ")
        x, y = self.button_point(bar, 0)
        s = self.session
        s.run(["xdotool", "mousemove", str(x), str(y), "mousedown", "1", "sleep", "0.2",
               "mousemove", str(x + 10), str(y), "sleep", "0.1", "mousemove", str(x + 25), str(y), "sleep", "0.3"])
        try:
            self.assertEqual(bar.stop(signal.SIGTERM), 0)
        finally:
            s.run(["xdotool", "mouseup", "1"])
        self.assertEqual((bar.data_file("Log.DTQ"), bar.data_file("Log2.DTQ")), before)

    def test_a_button_dragged_out_gives_its_file_as_a_copy(self):
        doc = self.file("письмо ё 100%.txt")
        bar = self.start_with({4: doc})
        before = bar.data_file("Log.DTQ"), bar.data_file("Log2.DTQ")
        target = self.session.spawn([self.session.tool("tavik-droptarget")], name="droptarget")
        win = self.session.wait_window(pid=target.pid, name="^tavik-droptarget$")
        self.wait_until(lambda: self.session.frame_geometry(win)[2] > 0, message="the drop target to be mapped")
        tx, ty, tw, th = self.session.geometry(win)
        self.gesture(self.button_point(bar, 4), (tx + tw // 2, ty + th // 2))
        line = self.wait_until(lambda: next((l for l in target.stdout().splitlines() if l.startswith("drop ")),
                                            None), message="the drop target to get the drop")
        _, proposed, possible, formats, *urls = line.split(" ")
        self.assertEqual(proposed, "copy")
        self.assertEqual(possible, "copy+link")
        self.assertIn("text/uri-list", formats.split(","))
        self.assertEqual(urls, ["file://" + urllib.parse.quote(doc)])
        self.assertEqual((bar.data_file("Log.DTQ"), bar.data_file("Log2.DTQ")), before)
        target.stop()


if __name__ == "__main__":
    harness.main()
