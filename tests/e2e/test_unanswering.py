"""A button whose target lies on a mount that does not answer (a share
whose server has gone away): the bar maps and shows its other buttons all
the same, keeps answering, and a click on that button says within three
seconds that the path does not answer. A skin there does not hold the bar
either: it maps, and wears the built-in skin."""

import os
import sys
import time

import harness
import unanswering

PLACED = {"Left": "6000", "Top": "4500"}
APP_TITLE = harness.APP_TITLE


class Unanswering(harness.BarTestCase):
    def setUp(self):
        super().setUp()
        # The mount is seen by this test and what it starts, nothing else.
        problem = unanswering.private_mounts()
        self.hang = unanswering.Unanswering(self.session.root, harness.build_dir(), problem)
        if self.hang.fuse:
            self.hang.start()  # falls back to the FIFO when the mount fails
        if not self.hang.fuse:
            print("SKIPPED: e2e_unanswering: " + self.hang.describe(), file=sys.stderr)
            self.skipTest(self.hang.describe())
        # Before the session goes: what waits on the mount is let go.
        self.addCleanup(self.hang.stop)

    def program_folder(self, slots):
        """A program folder whose button 1 holds a file beside the mount, and
        the slots given."""
        beside = os.path.join(self.session.root, "Отчёт за май.txt")
        with open(beside, "w") as f:
            f.write("x")
        folder = self.session.make_program_folder()
        harness.write_data_files(folder, {**slots, 1: beside}, ["Группа-1"])
        return folder

    def menu_opens(self, bar):
        s = self.session
        before = set(s.search(pid=bar.pid))
        bar.click_twips(1000, 90, button=3)
        self.wait_until(lambda: set(s.search(pid=bar.pid)) - before, timeout=3.0, message="the context menu")
        s.key("Escape")

    def test_the_bar_maps_answers_and_says_the_path_does_not_answer(self):
        s = self.session
        folder = self.program_folder({0: self.hang.target()})
        self.settings.write(PLACED)
        bar = self.start_bar(program_folder=folder)
        bar.wait_rest()

        # The file beside it has its face; the silent one shows the empty button.
        rows = bar.wait_faces([1])
        self.assertEqual(bar.button_pixels(0, rows), bar.button_pixels(9, rows))

        before = set(s.search(pid=bar.pid))
        clicked = time.monotonic()
        bar.click_button(0)
        box = bar.message_box(APP_TITLE, timeout=3.0)
        self.assertLess(time.monotonic() - clicked, 3.0)
        self.assertNotIn(box, before)

        # The bar answers meanwhile and after: its menu opens.
        bar.close_message_box(box)
        self.menu_opens(bar)

    def test_a_skin_there_leaves_the_built_in_one(self):
        folder = self.program_folder({})

        def empty_button(skin, stop):
            self.settings.write(dict(PLACED, SkinY=skin))
            bar = self.start_bar(program_folder=folder)
            bar.wait_rest()
            rows = bar.wait_faces([1])
            pixels = bar.button_pixels(9, rows)
            self.menu_opens(bar)  # it answers
            if stop:
                self.assertEqual(bar.stop(), 0)
            # A process with a thread held by the mount cannot end before
            # the mount lets go (at the test's end).
            return pixels

        built_in = empty_button("s", stop=True)
        # Before, the start asked the mount about the skin and never mapped.
        self.assertEqual(empty_button(self.hang.target(), stop=False), built_in)


if __name__ == "__main__":
    harness.main()
