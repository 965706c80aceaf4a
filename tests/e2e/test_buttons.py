"""The launch buttons of the real bar: files dropped from another process
over XDND, clicks that open them through xdg-open and .desktop entries, the
hover opacity and the snap after a resize by the window manager."""

import os
import unittest
import urllib.parse

import harness
from harness import alpha_value

# Where the tests put the bar: clear of the drag source at the top left.
PLACED = {"Left": "6000", "Top": "4500"}
OPAQUE = 0xFFFFFFFF

# A file name that a shell, a .desktop Exec line or an URI would mangle.
AWKWARD_FOLDER = "Мои документы; $(x)"
AWKWARD_NAME = "отчёт \"итог\" 'q' ; $(touch x) & ёж.txt"


class Buttons(harness.BarTestCase):
    def setUp(self):
        super().setUp()
        self.files = os.path.join(self.session.root, "files")
        os.makedirs(self.files)
        self.records = os.path.join(self.session.root, "records")
        os.makedirs(self.records)
        self.settings.write(PLACED)

    def start_placed_bar(self):
        bar = self.start_bar()
        bar.wait_rest()
        return bar

    def recorder(self, name):
        """A program that writes its arguments (NUL-separated) to a record
        file; its path and the record's."""
        record = os.path.join(self.records, name)
        script = os.path.join(self.session.root, "record-%s.sh" % name)
        with open(script, "w") as f:
            f.write("#!/bin/sh\nprintf '%%s\\0' \"$@\" > '%s.part' && mv '%s.part' '%s'\n" % (record, record, record))
        os.chmod(script, 0o755)
        return script, record

    def register_handler(self, mime_type, name):
        """Makes a recorder the default application of the MIME type for
        xdg-open, in the session's own XDG folders."""
        script, record = self.recorder(name)
        apps = os.path.join(self.session.data_home, "applications")
        os.makedirs(apps, exist_ok=True)
        desktop_id = "e2e-%s.desktop" % name
        with open(os.path.join(apps, desktop_id), "w") as f:
            f.write("[Desktop Entry]\nType=Application\nName=E2E %s\nExec=%s %%f\nMimeType=%s;\nNoDisplay=true\n"
                    % (name, script, mime_type))
        mimeapps = os.path.join(self.session.config_home, "mimeapps.list")
        with open(mimeapps, "a") as f:
            f.write("[Default Applications]\n%s=%s\n" % (mime_type, desktop_id))
        return record

    def recorded(self, record):
        with open(record, "rb") as f:
            return f.read().split(b"\0")[:-1]

    def test_dropped_file_is_assigned_and_a_click_opens_it_through_xdg_open(self):
        folder = os.path.join(self.files, AWKWARD_FOLDER)
        os.makedirs(folder)
        path = os.path.join(folder, AWKWARD_NAME)
        with open(path, "w") as f:
            f.write("plain text\n")
        record = self.register_handler("text/plain", "text")
        bar = self.start_placed_bar()
        before = harness.data_lines(bar.data_file())

        self.drop(bar, 3, path, expect=path)
        after = harness.data_lines(bar.data_file())
        self.assertEqual([k for k in range(301) if before[k] != after[k]], [3], "only line 3 changes")

        bar.click_button(3)
        self.wait_until(lambda: os.path.exists(record), message="the handler to run")
        self.assertEqual(self.recorded(record), [path.encode("utf-8")])
        self.assertFalse(os.path.exists(os.path.join(folder, "x")), "a name was run through a shell")

    def test_names_outside_windows_1251(self):
        """Names Windows-1251 cannot spell are assigned: the data files hold
        them as file URIs (plain ASCII, so the files stay Windows-1251 text
        an earlier version reads as empty slots), and a click opens the
        right file, after a restart too. A name that is not in the
        system's encoding cannot be kept: it is refused while it is dragged,
        and the bar says why once it is let go."""
        names = ["Café résumé.txt", "Über Größe.txt", "日本語の資料.txt", "отчёт 😀.txt"]
        paths = [os.path.join(self.files, n) for n in names]
        for p in paths:
            with open(p, "w") as f:
                f.write("text\n")
        record = self.register_handler("text/plain", "text")
        bar = self.start_placed_bar()
        for button, path in enumerate(paths):
            uri = "file://" + urllib.parse.quote(path, safe="/!$&'()*+,;=:@")
            self.drop(bar, button, path, expect=uri)
        raw = bar.data_file()
        self.assertTrue(all(b < 0x80 for b in raw), "Log.DTQ is plain ASCII")

        for restart in (False, True):
            if restart:
                self.assertEqual(bar.stop(), 0)
                bar = self.start_bar(program_folder=bar.folder)
                bar.wait_rest()
            for button, path in enumerate(paths):
                with self.subTest(name=names[button], restart=restart):
                    if os.path.exists(record):
                        os.remove(record)
                    bar.click_button(button)
                    self.wait_until(lambda: os.path.exists(record), message="the handler to run")
                    self.assertEqual(self.recorded(record), [path.encode("utf-8")])

        # Bytes that are no UTF-8: the name reaches the bar with U+FFFD in
        # their place, and names nothing.
        lost = os.path.join(self.files, "\udcffname.txt")
        with open(os.fsencode(lost), "w") as f:
            f.write("text\n")
        source = self.drop(bar, 5, lost)
        self.assertEqual(harness.drag_result(source), "ignore")
        box = bar.message_box(harness.APP_TITLE)
        bar.close_message_box(box)
        source.stop()
        self.assertEqual(bar.slot(5), " 5 ")

    def test_dropped_folder_and_desktop_entry_show_faces_and_open(self):
        folder = os.path.join(self.files, "Папка проекта")
        os.makedirs(folder)
        folder_record = self.register_handler("inode/directory", "folder")
        entry_script, entry_record = self.recorder("entry")
        entry = os.path.join(self.files, "Редактор.desktop")
        with open(entry, "w") as f:
            f.write("[Desktop Entry]\nType=Application\nName=Редактор\nIcon=accessories-text-editor\n"
                    "Exec=%s --from-entry \"two words\"\n" % entry_script)
        cases = [
            # (what, button, path, record, expected arguments)
            ("folder", 1, folder, folder_record, [folder.encode("utf-8")]),
            ("desktop entry", 2, entry, entry_record, [b"--from-entry", b"two words"]),
        ]
        bar = self.start_placed_bar()
        for _, button, path, _, _ in cases:
            self.drop(bar, button, path, expect=path)

        rows = bar.wait_faces([button for _, button, _, _, _ in cases])
        self.assertEqual(bar.button_pixels(8, rows), bar.button_pixels(9, rows), "two empty buttons look alike")
        for what, button, path, record, expected in cases:
            with self.subTest(what):
                bar.click_button(button)
                self.wait_until(lambda: os.path.exists(record), message="the %s to open" % what)
                self.assertEqual(self.recorded(record), expected)

    def test_without_an_icon_theme_buttons_show_pictures_and_the_first_run_exports_them(self):
        """XDG_DATA_DIRS names a folder without icons (nor a MIME database):
        what the buttons hold still shows, and the Icon folder is full."""
        no_icons = os.path.join(self.session.root, "no icons")
        os.makedirs(no_icons)
        text = os.path.join(self.files, "notes.txt")
        with open(text, "w") as f:
            f.write("plain text\n")
        folder = os.path.join(self.files, "Папка")
        os.makedirs(folder)
        entry = os.path.join(self.files, "editor.desktop")
        with open(entry, "w") as f:
            f.write("[Desktop Entry]\nType=Application\nName=Editor\nIcon=accessories-text-editor\nExec=true\n")
        photo = os.path.join(self.files, "picture.bmp")
        harness.write_bmp(photo, 48, 48, (255, 0, 0))
        bar = self.start_bar(env={"XDG_DATA_DIRS": no_icons})
        bar.wait_rest()
        for button, path in enumerate((text, folder, entry, photo)):
            self.drop(bar, button, path, expect=path)
        bar.wait_faces(range(4))
        # The picture shows itself: red at the middle of its button. Waited
        # for: on a loaded machine a face can follow its path's late answer
        # to the probe, while the pointer's highlight alone already sets the
        # button apart from an empty one.
        x, y, w, h = bar.button_rect(3)
        path = os.path.join(self.session.root, "picture-face.ppm")

        def shown():
            rows = bar.screenshot_rows(path)
            r, g, b = rows[y + h // 2][x + w // 2]
            distinct = len({repr(bar.button_pixels(k, rows)) for k in range(4)})
            return (r, g, b, distinct) if r > 200 and g < 80 and b < 80 and distinct == 4 else None
        # Each kind has a picture of its own, and the picture its own pixels.
        self.wait_until(shown, message="four faces of their own, the picture's red")

        for name in ("Skin", "Icon"):
            path = os.path.join(bar.folder, name)
            self.wait_until(lambda: os.path.isdir(path), message=name + " to be written")
        self.assertEqual(len(os.listdir(os.path.join(bar.folder, "Skin"))), 5)
        self.assertGreaterEqual(len(os.listdir(os.path.join(bar.folder, "Icon"))), 40)

    def test_drop_rules(self):
        a, b, c, sentinel = (os.path.join(self.files, n) for n in ("a.txt", "b b.txt", "в.txt", "later.txt"))
        for p in (a, b, c, sentinel):
            with open(p, "w") as f:
                f.write(p)
        cases = [
            # (what, Chk3, assigned before, dropped together, line 4 afterwards)
            ("of several files the last counts", "0", None, [a, b, c], c),
            ("an assigned button keeps its file", "0", a, [b], a),
            ("replacing allowed: the new file wins", "1", a, [b], b),
        ]
        for what, replace, before, dropped, expect in cases:
            with self.subTest(what):
                self.settings.write(dict(PLACED, Chk3=replace))
                bar = self.start_placed_bar()
                try:
                    if before:
                        self.drop(bar, 4, before, expect=before)
                    source = self.drop(bar, 4, *dropped)
                    # The bar handles drops in order: once a later drop on
                    # another button is written, the one on button 4 is done.
                    self.drop(bar, 9, sentinel, expect=sentinel)
                    source.stop()
                    self.assertEqual(bar.slot(4), expect)
                    self.assertEqual(bar.slot(4, "Log2.DTQ"), expect)
                finally:
                    self.assertEqual(bar.stop(), 0)

    def test_drop_answers_the_source(self):
        """What the drag source is told at the end of its drag: a file the
        bar takes is a copy or a link, never a move (the source would then
        delete the user's file), and a drop the bar does not take is
        ignored."""
        kept, dropped, sentinel = (os.path.join(self.files, n) for n in ("kept.txt", "новый.txt", "later.txt"))
        for p in (kept, dropped, sentinel):
            with open(p, "w") as f:
                f.write(p)
        bar = self.start_placed_bar()
        self.drop(bar, 4, kept, expect=kept)
        cases = [
            # (what, button, mode of the source, files, what the source is told, line afterwards)
            ("a copy onto an empty button", 0, None, [dropped], "copy", dropped),
            ("a move is taken as a copy", 1, "move", [dropped], "copy", dropped),
            ("a drag that offers nothing but a move", 2, "move-only", [dropped], "ignore", " 2 "),
            ("dragged text", 3, None, [], "ignore", " 3 "),
            ("an assigned button while replacing is not allowed", 4, "move", [dropped], "ignore", kept),
        ]
        sources = []
        for what, button, mode, files, told, _ in cases:
            with self.subTest(what):
                source = self.drop(bar, button, *files, mode=mode)
                sources.append(source)
                self.assertEqual(harness.drag_result(source), told)
        # The bar handles drops in order: once a later drop is written, the
        # ones before it are done.
        self.drop(bar, 9, sentinel, expect=sentinel)
        for source in sources:
            source.stop()
        for what, button, _, _, _, line in cases:
            with self.subTest(what):
                self.assertEqual(bar.slot(button), line)
                self.assertEqual(bar.slot(button, "Log2.DTQ"), line)
        self.assertTrue(os.path.exists(dropped))

    def test_opacity_follows_the_pointer(self):
        bar = self.start_placed_bar()
        x, y, w, h = bar.frame_geometry()
        for what, point in [("over a button", bar.point(*bar.button_center_twips(7))),
                            ("over the backdrop above the tabs", bar.point(1500, 100))]:
            with self.subTest(what):
                self.session.pointer_to(*point)
                self.wait_until(lambda: bar.opacity() == OPAQUE, message="the bar to turn opaque " + what)
                self.session.pointer_to(x + w + 60, y + h + 60)
                self.wait_until(lambda: bar.opacity() == alpha_value(50), message="the bar to go back to rest")


class Snap(harness.BarTestCase):
    """After any resize the bar fits its width to whole buttons and its height
    to the last shown button (10 buttons, 500 twips each)."""

    @staticmethod
    def snapped_size(columns, count=10, size_tw=500):
        rows = -(-count // columns)
        last_top = 540 + (rows - 1) * size_tw
        return round(columns * size_tw / 15), round((last_top + size_tw) / 15)

    def setUp(self):
        super().setUp()
        self.bar = self.start_bar()
        self.bar.wait_rest()
        self.assertEqual(self.bar.client_geometry()[2:], self.snapped_size(5))

    def press_grip_and_drag_to(self, inner_width):
        """Presses the frame's bottom right grip and drags it until the inside
        is inner_width wide; the button stays held."""
        s, bar = self.session, self.bar
        fx, fy, fw, fh = bar.frame_geometry()
        gx, gy = fx + fw - 3, fy + fh - 2
        cw = bar.client_geometry()[2]
        s.run(["xdotool", "mousemove", str(gx), str(gy), "mousedown", "1", "sleep", "0.05",
               "mousemove", str(gx + 3), str(gy + 3), "sleep", "0.05",
               "mousemove", str(gx + inner_width - cw), str(gy + 20)])
        self.addCleanup(lambda: s.run(["xdotool", "mouseup", "1"], check=False))
        self.wait_until(lambda: bar.client_geometry()[2] == inner_width, message="the window manager to resize")

    def columns_shown(self, columns):
        """True when the grid is laid out with that many columns: button
        `columns - 1` ends the first row and looks like button 0."""
        rows = self.bar.screenshot_rows(os.path.join(self.session.root, "grid.ppm"))
        first = self.bar.button_pixels(0, rows, per_row=columns)
        last_of_row = self.bar.button_pixels(columns - 1, rows, per_row=columns)
        return len(last_of_row) == len(first) and len(last_of_row[0]) == len(first[0]) and last_of_row == first

    def test_border_drag_sets_the_columns_and_the_release_snaps(self):
        s, bar = self.session, self.bar
        # (inner width dragged to, columns that fit)
        for width, columns in [(250, 7), (60, 1), (140, 4)]:
            with self.subTest(width=width):
                self.press_grip_and_drag_to(width)
                if columns > 1:
                    # The grid follows the width while the button is held.
                    self.wait_until(lambda: self.columns_shown(columns), message="the grid to re-flow")
                else:
                    self.wait_until(lambda: self.columns_shown(1) and bar.client_geometry()[2] == width,
                                    message="the grid to re-flow")
                s.run(["xdotool", "mouseup", "1"])
                self.wait_until(lambda: bar.client_geometry()[2:] == self.snapped_size(columns),
                                message="the snap to %d columns" % columns)
                s.pointer_to(*harness.FAR_POINT)

    def test_window_manager_resize_while_the_button_is_held_elsewhere(self):
        # The left button is held on the desktop while the window manager
        # resizes the bar: the bar follows the new width and snaps on release.
        s, bar = self.session, self.bar
        x, y, _, _ = bar.frame_geometry()
        s.run(["xdotool", "mousedown", "1"])
        self.addCleanup(lambda: s.run(["xdotool", "mouseup", "1"], check=False))
        s.run(["xdotool", "windowsize", str(bar.window()), "280", "200"])
        self.wait_until(lambda: bar.client_geometry()[2] == 280, message="the window manager to resize")
        self.wait_until(lambda: self.columns_shown(8), message="the grid to re-flow")
        s.run(["xdotool", "mouseup", "1"])
        self.wait_until(lambda: bar.client_geometry()[2:] == self.snapped_size(8), message="the snap")
        self.assertEqual(bar.frame_geometry()[:2], (x, y), "the snap keeps the frame where it was")

    def test_bar_is_opaque_while_its_border_is_dragged(self):
        self.press_grip_and_drag_to(250)
        self.wait_until(lambda: self.columns_shown(7), message="the grid to re-flow")
        self.wait_until(lambda: self.bar.opacity() == OPAQUE, timeout=3, message="the bar to turn opaque")


if __name__ == "__main__":
    harness.main()
