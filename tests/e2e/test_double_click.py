"""A double click on a button, as many users open things, opens its target
once; two clicks far enough apart open it twice."""

import os

import harness

PLACED = {"Left": "6000", "Top": "4500"}


class DoubleClick(harness.BarTestCase):
    def test_a_double_click_opens_once(self):
        s = self.session
        first, marker = self.write_program("first"), self.write_program("marker")
        folder = s.make_program_folder()
        lines = [first, marker] + [" %d " % k for k in range(2, 301)]
        for name in ("Log.DTQ", "Log2.DTQ"):
            with open(os.path.join(folder, name), "wb") as f:
                f.write("".join(line + "\r\n" for line in lines).encode("cp1251"))
        self.settings.write(PLACED)
        bar = self.start_bar(program_folder=folder, env={"QT_LOGGING_RULES": "tavik.platform.info=true"})
        bar.wait_rest()

        x, y = bar.point(*bar.button_center_twips(0))
        s.run(["xdotool", "mousemove", str(x), str(y), "click", "--repeat", "2", "--delay", "80", "1"])
        # A click on another button afterwards: once it has been opened,
        # everything the double click did has been done.
        bar.click_button(1)
        self.wait_until(lambda: self.times_opened(bar, marker) == 1, message="the second button's program")
        self.assertEqual(self.times_opened(bar, first), 1, bar.proc.stderr())

        # Two single clicks with a pause between them are two launches.
        # (Qt's double-click interval is 400 ms unless the desktop says
        # otherwise.)
        s.run(["xdotool", "mousemove", str(x), str(y), "click", "--repeat", "2", "--delay", "900", "1"])
        bar.click_button(1)
        self.wait_until(lambda: self.times_opened(bar, marker) == 2, message="the second button's program again")
        self.assertEqual(self.times_opened(bar, first), 3, bar.proc.stderr())


if __name__ == "__main__":
    harness.main()
