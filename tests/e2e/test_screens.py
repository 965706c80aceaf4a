"""Screens that change while the bar runs: a monitor taken away, or the
screen made smaller, brings the bar back onto what is left (the rule the
start follows for a place on a monitor unplugged since), and the new place
is saved."""

import shutil
import signal
import unittest

import harness


@unittest.skipUnless(shutil.which("xrandr"), "needs xrandr")
class ScreensChange(harness.BarTestCase):
    def two_monitors(self):
        s = self.session
        s.run(["xrandr", "--setmonitor", "left", "640/169x1024/270+0+0", "screen"])
        s.run(["xrandr", "--setmonitor", "right", "640/169x1024/270+640+0", "none"])
        self.wait_until(lambda: "right" in s.run(["xrandr", "--listmonitors"]), message="the monitors")

    def comes_back(self, change, right_edge):
        """The bar at 940, 300 before the change; afterwards on the screen
        that ends at right_edge, as far in as it fits, and saved there."""
        s = self.session
        self.settings.write({"Left": str((640 + 300) * 15), "Top": "4500"})
        bar = self.start_bar()
        bar.wait_rest()
        x, y, w, h = bar.frame_geometry()
        self.assertEqual((x, y), (940, 300))
        s.run(change)
        self.wait_until(lambda: bar.frame_geometry()[:2] == (right_edge - w, 300),
                        message="the bar back on the screen")
        self.wait_until(lambda: self.settings.read().get("Left") == str((right_edge - w) * 15),
                        message="the new place saved")
        self.assertEqual(bar.stop(signal.SIGTERM), 0)
        self.assertEqual(self.settings.read().get("Left"), str((right_edge - w) * 15))

    def test_the_monitor_the_bar_is_on_taken_away(self):
        self.two_monitors()
        self.comes_back(["xrandr", "--delmonitor", "right"], 640)

    def test_the_screen_made_smaller(self):
        # As a lower mode would: the monitor of the screen's output becomes
        # 800 x 600 (Xvfb offers no other mode).
        self.comes_back(["xrandr", "--setmonitor", "small", "800/211x600/158+0+0", "screen"], 800)


if __name__ == "__main__":
    harness.main()
