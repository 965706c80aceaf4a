"""Data files the bar cannot read, on the real program: a FIFO in place of
Log.DTQ neither holds up the start nor is replaced, and a drop onto a
button is refused with a message while the file stays what it is; what an
interrupted save left beside the data files and the settings is gone
after the start."""

import os
import socket
import stat
import time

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
        settings = os.path.join(self.session.config_home, harness.APP_TITLE)
        ini = harness.APP_TITLE + ".ini"
        # (folder, name): whether it stays
        names = {(folder, "Log.DTQ.AbVQxH"): False, (folder, "Log2.DTQ.qWeRty"): False,
                 (folder, "Log.DTQ.AbVQx"): True, (folder, "Log.DTQ.2024-01"): True,
                 (folder, "log.DTQ.AbVQxH"): True,
                 # Beside the settings: QSaveFile's temporary files of the
                 # file and of a copy kept of a hand-edited one, and the
                 # lock of a save whose process is gone.
                 (settings, ini + ".AOuJwe"): False, (settings, ini + ".bak.qWeRty"): False,
                 (settings, ini + ".lock"): False,
                 (settings, ini + ".bak"): True, (settings, ini + ".a1B2c3"): True,
                 (settings, "notes.txt.AOuJwe"): True}
        os.makedirs(settings, exist_ok=True)
        for where, name in names:
            with open(os.path.join(where, name), "wb") as f:
                f.write(b" 0 \r\n" * 1000)
        # The lock as QLockFile writes it: a process id that no process has,
        # the program, the host; older than the lock's stale time.
        lock = os.path.join(settings, ini + ".lock")
        with open(lock, "w") as f:
            f.write("2147483646\ntavik-ledge\n%s\n" % socket.gethostname())
        os.utime(lock, (time.time() - 3600,) * 2)
        bar = self.start_bar(program_folder=folder)
        bar.wait_rest()
        for (where, name), stays in names.items():
            path = os.path.join(where, name)
            if stays:
                self.assertTrue(os.path.exists(path), name)
            else:
                # The bar's own saves take the lock for a moment.
                self.wait_until(lambda: not os.path.exists(path), message=name + " to be removed")

if __name__ == "__main__":
    harness.main()
