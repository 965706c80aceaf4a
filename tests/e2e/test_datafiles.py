"""Data files the bar cannot read, on the real program: a FIFO in place of
Log.DTQ neither holds up the start nor is replaced, and a drop onto a
button is refused with a message while the file stays what it is; what an
interrupted save left beside the data files is gone after the start."""

import os
import stat

import harness

PLACED = {"Left": "6000", "Top": "4500"}


class UnreadableDataFile(harness.BarTestCase):
    def setUp(self):
        super().setUp()
        self.settings.write(PLACED)

    def test_fifo_in_place_of_the_target_file(self):
        folder = self.session.make_program_folder()
        log = os.path.join(folder, "Log.DTQ")
        os.mkfifo(log, 0o600)
        bar = self.start_bar(program_folder=folder)
        # The start says what it could not read and goes on to show the bar.
        box = bar.message_box(harness.APP_TITLE)
        bar.close_message_box(box)
        bar.wait_rest()
        icons_before = bar.data_file("Log2.DTQ")

        doc = os.path.join(self.session.root, "doc.txt")
        with open(doc, "w") as f:
            f.write("text\n")
        source = self.drop(bar, 2, doc)
        box = bar.message_box(harness.APP_TITLE)
        bar.close_message_box(box)
        source.stop()
        self.assertTrue(stat.S_ISFIFO(os.lstat(log).st_mode), "Log.DTQ is still the FIFO")
        self.assertEqual(bar.data_file("Log2.DTQ"), icons_before)
        self.assertTrue(bar.proc.running())

    def test_leftovers_of_interrupted_saves_are_removed(self):
        folder = self.session.make_program_folder()
        names = {"Log.DTQ.AbVQxH": False, "Log2.DTQ.qWeRty": False,
                 "Log.DTQ.AbVQx": True, "Log.DTQ.2024-01": True, "log.DTQ.AbVQxH": True}
        for name in names:
            with open(os.path.join(folder, name), "wb") as f:
                f.write(b" 0 \r\n" * 1000)
        bar = self.start_bar(program_folder=folder)
        bar.wait_rest()
        for name, stays in names.items():
            self.assertEqual(os.path.exists(os.path.join(folder, name)), stays, name)


if __name__ == "__main__":
    harness.main()
