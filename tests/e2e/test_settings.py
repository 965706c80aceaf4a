"""The settings dialog of the real bar: opened from the context menu, its
button count bar moved, closed with the window manager's close key; the
settings are saved and the rebuilt bar has the new size. A group added
from the dialog gets its tab on the rebuilt bar."""

import os

import harness
from harness import twips_to_px

DIALOG_TITLE = "Настройки программы"
PROMPT_TITLE = "ВНИМАНИЕ"

# Controls of the dialog, twips in its client area: (left, top, width, height).
SIZE_BAR = (150, 420, 1245, 285)
COUNT_BAR = (150, 1230, 1245, 285)
ADD_BUTTON = (4920, 960, 1905, 345)

STRIP_COLOUR = (64, 0, 0)


class SettingsDialog(harness.BarTestCase):
    def bar_window(self, bar):
        """The bar's window after a rebuild (X may give it the old id)."""
        bar._win = None
        return bar.window()

    def test_count_bar_resizes_the_bar_and_closing_saves_and_rebuilds(self):
        bar = self.start_bar()
        bar.wait_rest()
        # Defaults: five to a row, ten buttons of 500 twips: two rows.
        grid_height = lambda rows: twips_to_px(harness.FIRST_BUTTON_TOP_TWIPS + rows * harness.BUTTON_TWIPS)
        self.wait_until(lambda: bar.client_geometry()[3] == grid_height(2), message="the bar fitted to two rows")

        dialog = self.open_settings(bar)
        # Five clicks on the count bar's right arrow: 10 -> 15 buttons; the
        # bar snaps around three rows at once.
        arrow = twips_to_px(COUNT_BAR[2]) - 4
        for _ in range(5):
            self.click_in(dialog, COUNT_BAR, dx_px=arrow)
        self.wait_until(lambda: bar.client_geometry()[3] == grid_height(3), message="the bar fitted to three rows")
        # One click on the size bar's right arrow: 500 -> 515 twips. Only
        # button 0 changes now; the bar keeps its width until it is rebuilt.
        self.click_in(dialog, SIZE_BAR, dx_px=twips_to_px(SIZE_BAR[2]) - 4)
        self.assertEqual(bar.client_geometry()[2], twips_to_px(5 * 500))
        # Saved a second later, with the dialog still open: a session that
        # ends now keeps it.
        self.wait_until(lambda: self.settings.read().get("KolButonov") == "15", timeout=5,
                        message="the new count saved while the dialog is open")
        self.assertFalse(self.session.window_gone(dialog))

        self.close_with_wm(dialog)
        self.wait_until(lambda: self.settings.read().get("KolButonov") == "15", message="the new count saved")
        self.assertEqual(self.settings.read().get("Width"), "515")
        self.assertTrue(bar.proc.running())
        # The rebuilt bar: fifteen buttons of 515 twips, five to a row.
        self.wait_until(lambda: self.session.geometry(self.bar_window(bar))[2:] ==
                        (twips_to_px(5 * 515), twips_to_px(harness.FIRST_BUTTON_TOP_TWIPS + 3 * 515)),
                        message="the rebuilt bar with three rows of larger buttons")

    def strip_tabs(self, bar, path):
        """The tabs seen in the strip: runs of pale columns along the strip
        between strip-coloured ones, left to right (start, end) in pixels."""
        rows = bar.screenshot_rows(path)
        top = twips_to_px(240 + 10)
        band = rows[top + 2:top + 16]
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
        return tabs

    def test_group_added_from_the_dialog_has_its_tab_on_the_rebuilt_bar(self):
        bar = self.start_bar()
        bar.wait_rest()
        shots = os.path.join(self.session.root, "shots")
        os.makedirs(shots)
        self.wait_until(lambda: len(self.strip_tabs(bar, os.path.join(shots, "before.ppm"))) == 1,
                        message="one tab")

        dialog = self.open_settings(bar)
        self.click_in(dialog, ADD_BUTTON)
        prompt = bar.message_box(PROMPT_TITLE)
        # The prompt stands at 2100, 2100 twips on the screen.
        self.assertEqual(self.session.frame_geometry(prompt)[:2], (140, 140))
        self.session.activate_and_wait(prompt, message="the prompt to have the focus")
        self.session.key("ctrl+a")
        self.session.run(["xdotool", "type", "--delay", "20", "Work"])
        self.session.key("Return")
        self.wait_until(lambda: self.session.window_gone(prompt), message="the prompt to close")
        self.wait_until(lambda: harness.data_lines(bar.data_file("Log3.DTQ")) == ["Группа-1", "Work"],
                        message="the group file with the new group")

        self.close_with_wm(dialog)
        self.wait_until(lambda: self.settings.read().get("\u2116TabStrip") == "1", message="two groups saved")
        self.bar_window(bar)
        bar.wait_rest()
        tabs = self.wait_until(lambda: (lambda t: t if len(t) == 2 else None)(
            self.strip_tabs(bar, os.path.join(shots, "after.ppm"))), message="two tabs")
        # The second tab starts a small gap after the first.
        self.assertLessEqual(tabs[1][0] - tabs[0][1], 4)


if __name__ == "__main__":
    harness.main()
