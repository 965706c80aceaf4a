"""Closing the real bar by the window manager (what its close box sends)
while other windows of the program are open: they go with the bar and the
process ends, so that a later start finds no bar without a window. And a
close while a message of the bar is open, or one that the close itself
says, goes on once the message is read."""

import os
import time

import harness

PLACED = {"Left": "6000", "Top": "4500"}
# The chooser: cell k at 10 + 32 * (k % 10), 10 + 32 * (k // 10), 37 pixels.
CELL_MARGIN, CELL_SIZE = 10, 37
# A line of the settings file that cannot be read: saving drops it and
# keeps the file as it was beside it, which the bar says once.
UNREADABLE_LINE = "no equals here\n"
BAK_NOTICE_CAPTION = harness.APP_TITLE


class Closing(harness.BarTestCase):
    def menu(self, bar, item, button=None):
        """Right click on a button (or on the backdrop above the tabs), then
        the menu's item number `item` (1 = first)."""
        s = self.session
        before = set(s.search(pid=bar.pid))
        if button is None:
            bar.click_twips(1000, 90, button=3)
        else:
            bar.click_button(button, button=3)
        self.wait_until(lambda: set(s.search(pid=bar.pid)) - before, message="the context menu")
        s.run(["xdotool", "key"] + ["Down"] * item + ["Return"])

    def close_bar(self, bar):
        self.session.run(["wmctrl", "-i", "-c", hex(bar.window())])

    def names(self, bar):
        return [self.session.run(["xdotool", "getwindowname", str(w)], check=False).strip()
                for w in self.session.search(pid=bar.pid)]

    def open_icon_question(self, bar):
        """"Сменить иконку" on an assigned button, then a picture: the
        question "Выбор иконки."."""
        s = self.session
        icons = os.path.join(bar.folder, "Icon")
        os.makedirs(icons, exist_ok=True)
        harness.write_bmp(os.path.join(icons, "red.bmp"), 34, 34, (200, 0, 0))
        target = os.path.join(self.session.root, "Отчёт.txt")
        with open(target, "w") as f:
            f.write("x")
        self.drop(bar, 2, target, expect=target)
        self.menu(bar, 1, button=2)  # "Сменить иконку"
        chooser = s.wait_window(pid=bar.pid, name="^Доступно")
        x, y, _, _ = s.geometry(chooser)
        s.click(x + CELL_MARGIN + CELL_SIZE // 2, y + CELL_MARGIN + CELL_SIZE // 2)
        self.wait_until(lambda: s.window_gone(chooser), message="the chooser to hide")
        return s.wait_window(pid=bar.pid, name=r"^Выбор иконки\.$")

    def open_skin_question(self, bar):
        s = self.session
        skins = os.path.join(bar.folder, "Skin")
        os.makedirs(skins, exist_ok=True)
        harness.write_bmp(os.path.join(skins, "green.bmp"), 100, 70, (0, 160, 0))
        self.menu(bar, 4)  # "Сменить обложку"
        chooser = s.wait_window(pid=bar.pid, name="^Выбор обложки$")
        x, y, _, _ = s.geometry(chooser)
        s.click(x + CELL_MARGIN + CELL_SIZE // 2, y + CELL_MARGIN + CELL_SIZE // 2)
        self.wait_until(lambda: s.window_gone(chooser), message="the chooser to hide")
        return s.wait_window(pid=bar.pid, name="^Выбранная обложка$")

    def open_about(self, bar):
        self.menu(bar, 6)  # "О программе"
        # A tool window with the program's name, as the bar's.
        s = self.session
        return self.wait_until(lambda: ([w for w in s.search(pid=bar.pid, name="^%s$" % harness.APP_TITLE)
                                         if w != bar.window()] or [None])[0], message="the About box")

    def run_case(self, case, *args):
        """Runs one case; a bar that a failed case left running goes, so
        that the next case can start one."""
        started = []
        try:
            case(started, *args)
        finally:
            for bar in started:
                if bar.proc.running():
                    bar.proc.stop()

    def start_placed(self, started, program_folder=None):
        bar = self.start_bar(program_folder=program_folder, env=harness.Bar.PLACE_LOG)
        started.append(bar)
        bar.wait_rest()
        return bar

    def test_closing_the_bar_closes_its_windows(self):
        cases = [
            ("the question of the icon chooser", self.open_icon_question),
            ("the question of the skin chooser", self.open_skin_question),
            ("the About box", self.open_about),
            ("the settings dialog", self.open_settings),
        ]
        for what, open_window in cases:
            with self.subTest(what):
                self.settings.write(PLACED)
                self.run_case(self.closing_with_a_window_open, open_window)

    def closing_with_a_window_open(self, started, open_window):
        bar = self.start_placed(started)
        window = open_window(bar)
        self.session.pointer_to(*harness.FAR_POINT)
        self.close_bar(bar)
        self.wait_until(lambda: not bar.proc.running(), timeout=10,
                        message="the program to end with its bar (left: %r)" % self.names(bar))
        self.assertEqual(bar.proc.returncode(), 0)
        self.assertTrue(self.session.window_gone(window))
        # A later start is a bar, not "Программа уже запущена!".
        again = self.start_placed(started, program_folder=bar.folder)
        self.assertEqual(again.stop(), 0)

    def test_close_goes_on_after_the_information(self):
        """The settings file holds a line that cannot be read: the first
        save says what it does with it. A close during that information, or
        one that shows it, ends the program once it is read."""
        for what, moved in [("the information open when the bar is closed", True),
                            ("the information shown by the close", False)]:
            with self.subTest(what):
                self.settings.write(PLACED)
                with open(self.settings.path, "a") as f:
                    f.write(UNREADABLE_LINE)
                self.run_case(self.closing_with_the_information, moved)

    def closing_with_the_information(self, started, moved):
        bar = self.start_placed(started)
        s = self.session
        if moved:
            # The new place is saved a second later, and the information
            # comes with that save.
            bar.move_as_user(523, 411)
            box = bar.message_box(BAK_NOTICE_CAPTION)
            self.close_bar(bar)
        else:
            self.close_bar(bar)
            box = bar.message_box(BAK_NOTICE_CAPTION)
        if bar.proc.running() and not s.window_gone(box):
            bar.close_message_box(box)
        self.wait_until(lambda: not bar.proc.running(), timeout=10,
                        message="the program to end after the information (left: %r)" % self.names(bar))
        self.assertEqual(bar.proc.returncode(), 0)
        self.assertTrue(os.path.exists(self.settings.path + ".bak"))
        os.remove(self.settings.path + ".bak")
        self.assertEqual(sorted(self.settings.read()), sorted(harness.SETTING_KEYS))

    def open_skin_chooser(self, bar):
        self.menu(bar, 4)  # "Сменить обложку"
        return self.session.wait_window(pid=bar.pid, name="^Выбор обложки$")

    def test_window_destroyed_by_another_client(self):
        """Another client destroys a window of the bar (any X client may):
        the window goes as if closed (the About box's animation stops), the
        bar rests, the same menu item shows a new window, and closing the
        bar still ends the program. Before, a destroyed chooser stood in for
        every later one: "Сменить обложку" only raised the window that was
        no more."""
        cases = [
            ("the About box", self.open_about),
            ("the skin chooser", self.open_skin_chooser),
            ("the settings dialog", self.open_settings),
        ]
        for what, open_window in cases:
            with self.subTest(what):
                self.settings.write(PLACED)
                self.run_case(self.destroying_a_window, open_window)

    def destroying_a_window(self, started, open_window):
        s = self.session
        bar = self.start_placed(started)
        settings = open_window == self.open_settings

        def reloaded(old):
            # Closed, the settings load the bar anew, in a window of its own.
            if settings:
                self.wait_until(lambda: s.window_gone(old), message="the bar's window to be made anew")
                bar.forget_window()
                bar.wait_rest()

        window = open_window(bar)
        self.wait_until(lambda: s.wininfo(window)["map_state"] == "IsViewable", message="the window to show")
        old = bar.window()
        s.run([s.tool("tavik-destroywindow"), str(window)])
        s.pointer_to(*harness.FAR_POINT)
        reloaded(old)
        self.wait_until(lambda: bar.proc.running() and idle_for(bar.pid, 2.0), timeout=20,
                        message="the bar to rest, no timer of the window left running")
        again = open_window(bar)
        self.assertNotEqual(again, window)
        old = bar.window()
        self.close_with_wm(again)
        reloaded(old)
        self.close_bar(bar)
        self.wait_until(lambda: not bar.proc.running(), timeout=10,
                        message="the program to end with its bar (left: %r)" % self.names(bar))
        self.assertEqual(bar.proc.returncode(), 0)


def context_switches(pid):
    """Voluntary and involuntary switches of all the process's threads."""
    total = 0
    for tid in os.listdir("/proc/%d/task" % pid):
        try:
            with open("/proc/%d/task/%s/status" % (pid, tid)) as f:
                total += sum(int(line.split()[1]) for line in f if "ctxt_switches" in line)
        except OSError:
            continue
    return total


def idle_for(pid, seconds):
    """Whether the process woke at most once over that time: a timer that
    runs on, however slow, wakes it every interval."""
    before = context_switches(pid)
    time.sleep(seconds)
    return context_switches(pid) - before <= 1


if __name__ == "__main__":
    harness.main()
