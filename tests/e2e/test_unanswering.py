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

    def test_the_bar_maps_answers_and_says_the_path_does_not_answer(self):
        s = self.session
        beside = os.path.join(s.root, "Отчёт за май.txt")
        with open(beside, "w") as f:
            f.write("x")
        folder = s.make_program_folder()
        lines = [self.hang.target(), beside] + [" %d " % k for k in range(2, 301)]
        for name in ("Log.DTQ", "Log2.DTQ"):
            with open(os.path.join(folder, name), "wb") as f:
                f.write("".join(line + "\r\n" for line in lines).encode("cp1251"))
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
        before = set(s.search(pid=bar.pid))
        bar.click_twips(1000, 90, button=3)
        self.wait_until(lambda: set(s.search(pid=bar.pid)) - before, timeout=3.0, message="the context menu")
        s.key("Escape")

    def test_a_skin_there_leaves_the_built_in_one(self):
        s = self.session
        beside = os.path.join(s.root, "Отчёт за май.txt")
        with open(beside, "w") as f:
            f.write("x")
        folder = s.make_program_folder()
        lines = [" 0 ", beside] + [" %d " % k for k in range(2, 301)]
        for name in ("Log.DTQ", "Log2.DTQ"):
            with open(os.path.join(folder, name), "wb") as f:
                f.write("".join(line + "\r\n" for line in lines).encode("cp1251"))

        def empty_button(skin, stop):
            self.settings.write(dict(PLACED, SkinY=skin))
            bar = self.start_bar(program_folder=folder)
            bar.wait_rest()
            rows = bar.wait_faces([1])
            pixels = bar.button_pixels(9, rows)
            # It answers: its menu opens.
            before = set(s.search(pid=bar.pid))
            bar.click_twips(1000, 90, button=3)
            self.wait_until(lambda: set(s.search(pid=bar.pid)) - before, timeout=3.0, message="the context menu")
            s.key("Escape")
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
