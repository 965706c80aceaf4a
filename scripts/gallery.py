#!/usr/bin/env python3
"""A picture of every window and state of the bar that a user meets.

Starts the real program on a private X screen with openbox (the harness of
the end-to-end tests), walks through the bar, its context menu, the
settings dialog, the picture chooser and both of its questions, the About
box and the message boxes, and saves a PNG of each window, frame included,
at the normal scale and with QT_SCALE_FACTOR=2:

    python3 scripts/gallery.py [--build BUILD-FOLDER] [OUT-FOLDER]

BUILD-FOLDER defaults to build/, OUT-FOLDER to BUILD-FOLDER/gallery. The
pictures are named <scale>-<nn>-<what>.png. A state that could not be
reached is reported on stderr and the walk goes on with the next one.
"""

import argparse
import os
import shutil
import struct
import sys
import time
import traceback

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.normpath(os.path.join(HERE, ".."))
sys.path.insert(0, os.path.join(SOURCE, "tests", "e2e"))

import harness  # noqa: E402

# Room for the windows at twice the size.
harness.SCREEN_W, harness.SCREEN_H = 1920, 1200
harness.FAR_POINT = (harness.SCREEN_W - 5, harness.SCREEN_H - 5)

PLACED = {"Left": "6000", "Top": "4500"}
LONG_DOCUMENT = ("Годовой отчёт о проделанной работе отдела снабжения за две тысячи "
                 "двадцать шестой год (окончательная редакция).txt")
LONG_ICON = "Значок для папки с фотографиями из летней поездки на Байкал.bmp"
LONG_SKIN = "Обложка «Осенний лес после дождя» в тёплых тонах, вариант второй.bmp"

# Items of the context menu, counted from 1.
MENU_ICON, MENU_CLEAR, MENU_SETTINGS, MENU_SKIN, MENU_HELP, MENU_ABOUT = range(1, 7)


