"""Message boxes of the real bar under openbox: a message stands in front of
the program's window in front, the topmost settings dialog or picture
chooser included, and belongs to it (WM_TRANSIENT_FOR)."""

import harness

HELP_CAPTION = "Справка"
CHOOSER_TITLE = "Выбор"


class Messages(harness.BarTestCase):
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


if __name__ == "__main__":
    harness.main()
