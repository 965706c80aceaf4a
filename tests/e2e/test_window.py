"""The bar window as the window manager and the screen show it: the hover
caption under the pointer, maximising, and where the bar comes up when its
stored place or size would hide it."""

import os
import shutil
import signal
import unittest

import harness

PLACED = {"Left": "6000", "Top": "4500"}
# The caption lies at the top left corner of the bar, above the tab strip.
CAPTION_ROWS = 12


def caption_width(rows, reference):
    """How far to the right the top rows differ from the reference picture."""
    width = 0
    for y in range(CAPTION_ROWS):
        for x, (now, before) in enumerate(zip(rows[y], reference[y])):
            if now != before:
                width = max(width, x + 1)
    return width


def has_yellow(rows, width):
    return any(r > 200 and g > 200 and b < 90 for row in rows[:CAPTION_ROWS] for r, g, b in row[:width])


def dark_pixels(rows, width=40):
    return sum(1 for row in rows[:CAPTION_ROWS] for r, g, b in row[:width] if max(r, g, b) < 24)


class Caption(harness.BarTestCase):
    def test_caption_shows_the_name_of_the_button_under_the_pointer(self):
        files = os.path.join(self.session.root, "files")
        os.makedirs(files)
        short = os.path.join(files, "a.txt")
        long = os.path.join(files, "Годовой отчёт за весь год.txt")
        for p in (short, long):
            with open(p, "w") as f:
                f.write("x")
        self.settings.write(PLACED)
        bar = self.start_bar()
        bar.wait_rest()
        shot = os.path.join(self.session.root, "caption.ppm")
        # The pointer has not been over a button yet: the caption is empty,
        # and an empty caption leaves the backdrop as it is.
        reference = bar.screenshot_rows(shot)
        self.assertEqual(dark_pixels(reference), 0, "an empty caption draws a black block")

        self.drop(bar, 1, short, expect=short)
        self.drop(bar, 2, long, expect=long)
        bar.wait_faces([1, 2])
        widths = {}
        cases = [
            # (what, button, what the caption shows: "name" or "nothing")
            ("a short name", 1, "name"),
            ("a long name", 2, "name"),
            ("an empty button", 5, "nothing"),
            ("the short name again", 1, "name"),
        ]
        for what, button, shows in cases:
            with self.subTest(what):
                self.session.pointer_to(*bar.point(*bar.button_center_twips(button)))
                if shows == "nothing":
                    self.wait_until(lambda: caption_width(bar.screenshot_rows(shot), reference) == 0,
                                    message="the caption to show nothing")
                    continue

                def named():
                    rows = bar.screenshot_rows(shot)
                    width = caption_width(rows, reference)
                    return width if width > 0 and has_yellow(rows, width) else None
                widths[what] = self.wait_until(named, message="the caption to show the name")
        self.assertGreater(widths["a long name"], widths["a short name"] + 40)
        self.assertEqual(widths["the short name again"], widths["a short name"])


