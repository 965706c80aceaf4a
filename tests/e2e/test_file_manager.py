"""Files dragged onto the real bar from a real file manager, pcmanfm (GTK's
XDND source, as most users drag from): a file with a long Cyrillic name
with spaces and a folder are assigned to the button they are dropped on; a
file held over the second tab drops into that group; and the file manager
is answered so that the file stays where it is.

pcmanfm runs in the test's own fresh user with a configuration written for
it: one window in icon view, no side pane, tool bar or status bar, and no
thumbnails, so that the icon view holds the folder's one item and nothing
else that changes. The item is found on screenshots of that window: the
pixels that change when the item appears in the folder it shows."""

import os
import re
import shutil
import sys

import harness

MANAGER = "pcmanfm"
PLACED = {"Left": "6000", "Top": "4500"}
GROUPS = ["Работа", "Дом"]
# Where pcmanfm's window is put: right of the bar (which is at 400, 300).
MANAGER_AT = (720, 200)
LONG_NAME = "Очень длинное имя документа с пробелами — годовой отчёт отдела за 2026 год.txt"
FOLDER_NAME = "Папка с проектами и черновиками"

PCMANFM_CONF = """[config]
bm_open_method=0

[volume]
mount_on_startup=0
mount_removable=0
autorun=0

[ui]
always_show_tabs=0
win_width=480
win_height=360
side_pane_mode=hidden;places
view_mode=icon
show_hidden=0
sort=name;ascending;
toolbar=hidden;
show_statusbar=0
"""

LIBFM_CONF = """[config]
single_click=0
use_trash=0
confirm_del=1
drop_default_action=auto
thumbnail_local=0

[ui]
big_icon_size=48
show_thumbnail=0
"""

# GTK 2 (pcmanfm's toolkit): no blinking cursor, no animations.
GTKRC = """gtk-cursor-blink = 0
gtk-enable-animations = 0
"""


def changed_box(before, after):
    """(left, top, width, height) of the pixels that differ between two
    screenshots of one size (PPM bytes), None where none differ."""
    w, h, a = before
    w2, h2, b = after
    if (w, h) != (w2, h2):
        return None
    rows = [y for y in range(h) if a[y * w * 3:(y + 1) * w * 3] != b[y * w * 3:(y + 1) * w * 3]]
    if not rows:
        return None
    left, right = w, -1
    for y in rows:
        for x in range(w):
            i = (y * w + x) * 3
            if a[i:i + 3] != b[i:i + 3]:
                left = min(left, x)
                right = max(right, x)
                break
        for x in range(w - 1, right, -1):
            i = (y * w + x) * 3
            if a[i:i + 3] != b[i:i + 3]:
                right = x
                break
    return left, rows[0], right - left + 1, rows[-1] - rows[0] + 1


def read_raw_ppm(path):
    """(width, height, pixel bytes) of a binary PPM as tavik-screenshot
    writes it (no comments)."""
    with open(path, "rb") as f:
        data = f.read()
    m = re.match(rb"P6\s+(\d+)\s+(\d+)\s+255\s", data)
    if not m:
        raise ValueError("not an 8-bit P6 picture: %s" % path)
    w, h = int(m.group(1)), int(m.group(2))
    return w, h, data[m.end():m.end() + w * h * 3]


