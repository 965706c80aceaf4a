"""What a screen reader hears of the real bar through AT-SPI, on a private
session bus with its own accessibility bus: an assigned button by its
target's name, an empty one as "Пустая кнопка N", the group tabs as page
tabs named after their groups, and each control of the settings dialog by
its caption."""

import os
import sys

import atspi
import harness

PLACED = {"Left": "6000", "Top": "4500"}
SETTINGS_CONTROLS = [
    ("scroll bar", "Размер кнопок"),
    ("scroll bar", "Количество кнопок"),
    ("scroll bar", "Видимость  формы"),
    ("check box", "Поместить в автозагрузку"),
    ("check box", "Назначить поверх окон"),
    ("check box", "Разрешить автоматическую замену, при перетаскивании на кнопку, пути и иконки  на новые, "
                  "даже если там уже место было занято."),
]


class Accessibility(harness.BarTestCase):
    def tree(self, pid, address):
        """(role, name, showing) of each object of the process's tree."""
        return [(o["role"], o["name"], o["showing"]) for o in atspi.tree(self, pid, address)]

    def wait_for(self, pid, address, wanted, message):
        """Polls the tree (one walk takes a good part of a second) until it
        holds every (role, name) of wanted, shown; the tree."""
        last = []

        def found():
            last[:] = self.tree(pid, address)
            shown = {(role, name) for role, name, showing in last if showing}
            return last if all(w in shown for w in wanted) else None
        try:
            return self.wait_until(found, timeout=40, message=message)
        except harness.WaitTimeout:
            print("\n".join(repr(row) for row in last), file=sys.stderr)
            raise

    def test_a_screen_reader_hears_the_names(self):
        why = atspi.missing()
        if why:
            print("SKIPPED: e2e_accessibility: %s (scripts/deps.sh test installs it)" % why)
            return
        s = self.session
        address = atspi.private_bus(self)
        target = os.path.join(s.root, "Отчёт за год.txt")
        with open(target, "w") as f:
            f.write("x\n")
        folder = s.make_program_folder()
        harness.write_data_files(folder, {1: target}, ["Работа", "Дом"])
        self.settings.write(dict(PLACED, **{"\u2116TabStrip": "1"}))
        bar = s.start_bar(program_folder=folder,
                          env=dict(atspi.BAR_ENV, DBUS_SESSION_BUS_ADDRESS=address))
        bar.wait_rest()

        tree = self.wait_for(bar.pid, address,
                             [("push button", "Отчёт за год.txt"), ("push button", "Пустая кнопка 1"),
                              ("push button", "Пустая кнопка 10"), ("page tab", "Работа"), ("page tab", "Дом"),
                              ("page tab list", "")],
                             "the buttons' and tabs' names")
        # No nameless push button among the shown launch buttons.
        self.assertEqual([row for row in tree if row[0] == "push button" and not row[1] and row[2]], [])

        self.open_settings(bar)
        self.wait_for(bar.pid, address, SETTINGS_CONTROLS, "the settings dialog's controls by their captions")


if __name__ == "__main__":
    harness.main()