@unittest.skipUnless(shutil.which("wmctrl"), "needs wmctrl")
class Maximise(harness.BarTestCase):
    def wm_done(self, win):
        """Returns once the window manager has handled what was asked of it
        before: a state it does set on the bar comes and goes."""
        s = self.session
        for action, present in (("add", True), ("remove", False)):
            s.run(["wmctrl", "-i", "-r", str(win), "-b", action + ",above"])
            self.wait_until(lambda: ("_NET_WM_STATE_ABOVE" in s.xprop(win, "_NET_WM_STATE")) == present,
                            message="the window manager to answer")

    def test_no_maximising_is_offered_and_a_maximise_changes_nothing(self):
        s = self.session
        self.settings.write(dict(PLACED, kolWstroke="5"))
        bar = self.start_bar()
        win = bar.wait_rest()
        actions = s.xprop(win, "_NET_WM_ALLOWED_ACTIONS")
        self.assertNotIn("_NET_WM_ACTION_MAXIMIZE_HORZ", actions)
        self.assertNotIn("_NET_WM_ACTION_MAXIMIZE_VERT", actions)
        for kept in ("_NET_WM_ACTION_RESIZE", "_NET_WM_ACTION_MOVE", "_NET_WM_ACTION_CLOSE"):
            self.assertIn(kept, actions)
        frame = bar.frame_geometry()
        fx, fy, _, _ = frame
        cases = [
            ("a double click on the title",
             lambda: s.run(["xdotool", "mousemove", str(fx + 30), str(fy + 8),
                            "click", "--repeat", "2", "--delay", "80", "1"])),
            ("the window manager's maximise",
             lambda: s.run(["wmctrl", "-i", "-r", str(win), "-b", "add,maximized_vert,maximized_horz"])),
        ]
        for what, maximise in cases:
            with self.subTest(what):
                maximise()
                self.wm_done(win)
                s.pointer_to(*harness.FAR_POINT)
                self.assertNotIn("MAXIMIZED", s.xprop(win, "_NET_WM_STATE"))
                self.assertEqual(bar.frame_geometry(), frame)
        self.assertEqual(bar.stop(signal.SIGTERM), 0)
        saved = self.settings.read()
        self.assertEqual((saved["Left"], saved["Top"], saved["kolWstroke"]), ("6000", "4500", "5"))


class StartPlace(harness.BarTestCase):
    """Stored settings that would hide the bar are corrected at start, and
    the corrected values are stored at once."""

    def start_with(self, values):
        self.settings.write(values)
        bar = self.start_bar()
        bar.wait_rest()
        return bar

    def test_settings_that_would_hide_the_bar(self):
        W, H = harness.SCREEN_W, harness.SCREEN_H
        cases = [
            # (what, stored, where the frame goes given its size, what is stored at once:
            #  a dict of keys, or None when nothing needed correcting)
            ("buttons of a pixel", dict(PLACED, Width="15"), lambda w, h: (400, 300), {"Width": "360"}),
            ("far beyond the left and top edges", {"Left": "-1500000", "Top": "-1500000"},
             lambda w, h: (0, 0), {"Left": "0", "Top": "0"}),
            ("far beyond the right and bottom edges", {"Left": "1500000", "Top": "1500000"},
             lambda w, h: (W - w, H - h), lambda w, h: {"Left": str((W - w) * 15), "Top": str((H - h) * 15)}),
            ("partly beyond the left edge with buttons to see", {"Left": "-1500", "Top": "4500"},
             lambda w, h: (-100, 300), None),
        ]
        for what, stored, place, corrected in cases:
            with self.subTest(what):
                bar = self.start_with(stored)
                try:
                    x, y, w, h = bar.frame_geometry()
                    self.assertEqual((x, y), place(w, h))
                    if corrected is None:
                        self.assertEqual(self.settings.read(), stored, "nothing is stored at start")
                        continue
                    if callable(corrected):
                        corrected = corrected(w, h)
                    self.wait_until(lambda: all(self.settings.read().get(k) == v for k, v in corrected.items()),
                                    message="the corrected settings to be stored")
                    if what == "buttons of a pixel":
                        self.assertEqual(bar.client_geometry()[2:], (5 * 24, (540 + 360 + 360) // 15))
                finally:
                    self.assertEqual(bar.stop(signal.SIGTERM), 0)
                    os.remove(self.settings.path)

    @unittest.skipUnless(shutil.which("xrandr"), "needs xrandr")
    def test_a_place_on_a_monitor_unplugged_since(self):
        # The screen now has one monitor on its left half; the bar was last
        # on the right half.
        s = self.session
        s.run(["xrandr", "--setmonitor", "left", "640/169x1024/270+0+0", "screen"])
        self.wait_until(lambda: "640/" in s.run(["xrandr", "--listmonitors"]), message="the monitor")
        bar = self.start_with({"Left": "13500", "Top": "4500"})
        x, y, w, h = bar.frame_geometry()
        self.assertEqual((x, y), (640 - w, 300))
        self.wait_until(lambda: self.settings.read().get("Left") == str((640 - w) * 15),
                        message="the corrected place to be stored")


if __name__ == "__main__":
    harness.main()