class FileManager(harness.BarTestCase):
    def setUp(self):
        if not shutil.which(MANAGER):
            print("SKIPPED: e2e_file_manager: pcmanfm is not installed (scripts/deps.sh test installs it)")
            sys.stdout.flush()
            self.skipTest("pcmanfm is not installed")
        super().setUp()
        s = self.session
        for folder, name, text in ((os.path.join(s.config_home, "pcmanfm", "default"), "pcmanfm.conf", PCMANFM_CONF),
                                   (os.path.join(s.config_home, "libfm"), "libfm.conf", LIBFM_CONF),
                                   (s.root, "gtkrc", GTKRC)):
            os.makedirs(folder, exist_ok=True)
            with open(os.path.join(folder, name), "w") as f:
                f.write(text)
        # The folder pcmanfm shows; empty until the test puts its item in.
        self.shown = os.path.join(s.root, "в папке")
        os.makedirs(self.shown)
        self.settings.write(dict(PLACED, **{"\u2116TabStrip": "1", "TabIndex": "0"}))

    def start_with_two_groups(self):
        folder = self.session.make_program_folder()
        harness.write_data_files(folder, {}, GROUPS)
        bar = self.start_bar(program_folder=folder)
        bar.wait_rest()
        return bar

    def start_manager(self):
        """pcmanfm showing the (empty) folder, its window mapped where the
        test wants it and drawn; its process and window."""
        s = self.session
        proc = s.spawn([MANAGER, "--no-desktop", self.shown], name="pcmanfm",
                       env={"GTK2_RC_FILES": os.path.join(s.root, "gtkrc"), "NO_AT_BRIDGE": "1"})
        title = "^%s$" % os.path.basename(self.shown)
        win = self.wait_until(lambda: (s.search(pid=proc.pid, name=title) or [None])[0],
                              message="pcmanfm's window")
        self.wait_until(lambda: s.frame_geometry(win)[2] > 0, message="pcmanfm's window to be mapped")
        s.run(["xdotool", "windowmove", str(win), str(MANAGER_AT[0]), str(MANAGER_AT[1])])
        self.wait_until(lambda: abs(s.geometry(win)[0] - MANAGER_AT[0]) < 20, message="pcmanfm's window moved")
        return proc, win

    def shot(self, win, name):
        path = os.path.join(self.session.root, name + ".ppm")
        self.session.screenshot(path, win)
        return read_raw_ppm(path)

    def still(self, win, name):
        """A screenshot of the window once its icon view is drawn (the
        middle row, inside the view, is its pale background) and two
        shots in a row are alike."""
        last = [None]

        def settled():
            now = self.shot(win, name)
            w, h, px = now
            middle = px[h // 2 * w * 3:(h // 2 + 1) * w * 3]
            drawn = min(middle[w // 4 * 3:w * 3 * 3 // 4]) >= 200
            same = now == last[0]
            last[0] = now
            return now if drawn and same else None
        return self.wait_until(settled, message="pcmanfm's window to be drawn")

    def item_point(self, win, make_item):
        """Makes the folder's item with make_item() and finds it in the icon
        view: the box of the pixels it changed, the same on two screenshots
        in a row and of an item's size. The screen point of its icon."""
        empty = self.still(win, "empty")
        make_item()
        last = [None]

        def found():
            box = changed_box(empty, self.shot(win, "item"))
            same = box is not None and box == last[0]
            last[0] = box
            return box if same and 16 <= box[2] <= 300 and 32 <= box[3] <= 300 else None
        left, top, width, height = self.wait_until(found, message="the item in pcmanfm's icon view")
        x, y, _, _ = self.session.geometry(win)
        # The icon is the upper part of the item, its name under it.
        return x + left + width // 2, y + top + min(20, height // 4)

    def drag_from_manager(self, item, *stops, hold=None, keys=None):
        """Presses on the item, moves past GTK's drag threshold, then on
        through the stops in small steps and lets go at the last one."""
        self.session.gesture(item, (item[0] - 30, item[1] + 10), *stops,
                             hold=(hold[0] + 1, hold[1]) if hold else None, keys=keys)

    def assigned(self, bar, slot, path):
        self.wait_until(lambda: (bar.slot(slot), bar.slot(slot, "Log2.DTQ")) == (path, path),
                        message="line %d of Log.DTQ and Log2.DTQ to hold %r: %r"
                        % (slot, path, (bar.slot(slot), bar.slot(slot, "Log2.DTQ"))))

    def still_there(self, path, manager):
        """The drop was answered as a copy or a link: pcmanfm neither moved
        nor deleted the item and still runs."""
        self.assertTrue(os.path.exists(path), "pcmanfm kept %s in its folder" % path)
        self.assertEqual(os.listdir(self.shown), [os.path.basename(path)])
        self.assertTrue(manager.running(), "pcmanfm still runs: %s" % manager.stderr()[-2000:])

    def test_a_file_with_a_long_cyrillic_name_is_assigned(self):
        path = os.path.join(self.shown, LONG_NAME)
        bar = self.start_with_two_groups()
        manager, win = self.start_manager()

        def make():
            with open(path, "w") as f:
                f.write("текст\n")
        item = self.item_point(win, make)
        self.drag_from_manager(item, bar.point(*bar.button_center_twips(0)))
        self.assigned(bar, 0, path)
        self.session.pointer_to(*harness.FAR_POINT)
        bar.wait_faces([0])
        self.still_there(path, manager)

    def test_a_folder_is_assigned(self):
        path = os.path.join(self.shown, FOLDER_NAME)
        bar = self.start_with_two_groups()
        manager, win = self.start_manager()
        item = self.item_point(win, lambda: os.makedirs(path))
        self.drag_from_manager(item, bar.point(*bar.button_center_twips(1)))
        self.assigned(bar, 1, path)
        self.session.pointer_to(*harness.FAR_POINT)
        bar.wait_faces([1])
        self.still_there(path, manager)

    def test_a_file_held_over_the_second_tab_drops_into_that_group(self):
        path = os.path.join(self.shown, "в другую группу.txt")
        bar = self.start_with_two_groups()
        tab = bar.tab_point(1)
        manager, win = self.start_manager()

        def make():
            with open(path, "w") as f:
                f.write("текст\n")
        item = self.item_point(win, make)
        self.drag_from_manager(item, tab, bar.point(*bar.button_center_twips(0)), hold=(0, 0.8))
        self.assigned(bar, 30, path)
        self.assertEqual((bar.slot(0), bar.slot(0, "Log2.DTQ")), (" 0 ", " 0 "))
        self.still_there(path, manager)

    def test_the_file_manager_is_answered_with_a_copy_or_a_link_never_a_move(self):
        """pcmanfm offers a copy, a move and a link (the copy proposed);
        with Ctrl only a copy, with Shift only a move, with both only a
        link. The bar takes each but the move, which would have the file
        manager delete the user's file; the file stays in its folder."""
        path = os.path.join(self.shown, "остаётся на месте.txt")
        bar = self.start_with_two_groups()
        manager, win = self.start_manager()

        def make():
            with open(path, "w") as f:
                f.write("текст\n")
        item = self.item_point(win, make)
        cases = [
            # (what, keys held, button, line afterwards)
            ("a move alone is refused", "shift", 0, " 0 "),
            ("a copy or a move, the copy proposed", None, 1, path),
            ("a copy alone", "ctrl", 2, path),
            ("a link alone", "ctrl+shift", 3, path),
        ]
        for what, keys, button, line in cases:
            with self.subTest(what):
                self.drag_from_manager(item, bar.point(*bar.button_center_twips(button)), keys=keys)
                if line != path:
                    continue
                # The bar handles drops in order: once this one is
                # written, the refused one before it is done too.
                self.assigned(bar, button, line)
        for what, _, button, line in cases:
            with self.subTest(what):
                self.assertEqual((bar.slot(button), bar.slot(button, "Log2.DTQ")), (line, line))
        self.still_there(path, manager)


if __name__ == "__main__":
    harness.main()
