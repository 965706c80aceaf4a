"""A session that ends without the bar's own shut-down: the X server goes
away (Qt then ends the process at once) or the bar is killed. What the user
changed more than a second before is in the settings file all the same.
And one that ends while a message of the bar is open: the bar's own
shut-down runs as at any other time."""

import os
import shutil
import signal
import unittest

import harness

PLACED = {"Left": "6000", "Top": "4500"}


class AbruptEnd(harness.BarTestCase):
    def move_and_wait_for_the_save(self, bar):
        """Moves the bar and waits until the settings file holds the new
        place, the bar still running; the frame's place in twips."""
        s = self.session
        bar.wait_rest()
        bar.move_as_user(523, 411)
        self.wait_until(lambda: bar.client_geometry()[:2] == (523, 411), message="the bar to move")
        fx, fy, _, _ = bar.frame_geometry()
        place = (str(fx * 15), str(fy * 15))
        self.wait_until(lambda: (self.settings.read().get("Left"), self.settings.read().get("Top")) == place,
                        timeout=5, message="the new place saved while the bar runs")
        self.assertTrue(bar.proc.running())
        return place

    def test_x_server_gone(self):
        self.settings.write(PLACED)
        bar = self.start_bar(env=harness.Bar.PLACE_LOG)
        place = self.move_and_wait_for_the_save(bar)
        self.session.xvfb.signal(signal.SIGKILL)
        self.wait_until(lambda: not bar.proc.running(), message="the bar to end with its display")
        saved = self.settings.read()
        self.assertEqual(sorted(saved), sorted(harness.SETTING_KEYS))
        self.assertEqual((saved["Left"], saved["Top"]), place)

    def test_bar_killed(self):
        self.settings.write(PLACED)
        bar = self.start_bar(env=harness.Bar.PLACE_LOG)
        place = self.move_and_wait_for_the_save(bar)
        self.assertEqual(bar.stop(signal.SIGKILL), -signal.SIGKILL)
        saved = self.settings.read()
        self.assertEqual((saved["Left"], saved["Top"]), place)
        # The next start comes up where the bar was.
        again = self.start_bar(program_folder=bar.folder)
        again.wait_rest()
        self.assertEqual(tuple(str(v * 15) for v in again.frame_geometry()[:2]), place)



class EndWhileAMessageIsOpen(harness.BarTestCase):
    def test_sigterm_while_a_failed_drop_is_told(self):
        """Log.DTQ made a folder while the bar runs: the drop cannot be
        saved. The drop is answered at once, "ignored" (nothing was kept),
        and the message says why; a SIGTERM while it is open (the end of the
        session) saves the settings and ends the process normally."""
        self.settings.write(PLACED)
        bar = self.start_bar()
        bar.wait_rest()
        dropped = os.path.join(self.session.root, "document.txt")
        with open(dropped, "w") as f:
            f.write("x")
        target_file = os.path.join(bar.folder, "Log.DTQ")
        os.remove(target_file)
        os.makedirs(os.path.join(target_file, "inside"))
        source = self.drop(bar, 0, dropped)
        box = bar.message_box(harness.APP_TITLE)
        self.wait_until(lambda: harness.drop_finished(source), timeout=5,
                        message="the bar to answer the drop while its message is open")
        self.assertEqual(harness.drop_finished(source), "ignore")
        self.assertFalse(self.session.window_gone(box))
        # What the shut-down writes, and nothing else, is in the file.
        os.remove(self.settings.path)
        self.assertEqual(bar.stop(signal.SIGTERM), 0)
        saved = self.settings.read()
        self.assertEqual(sorted(saved), sorted(harness.SETTING_KEYS))
        self.assertEqual((saved["Left"], saved["Top"]), (PLACED["Left"], PLACED["Top"]))
        self.assertNotIn("Segmentation", bar.proc.stderr())
        shutil.rmtree(target_file)


if __name__ == "__main__":
    harness.main()
