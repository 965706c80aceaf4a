"""Targets as the desktop means them: a dropped desktop entry is called by
its Name in the user's language and started by GLib's rules (gio, which the
bar loads only then), in a session without a bus that stays without one; a
target that cannot be opened is named in a message."""

import os

import harness

PLACED = {"Left": "6000", "Top": "4500"}
APP_TITLE = harness.APP_TITLE


class Targets(harness.BarTestCase):
    def setUp(self):
        super().setUp()
        self.files = os.path.join(self.session.root, "files")
        os.makedirs(self.files)
        self.settings.write(PLACED)

    def write(self, name, data, mode=0o644):
        path = os.path.join(self.files, name)
        with open(path, "wb") as f:
            f.write(data)
        os.chmod(path, mode)
        return path

    def recorder(self, name):
        """A program that writes its arguments and then its environment
        (NUL-separated, a lone "--" between) to a record file."""
        record = os.path.join(self.session.root, "record-" + name)
        script = os.path.join(self.session.root, "program-" + name)
        with open(script, "w") as f:
            f.write("#!/bin/sh\n{ printf '%%s\\0' \"$@\" --; env -0; } > '%s.part' && mv '%s.part' '%s'\n"
                    % (record, record, record))
        os.chmod(script, 0o755)
        return script, record

    def recorded(self, record):
        with open(record, "rb") as f:
            parts = f.read().split(b"\0")
        cut = parts.index(b"--")
        return [p.decode() for p in parts[:cut]], [p.decode() for p in parts[cut + 1:] if p]

    def bar_processes(self):
        """The bar and the processes it started: they carry its marker in
        their environment."""
        return harness.marked_processes("TAVIK_E2E_BAR=" + self.session.root)

    @staticmethod
    def gio_mapped(pid):
        with open("/proc/%d/maps" % pid) as f:
            return "/libgio-2.0.so" in f.read()

    @staticmethod
    def zombie_children(pid):
        n = 0
        for child in os.listdir("/proc"):
            try:
                with open("/proc/%s/stat" % child) as f:
                    fields = f.read().rsplit(")", 1)[1].split()
            except (OSError, IndexError):
                continue
            if fields[0] == "Z" and fields[1] == str(pid):
                n += 1
        return n

    def caption_pixels(self, bar, button):
        """The backdrop caption while the pointer rests on the button: the
        top left corner of the bar, where the name is written."""
        s = self.session
        x, y, w, h = bar.client_geometry()
        left, top, size, _ = bar.button_rect(button)
        # Motion inside the button (an arrival alone is no motion).
        s.pointer_to(x + left + size // 2, y + top + size // 2)
        path = os.path.join(s.root, "caption.ppm")
        nudge = [0]

        def settled():
            nudge[0] += 1
            s.pointer_to(x + left + size // 2 + nudge[0] % 3, y + top + size // 2)
            first = harness.crop(bar.screenshot_rows(path), 0, 0, w, 16)
            second = harness.crop(bar.screenshot_rows(path), 0, 0, w, 16)
            return first if first == second else None
        return self.wait_until(settled, message="the caption of button %d" % button)

    def test_dropped_entry_is_named_by_the_menu_and_started_by_glib(self):
        program, record = self.recorder("entry")
        entry = self.write("notepad.desktop", (
            "[Desktop Entry]\nType=Application\nName=Notepad\nName[ru]=Блокнот\n"
            "Icon=accessories-text-editor\nExec=%s %%c %%k \"two words\"\n" % program).encode())
        # Plain files named as the entry is and is not called.
        same = self.write("Блокнот", b"x")
        other = self.write("notepad", b"x")
        env = {"LANGUAGE": "ru", "TAVIK_E2E_BAR": self.session.root}
        bar = self.start_bar(env=env)
        bar.wait_rest()
        for button, path in ((1, entry), (2, same), (3, other)):
            self.drop(bar, button, path, expect=path)

        shown = self.caption_pixels(bar, 1)
        self.assertTrue(shown == self.caption_pixels(bar, 2), "the entry is called by its Russian Name")
        self.assertTrue(shown != self.caption_pixels(bar, 3), "another name looks different")
        self.assertFalse(self.gio_mapped(bar.pid), "gio is loaded before a desktop entry is started")

        bar.click_button(1)
        self.wait_until(lambda: os.path.exists(record), message="the entry's program to run")
        self.assertTrue(self.gio_mapped(bar.pid), "the entry was started without gio")
        args, environment = self.recorded(record)
        self.assertEqual(args, ["Блокнот", entry, "two words"])
        # GLib says where it started it from; the bar's own stand-in for a
        # missing bus is not handed on.
        self.assertIn("GIO_LAUNCHED_DESKTOP_FILE=" + entry, environment)
        self.assertFalse([e for e in environment if e.startswith("DBUS_SESSION_BUS_ADDRESS=")])
        self.assertEqual(bar.stop(), 0)
        self.assertEqual([p for p in self.bar_processes() if p[1].startswith("dbus")], [],
                         "a dbus-launch or dbus-daemon was left behind")

    def test_a_target_that_does_not_open_is_named_in_a_message(self):
        # xdg-open finds no application for arbitrary bytes: no handler,
        # and the browser it falls back on fails too.
        browser = os.path.join(self.session.root, "no-browser")
        with open(browser, "w") as f:
            f.write("#!/bin/sh\nexit 1\n")
        os.chmod(browser, 0o755)
        no_handler = self.write("данные; 'x'.bin", bytes(range(256)) * 4)
        # Marked as a program, but no program the system can start.
        broken = self.write("сломанная программа", b"\x7fELF" + b"\0" * 60, 0o755)
        entry = self.write("missing.desktop", ("[Desktop Entry]\nType=Application\nName=Missing\n"
                                               "Name[ru]=Пропавшая\nExec=/nonexistent/program\n").encode())
        cases = [
            # (what, button, target, name in the message, why)
            ("xdg-open finds no handler", 1, no_handler, "данные; 'x'.bin",
             "не найдено приложение, которое его открывает"),
            ("the program cannot start", 2, broken, "сломанная программа",
             "система не может запустить этот файл как программу"),
            ("the entry's program is not installed", 3, entry, "Пропавшая",
             "нет программы, которую оно запускает (TryExec или Exec называет программу, которой нет)"),
        ]
        env = {"LANGUAGE": "ru", "BROWSER": browser, "QT_LOGGING_RULES": "tavik.bar.info=true"}
        bar = self.start_bar(env=env)
        bar.wait_rest()
        for _, button, target, _, _ in cases:
            self.drop(bar, button, target, expect=target)
        for what, button, target, name, why in cases:
            with self.subTest(what):
                bar.click_button(button)
                box = bar.message_box(APP_TITLE)
                text = "Не удалось открыть «%s»: %s.\n%s" % (name, why, target)
                self.wait_until(lambda: text in bar.proc.stderr(), message="the message naming %r" % name)
                bar.close_message_box(box)
        # The openers it started have ended and been reaped.
        self.wait_until(lambda: self.zombie_children(bar.pid) == 0, message="no ended child left unreaped")
        self.assertEqual(bar.stop(), 0)


if __name__ == "__main__":
    harness.main()