def write_bmp(path, width, height, top, bottom):
    """A 24-bit bitmap shading from one colour at the top to another."""
    rows = []
    for y in range(height):
        t = y / max(1, height - 1)
        c = tuple(int(a + (b - a) * t) for a, b in zip(top, bottom))
        row = bytes((c[2], c[1], c[0])) * width
        rows.append(row + b"\0" * (-len(row) % 4))
    pixels = b"".join(reversed(rows))
    header = struct.pack("<2sIHHI", b"BM", 54 + len(pixels), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    with open(path, "wb") as f:
        f.write(header + info + pixels)


def write_data_file(path, entries):
    with open(path, "wb") as f:
        f.write("".join(e + "\r\n" for e in entries).encode("cp1251"))


class Gallery:
    def __init__(self, out, scale):
        self.out = out
        self.scale = scale
        self.tag = "x%d" % scale
        self.count = 0
        self.failures = []
        self.s = harness.Session("gallery")
        self.settings = harness.SettingsFile(self.s)
        self.env = {"QT_SCALE_FACTOR": str(scale)} if scale != 1 else None
        self.bar = None

    # --- Helpers ---

    def px(self, twips):
        return harness.twips_to_px(twips) * self.scale

    def wait(self, condition, message, timeout=harness.DEFAULT_TIMEOUT):
        return harness.wait_until(condition, timeout, message)

    def save(self, what, win=None, frame=True):
        self.count += 1
        path = os.path.join(self.out, "%s-%02d-%s.png" % (self.tag, self.count, what))
        target = self.s.frame(win) if (win is not None and frame) else win
        if frame and win is not None:
            # A picture of the window itself, whatever lies over it now
            # (what lies over it is a fault of its own, seen on the screen
            # pictures).
            self.s.activate(win)
            self.settle(0.3)
        self.s.screenshot(path, target)
        print(path)
        return path

    def step(self, what, fn):
        try:
            fn()
        except Exception:
            self.failures.append(what)
            sys.stderr.write("gallery: %s (scale %d) failed:\n%s" % (what, self.scale, traceback.format_exc()))
            self.s.key("Escape")

    def new_windows(self, before, pid=None, name=None):
        return [w for w in self.s.search(pid=pid or self.bar.pid, name=name) if w not in before]

    def window_named(self, caption, pid=None, timeout=harness.DEFAULT_TIMEOUT):
        return self.s.wait_window(timeout=timeout, pid=pid or self.bar.pid, name="^%s$" % caption)

    def close(self, win):
        """Closes a window with the window manager's key; message boxes that
        come up meanwhile are answered."""
        def gone():
            if self.s.window_gone(win):
                return True
            for other in self.s.search(pid=self.bar.pid):
                if other != win and "_NET_WM_WINDOW_TYPE_DIALOG" in self.s.xprop(other, "_NET_WM_WINDOW_TYPE"):
                    self.bar.close_message_box(other)
            self.s.activate(win)
            self.s.key("alt+F4")
            return harness.wait_until(lambda: self.s.window_gone(win), 1.0, "the window to close")
        self.wait(gone, "the window to close")

    def press_in(self, win, rect_tw):
        x, y, _, _ = self.s.geometry(win)
        left, top, width, height = rect_tw
        self.s.click(x + self.px(left + width / 2), y + self.px(top + height / 2))

    def menu(self, item, button=None):
        before = set(self.s.search(pid=self.bar.pid))
        if button is None:
            self.s.click(*self.bar_point(1000, 90), button=3)
        else:
            self.s.click(*self.bar_point(*self.bar.button_center_twips(button)), button=3)
        menu = self.wait(lambda: self.new_windows(before), "the context menu")[0]
        if item is None:
            return menu
        self.s.run(["xdotool", "key"] + ["Down"] * item + ["Return"])
        return None

    def bar_point(self, x_tw, y_tw):
        x, y, _, _ = self.bar.client_geometry()
        return x + self.px(x_tw), y + self.px(y_tw)

    def start_bar(self):
        self.bar = self.s.start_bar(program_folder=self.folder, env=self.env)
        self.rest()
        return self.bar

    def rest(self):
        """The bar mapped and, if it gets there, at its resting opacity."""
        self.bar.window()
        try:
            self.bar.wait_rest()
        except harness.WaitTimeout:
            sys.stderr.write("gallery: the bar does not come to rest at scale %d\n" % self.scale)

    def settle(self, seconds=0.4):
        # The pictures are for people: a moment for painting to finish.
        time.sleep(seconds)

    # --- The walk ---

    def run(self):
        self.s.start_x()
        self.settings.write(PLACED)
        self.folder = self.s.make_program_folder()
        self.files = os.path.join(self.s.root, "files")
        os.makedirs(os.path.join(self.files, "Фотографии"))
        try:
            self.step("the empty bar", self.empty_bar)
            self.step("the assigned bar", self.assigned_bar)
            self.step("the context menu", self.context_menu)
            self.step("the settings dialog", self.settings_dialog)
            self.step("the icon chooser", self.icon_chooser)
            self.step("the skin chooser", self.skin_chooser)
            self.step("the help message", self.help_message)
            self.step("the About box", self.about_box)
            self.step("a second start", self.second_start)
            self.step("a failed write", self.failed_write)
            self.step("a taken hot key", self.taken_hot_key)
        finally:
            self.s.close()
        return self.failures

    def empty_bar(self):
        self.start_bar()
        self.settle()
        self.save("bar-empty", self.bar.window())
        # The first run fills the picture folders once the bar is up.
        icon_dir = os.path.join(self.folder, "Icon")
        skin_dir = os.path.join(self.folder, "Skin")
        self.wait(lambda: len(os.listdir(skin_dir)) >= 5 and len(os.listdir(icon_dir)) > 0,
                  "the picture folders", timeout=30)
        self.settle(1.0)
        self.bar.stop()

    def assigned_bar(self):
        document = os.path.join(self.files, LONG_DOCUMENT)
        with open(document, "w") as f:
            f.write("Итоги года\n")
        app = os.path.join(self.files, "Терминал.desktop")
        with open(app, "w") as f:
            f.write("[Desktop Entry]\nType=Application\nName=Терминал\nIcon=utilities-terminal\nExec=true\n")
        targets = [" %d " % k for k in range(301)]
        for k, path in enumerate([document, os.path.join(self.files, "Фотографии"), app]):
            targets[k] = path
        write_data_file(os.path.join(self.folder, "Log.DTQ"), targets)
        write_data_file(os.path.join(self.folder, "Log2.DTQ"), targets)
        write_bmp(os.path.join(self.folder, "Icon", LONG_ICON), 48, 48, (250, 200, 40), (200, 60, 20))
        write_bmp(os.path.join(self.folder, "Skin", LONG_SKIN), 120, 90, (200, 120, 40), (60, 90, 40))
        self.start_bar()
        self.settle()
        self.save("bar-assigned", self.bar.window())
        self.s.pointer_to(*self.bar_point(*self.bar.button_center_twips(0)))
        self.settle(1.0)
        self.save("bar-hover-caption", self.bar.window())
        self.s.pointer_to(*harness.FAR_POINT)

    def context_menu(self):
        menu = self.menu(None, button=0)
        self.settle()
        self.save("context-menu", menu, frame=False)
        self.s.key("Escape")
        self.wait(lambda: self.s.window_gone(menu), "the menu to close")

    def settings_dialog(self):
        self.menu(MENU_SETTINGS)
        dialog = self.window_named(harness.SETTINGS_DIALOG_TITLE)
        self.settle()
        self.save("settings", dialog)
        before = set(self.s.search(pid=self.bar.pid))
        self.press_in(dialog, (4920, 960, 1905, 345))  # "Добавить группу"
        prompt = self.wait(lambda: self.new_windows(before, name="^ВНИМАНИЕ$"), "the name prompt")[0]
        self.settle()
        self.save("settings-group-name-prompt", prompt)
        self.s.key("Escape")
        self.wait(lambda: self.s.window_gone(prompt), "the prompt to close")
        self.close(dialog)
        self.bar.forget_window()
        self.rest()

    def icon_chooser(self):
        self.menu(MENU_ICON, button=0)
        chooser = self.window_named("Доступно  [0-9]+  иконки")
        self.settle()
        self.save("chooser-icons", chooser)
        self.confirm(chooser, "Icon", LONG_ICON, "^Выбор иконки\\.$", "confirm-icon")

    def confirm(self, chooser, folder, long_name, caption, what):
        """Clicks the cell of the long-named picture; the question's window."""
        # The chooser's order: numbers by value, then the rest without
        # regard to case, so a name that starts with a Cyrillic letter comes
        # after the Latin and numbered ones: the last cell.
        names = [f for f in os.listdir(os.path.join(self.folder, folder)) if f.lower()[-3:] in ("ico", "bmp", "jpg")]
        k = len(names) - 1 if long_name in names else 0
        x, y, _, _ = self.s.geometry(chooser)
        self.s.click(x + self.scale * (10 + 32 * (k % 10) + 18), y + self.scale * (10 + 32 * (k // 10) + 18))
        question = self.s.wait_window(pid=self.bar.pid, name=caption)
        self.settle()
        self.save(what, question)
        return question

    def skin_chooser(self):
        # The icon question is still open: "Отмена" brings its chooser back.
        question = self.s.wait_window(pid=self.bar.pid, name="^Выбор иконки\\.$")
        self.s.activate_and_wait(question)
        self.press_in(question, (2820, 1320, 1545, 465))
        chooser = self.window_named("Доступно  [0-9]+  иконки")
        self.close(chooser)
        self.menu(MENU_SKIN)
        chooser = self.window_named("Выбор обложки")
        self.settle()
        self.save("chooser-skins", chooser)
        question = self.confirm(chooser, "Skin", LONG_SKIN, "^Выбранная обложка$", "confirm-skin")
        # The chosen skin goes away before it is applied.
        os.remove(os.path.join(self.folder, "Skin", LONG_SKIN))
        before = set(self.s.search(pid=self.bar.pid))
        self.s.activate_and_wait(question)
        self.press_in(question, (300, 1320, 1545, 465))
        box = self.wait(lambda: self.new_windows(before), "the message about the skin")[0]
        self.settle()
        self.save("message-skin-not-loaded", box)
        self.bar.close_message_box(box)

    def help_message(self):
        self.menu(MENU_HELP)
        box = self.bar.message_box("Справка")
        self.settle()
        self.save("message-help", box)
        self.bar.close_message_box(box)

    def about_box(self):
        self.menu(MENU_ABOUT)
        bar = self.bar.window()
        about = self.wait(lambda: [w for w in self.s.search(pid=self.bar.pid, name="^%s$" % harness.APP_TITLE)
                                   if w != bar], "the About box")[0]
        # The lines are uncovered, then the two buttons come: cyan blocks
        # in the lower part of the window.
        shot = os.path.join(self.s.root, "about.ppm")

        def buttons():
            self.s.screenshot(shot, about)
            _, h, rows = harness.read_ppm(shot)
            found = [(x, y) for y in range(h * 3 // 4, h) for x, p in enumerate(rows[y]) if p == (0, 255, 255)]
            left = [(x, y) for x, y in found if x < len(rows[0]) // 2]
            right = [(x, y) for x, y in found if x >= len(rows[0]) // 2]
            if len(left) < 200 or len(right) < 200:
                return None
            return [(sum(x for x, _ in side) // len(side), sum(y for _, y in side) // len(side))
                    for side in (left, right)]
        (sx, sy), _ = self.wait(buttons, "the About box's buttons", timeout=20)
        self.settle()
        self.save("about", about)
        # "System Info..."
        before = set(self.s.search(pid=self.bar.pid))
        ax, ay, _, _ = self.s.geometry(about)
        self.s.click(ax + sx, ay + sy)
        try:
            other = self.wait(lambda: self.new_windows(before), "what System Info opens", timeout=5)[0]
            self.settle()
            self.save("about-system-info", other)
            self.bar.close_message_box(other)
        except harness.WaitTimeout:
            sys.stderr.write("gallery: System Info opened no window of the bar\n")
        # A click on the photograph.
        self.s.activate_and_wait(about)
        self.press_in(about, (2100, 120, 1665, 2775))
        box = self.bar.message_box("Критическая ошибка")
        self.settle()
        self.save("message-about-photograph", box)
        self.bar.close_message_box(box)
        self.close(about)

    def second_start(self):
        second = self.s.spawn([os.path.join(self.folder, "tavik-ledge")], name="second", env=self.env,
                              cwd=self.folder)
        box = self.wait(lambda: self.s.search(pid=second.pid), "the message of the second start")[0]
        self.settle()
        self.save("message-second-start", box)
        self.s.activate_and_wait(box)
        self.s.key("Return")
        self.wait(lambda: not second.running(), "the second start to end")

    def failed_write(self):
        # A folder where the group file should be: writing it must fail.
        groups = os.path.join(self.folder, "Log3.DTQ")
        os.remove(groups)
        os.mkdir(groups)
        self.menu(MENU_SETTINGS)
        dialog = self.window_named(harness.SETTINGS_DIALOG_TITLE)
        before = set(self.s.search(pid=self.bar.pid))
        self.press_in(dialog, (4920, 960, 1905, 345))  # "Добавить группу"
        prompt = self.wait(lambda: self.new_windows(before, name="^ВНИМАНИЕ$"), "the name prompt")[0]
        self.s.activate_and_wait(prompt)
        self.s.key("Return")
        box = self.wait(lambda: [w for w in self.new_windows(before) if w != prompt
                                 and not self.s.window_gone(w)], "the write error")[0]
        self.settle()
        self.save("message-write-failed", box)
        self.bar.close_message_box(box)
        os.rmdir(groups)
        self.close(dialog)
        self.bar.forget_window()

    def taken_hot_key(self):
        self.bar.stop()
        grab = self.s.start_keygrab()
        self.bar = self.s.start_bar(program_folder=self.folder, env=self.env)
        box = self.wait(lambda: self.s.search(pid=self.bar.pid, name="^Ошибка$|Alt"), "the hot key message")[0]
        self.settle()
        self.save("message-hot-key-taken", box)
        self.bar.close_message_box(box)
        grab.stop()


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--build", default=os.path.join(SOURCE, "build"), help="the build folder")
    parser.add_argument("out", nargs="?", help="where the pictures go (default BUILD/gallery)")
    parser.add_argument("--scale", type=int, action="append", help="only this scale (1 or 2); may repeat")
    opts = parser.parse_args()
    harness._options.build = os.path.abspath(opts.build)
    harness._options.source = SOURCE
    for needed in ("tavik-ledge", "tavik-screenshot", "tavik-keygrab"):
        if not os.path.exists(os.path.join(harness._options.build, needed)):
            sys.exit("no %s in %s: build first (bash scripts/test.sh)" % (needed, harness._options.build))
    out = os.path.abspath(opts.out or os.path.join(harness._options.build, "gallery"))
    if os.path.isdir(out):
        for name in os.listdir(out):
            if name.endswith(".png"):
                os.remove(os.path.join(out, name))
    os.makedirs(out, exist_ok=True)
    failed = []
    for scale in opts.scale or (1, 2):
        failed += ["%s (x%d)" % (f, scale) for f in Gallery(out, scale).run()]
    print("pictures in %s" % out)
    if failed:
        sys.exit("not reached: " + ", ".join(failed))


if __name__ == "__main__":
    main()
