"""The real bar by keyboard: Alt+X from another program's window hands the
bar the keyboard, a digit opens that button and the keyboard goes back to
the window that had it; Ctrl+Tab shows the next group; Alt+X again and Esc
give the keyboard back without opening anything; --show hands the bar the
keyboard as Alt+X does."""

import os

import harness

PLACED = {"Left": "6000", "Top": "4500"}


class Keyboard(harness.BarTestCase):
    def start_with(self, slots, groups):
        folder = self.session.make_program_folder()
        harness.write_data_files(folder, slots, groups)
        self.settings.write(dict(PLACED, **{"\u2116TabStrip": str(len(groups) - 1)}))
        bar = self.start_bar(program_folder=folder, env={"QT_LOGGING_RULES": "tavik.platform.info=true"})
        bar.wait_rest()
        return bar

    def alt_x(self, bar):
        s = self.session
        s.key("alt+x")
        self.wait_until(lambda: s.active_window() == bar.window(), message="the bar to have the keyboard")

    def test_alt_x_then_a_digit_opens_that_button_and_the_keyboard_goes_back(self):
        s = self.session
        first, third, other_group = self.write_program("first"), self.write_program("third"), self.write_program("other-group")
        bar = self.start_with({0: first, 2: third, 30: other_group}, ["Работа", "Дом"])
        _, source = s.start_dragsource()
        s.activate_and_wait(source, message="the other program's window to have the keyboard")

        self.alt_x(bar)
        s.key("3")
        self.wait_until(lambda: self.times_opened(bar, third) == 1, message="button 3's program")
        self.wait_until(lambda: s.active_window() == source, message="the keyboard back in the other window")
        self.assertEqual(self.times_opened(bar, first), 0, bar.proc.stderr())

        # Ctrl+Tab: the next group, whose first button "1" opens.
        self.alt_x(bar)
        s.key("ctrl+Tab")
        self.wait_until(lambda: self.settings.read().get("TabIndex") == "1", message="group 2 current")
        s.key("1")
        self.wait_until(lambda: self.times_opened(bar, other_group) == 1, message="group 2's first program")
        self.wait_until(lambda: s.active_window() == source, message="the keyboard back again")
        self.assertEqual(self.times_opened(bar, first), 0, bar.proc.stderr())

        # Alt+X twice, and Alt+X then Esc: back, and nothing opened.
        for back in ("alt+x", "Escape"):
            with self.subTest(back):
                self.alt_x(bar)
                s.key(back)
                self.wait_until(lambda: s.active_window() == source, message="the keyboard back after " + back)
        # tavik-ledge --show (Alt+X where the desktop binds it so) hands the
        # bar the keyboard as well.
        show = s.spawn([os.path.join(bar.folder, "tavik-ledge"), "--show"], name="show",
                       env={"DBUS_SESSION_BUS_ADDRESS": None})
        self.wait_until(lambda: not show.running(), message="--show to end")
        self.wait_until(lambda: s.active_window() == bar.window(), message="the bar to have the keyboard")
        s.key("2")
        self.wait_until(lambda: s.active_window() == source, message="the keyboard back after --show")
        self.assertEqual(self.times_opened(bar, first) + self.times_opened(bar, other_group), 1, bar.proc.stderr())
        self.assertEqual(self.times_opened(bar, third), 1, bar.proc.stderr())

    def test_the_frame_shows_on_the_framed_button(self):
        s = self.session
        bar = self.start_with({}, ["Работа"])
        _, source = s.start_dragsource()
        s.activate_and_wait(source)
        path = os.path.join(s.root, "bar.ppm")
        rows = bar.screenshot_rows(path)
        before = [bar.button_pixels(b, rows) for b in (0, 1)]
        self.alt_x(bar)
        s.key("Right")

        def framed():
            now = bar.screenshot_rows(path)
            return bar.button_pixels(1, now) != before[1] and bar.button_pixels(0, now) == before[0]
        self.wait_until(framed, message="the frame drawn on button 2 alone")
        s.key("Escape")
        self.wait_until(lambda: s.active_window() == source, message="the keyboard back")
        self.wait_until(lambda: bar.button_pixels(1, bar.screenshot_rows(path)) == before[1],
                        message="the frame gone with the keyboard")


if __name__ == "__main__":
    harness.main()
