"""Message boxes of the real bar under openbox: a message stands in front of
the program's window in front, the topmost settings dialog or picture
chooser included, and belongs to it (WM_TRANSIENT_FOR). The message of a
second start stands in front of the first bar's windows."""

import os
import time

import harness

HELP_CAPTION = "Справка"
CHOOSER_TITLE = "Выбор"


class Windows:
    def stacking(self):
        """Client windows from the bottom to the top, as openbox keeps them."""
        text = self.session.run(["xprop", "-root", "_NET_CLIENT_LIST_STACKING"])
        return [int(w, 16) for w in text.split("#", 1)[1].replace(",", " ").split()]

    def transient_for(self, win):
        """The window that win belongs to, or None."""
        text = self.session.run(["xprop", "-id", str(win), "WM_TRANSIENT_FOR"], check=False)
        return int(text.split("#", 1)[1], 16) if "#" in text else None

    def menu_item(self, bar, downs):
        """Right click on the bar's backdrop, then the menu's item number downs."""
        s = self.session
        before = set(s.search(pid=bar.pid))
        bar.click_twips(1000, 90, button=3)
        self.wait_until(lambda: set(s.search(pid=bar.pid)) - before, message="the context menu")
        s.run(["xdotool", "key"] + ["Down"] * downs + ["Return"])


class Messages(Windows, harness.BarTestCase):
    def assert_in_front_of(self, bar, window):
        self.menu_item(bar, 5)  # "Справка"
        box = bar.message_box(HELP_CAPTION)
        self.assertEqual(self.transient_for(box), window)
        order = self.wait_until(lambda: (lambda o: o if box in o else None)(self.stacking()),
                                message="the box in the stacking order")
        self.assertGreater(order.index(box), order.index(window), "the box stands above the window in front")
        self.assertGreater(order.index(box), order.index(bar.window()))
        bar.close_message_box(box)

    def test_message_in_front_of_the_settings_dialog(self):
        self.settings.write({"Left": "6000", "Top": "4500"})
        bar = self.start_bar()
        bar.wait_rest()
        dialog = self.open_settings(bar)
        self.assert_in_front_of(bar, dialog)

    def test_message_in_front_of_the_picture_chooser(self):
        self.settings.write({"Left": "6000", "Top": "4500"})
        bar = self.start_bar()
        bar.wait_rest()
        self.menu_item(bar, 4)  # "Сменить обложку"
        chooser = self.session.wait_window(pid=bar.pid, name="^%s" % CHOOSER_TITLE)
        self.assert_in_front_of(bar, chooser)


class SecondStart(Windows, harness.BarTestCase):
    """The message of a second start stands in front of the first bar's
    windows, its topmost ones included, for as long as it is open."""

    def assert_message_in_front(self, bar, windows):
        second = self.start_bar(program_folder=bar.folder)
        box = second.message_box(harness.APP_TITLE)
        self.wait_until(lambda: box in self.stacking(), message="the box in the stacking order")
        # Looked at for a second: the first bar's windows that keep
        # themselves above others (the question every 200 ms) must not come
        # over it.
        deadline = time.monotonic() + 1.0
        while time.monotonic() < deadline:
            order = self.stacking()
            for window in windows:
                self.assertGreater(order.index(box), order.index(window), "the message above window %d" % window)
            time.sleep(harness.POLL)
        second.close_message_box(box)
        self.wait_until(lambda: not second.proc.running(), message="the second start to end")
        self.assertEqual(second.proc.returncode(), 0)

    def test_in_front_of_the_topmost_bar_and_its_settings_dialog(self):
        self.settings.write({"Left": "6000", "Top": "4500", "Chk1": "1"})
        bar = self.start_bar()
        bar.wait_rest()
        dialog = self.open_settings(bar)
        self.assert_message_in_front(bar, [bar.window(), dialog])

    def test_in_front_of_the_question_of_the_chooser(self):
        self.settings.write({"Left": "6000", "Top": "4500"})
        folder = self.session.make_program_folder()
        os.makedirs(os.path.join(folder, "Skin"))
        harness.write_bmp(os.path.join(folder, "Skin", "green.bmp"), 100, 70, (0, 160, 0))
        bar = self.start_bar(program_folder=folder)
        bar.wait_rest()
        s = self.session
        self.menu_item(bar, 4)  # "Сменить обложку"
        chooser = s.wait_window(pid=bar.pid, name="^%s" % CHOOSER_TITLE)
        x, y, _, _ = s.geometry(chooser)
        s.click(x + 10 + 18, y + 10 + 18)
        question = s.wait_window(pid=bar.pid, name="^Выбранная обложка$")
        s.pointer_to(*harness.FAR_POINT)
        self.assert_message_in_front(bar, [bar.window(), question])

if __name__ == "__main__":
    harness.main()
