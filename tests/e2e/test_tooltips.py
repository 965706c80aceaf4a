"""A button's tooltip shows while another program's window is the active
one, which is how a launch bar is mostly met."""

import os

import harness

PLACED = {"Left": "6000", "Top": "4500"}


class Tooltips(harness.BarTestCase):
    def tooltips(self, bar):
        """The bar's tooltip windows on the screen."""
        return [w for w in self.session.search(pid=bar.pid)
                if "_NET_WM_WINDOW_TYPE_TOOLTIP" in self.session.xprop(w, "_NET_WM_WINDOW_TYPE")]

    def test_tooltip_while_another_window_is_active(self):
        s = self.session
        target = os.path.join(s.root, "Отчёт за май.txt")
        with open(target, "w") as f:
            f.write("x")
        folder = s.make_program_folder()
        lines = [target] + [" %d " % k for k in range(1, 301)]
        for name in ("Log.DTQ", "Log2.DTQ"):
            with open(os.path.join(folder, name), "wb") as f:
                f.write("".join(line + "\r\n" for line in lines).encode("cp1251"))
        self.settings.write(PLACED)
        bar = self.start_bar(program_folder=folder)
        bar.wait_rest()

        # Another program's window has the keyboard.
        _, other = s.start_dragsource()
        s.activate_and_wait(other, message="the other window to be active")
        self.assertNotEqual(s.active_window(), bar.window())

        x, y = bar.point(*bar.button_center_twips(0))
        nudge = [0]

        def shown():
            # Small movements over the button, as a hand makes them.
            nudge[0] += 1
            if nudge[0] % 25 == 1:
                s.pointer_to(x + nudge[0] // 25 % 3, y)
            return self.tooltips(bar)
        self.wait_until(shown, timeout=10, message="the button's tooltip")
        self.assertNotEqual(s.active_window(), bar.window())


if __name__ == "__main__":
    harness.main()
