"""The strip of group tabs when it is wider than the bar: the current
group's tab is in view at the start, after its group (or another) is
deleted and after the rebuild that closing the settings dialog brings; the
wheel over the tabs goes from group to group, and turned sideways slides
the strip."""

import os
import signal

import harness
from harness import twips_to_px

PLACED = {"Left": "6000", "Top": "4500"}
GROUP_LIST = (2910, 390, 1905, 1425)
DELETE_BUTTON = (4920, 1500, 1905, 345)


def is_red(p):
    return p[0] >= 200 and p[1] <= 90 and p[2] <= 90


class TabStrip(harness.BarTestCase):
    def start_with_ten_groups(self, current):
        s = self.session
        folder = s.make_program_folder()
        names = ["Группа номер %d" % (g + 1) for g in range(10)]
        with open(os.path.join(folder, "Log3.DTQ"), "wb") as f:
            f.write("".join(n + "\r\n" for n in names).encode("cp1251"))
        self.settings.write(dict(PLACED, **{"\u2116TabStrip": "9", "TabIndex": str(current)}))
        bar = self.start_bar(program_folder=folder)
        bar.wait_rest()
        return bar

    def strip(self, bar):
        """(tabs, red): the tabs seen along the strip as (start, end) pixel
        runs, and whether the selected tab's red caption is among them."""
        rows = bar.screenshot_rows(os.path.join(self.session.root, "strip.ppm"))
        top = twips_to_px(240 + 10)
        band = rows[top + 2:top + 18]
        tabs, start = [], None
        for x in range(len(band[0])):
            pale = any(min(row[x]) >= 200 for row in band)
            if pale and start is None:
                start = x
            elif not pale and start is not None:
                tabs.append((start, x))
                start = None
        if start is not None:
            tabs.append((start, len(band[0])))
        red = any(is_red(p) for row in band for p in row)
        return tabs, red

    def current_tab_in_view(self, bar, message):
        return self.wait_until(lambda: (lambda t, red: red and t)(*self.strip(bar)), message=message)

    def test_the_current_tab_in_view_at_the_start(self):
        bar = self.start_with_ten_groups(current=9)
        self.current_tab_in_view(bar, "the last group's tab in view at the start")

    def test_after_deleting_the_group_whose_tab_is_in_view(self):
        s = self.session
        bar = self.start_with_ten_groups(current=9)
        # The strip slid to its end with the wheel over its scroll bar, at
        # the bar's top right corner.
        x, y, w, _ = bar.client_geometry()
        s.pointer_to(x + w - 9, y + 9)
        s.run(["xdotool", "click", "--repeat", "20", "--delay", "20", "5"])
        self.current_tab_in_view(bar, "the last group's tab in view")

        # The last group deleted: the one before it is current and in view.
        dialog = self.open_settings(bar)
        s.activate_and_wait(dialog, message="the dialog to have the focus")
        self.click_in(dialog, GROUP_LIST)
        s.key("End")
        self.click_in(dialog, DELETE_BUTTON)
        self.wait_until(lambda: len(harness.data_lines(bar.data_file("Log3.DTQ"))) == 9,
                        message="the group file without the last group")
        self.current_tab_in_view(bar, "the ninth group's tab in view after the deletion")

        # Closing the dialog rebuilds the bar.
        self.close_with_wm(dialog)
        self.wait_until(lambda: self.settings.read().get("\u2116TabStrip") == "8", message="nine groups saved")
        bar.forget_window()
        bar.wait_rest()
        self.current_tab_in_view(bar, "the ninth group's tab in view after the rebuild")
        self.assertEqual(self.settings.read().get("TabIndex"), "8")
        self.assertEqual(bar.stop(signal.SIGTERM), 0)

    def test_the_wheel_over_the_tabs(self):
        s = self.session
        bar = self.start_with_ten_groups(current=0)
        tabs, red = self.strip(bar)
        self.assertTrue(red)
        x, y = bar.point(0, 240 + 10 + 150)
        s.pointer_to(x + tabs[0][0] + 10, y)
        # Down a notch: the next group.
        s.run(["xdotool", "click", "5"])
        self.wait_until(lambda: self.settings.read().get("TabIndex") == "1", message="group 2 current")
        # Down to the end, and past it: the last group, its tab in view.
        s.run(["xdotool", "click", "--repeat", "12", "--delay", "30", "5"])
        self.wait_until(lambda: self.settings.read().get("TabIndex") == "9", message="group 10 current")
        before = self.current_tab_in_view(bar, "the last group's tab in view")

        # Sideways, to the left: the strip slides back; the group stays.
        s.run(["xdotool", "click", "--repeat", "3", "--delay", "30", "6"])
        self.wait_until(lambda: (lambda t: t and t[-1][0] > before[-1][0])(self.strip(bar)[0]),
                        message="the strip slid to the right")
        self.assertEqual(bar.stop(signal.SIGTERM), 0)
        self.assertEqual(self.settings.read().get("TabIndex"), "9")


if __name__ == "__main__":
    harness.main()
