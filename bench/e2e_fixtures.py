"""What the whole-process benchmark starts the bar on: its program folders
(the empty bar, the full bar, the bar with a picture far larger than
shown, the bar with a button on a path that does not answer), the files
their buttons hold, and the mount that does not answer.

Every fixture is made under one temporary folder of the run and removed
with it."""

import os
import shutil
import struct
import subprocess
import zlib

import harness

# The bar at the same place and size in every kind: thirty buttons, five a
# row, as the yardstick window shows them.
PLACED = {"Left": "6000", "Top": "4500", "kolWstroke": "5", "KolButonov": "30"}
SLOTS = 300                # slots 0..299 hold buttons; 300 is the spare
GROUPS = 10
HUGE_PNG_SIDE = 11000

# Icons of the desktop entries, from the icon theme the bar falls back to.
ENTRY_ICONS = ("utilities-terminal", "accessories-text-editor", "system-file-manager", "web-browser",
               "accessories-calculator", "help-browser", "preferences-system", "multimedia-video-player")
FILE_KINDS = ("txt", "pdf", "sh", "ods", "html", "ogg", "mkv", "tar.gz", "cpp", "odt")


def empty_slot(k):
    return " %d " % k


def write_data_file(path, entries):
    """A data file as the bar keeps it: Windows-1251, CR LF after every line."""
    with open(path, "wb") as f:
        f.write(b"".join(e.encode("cp1251") + b"\r\n" for e in entries))


def write_settings(home, values):
    """The bar's settings INI in that home, as QSettings writes it."""
    folder = os.path.join(home, ".config", harness.APP_TITLE)
    os.makedirs(folder, exist_ok=True)
    lines = ["[%s]" % harness.encode_qt_key(USER)]
    lines += ["%s=%s" % (harness.encode_qt_key(k), v) for k, v in values.items()]
    with open(os.path.join(folder, harness.APP_TITLE + ".ini"), "wb") as f:
        f.write(("\n".join(lines) + "\n").encode("utf-8"))


USER = "e2euser"  # the USERNAME the harness gives every process


def huge_png(path, side=HUGE_PNG_SIDE):
    """An RGB PNG of side x side pixels that is small on disk (bands of one
    colour: every row but a band's first repeats the one above, PNG's "Up"
    filter makes it zeros), so that only its decoded size is huge."""
    if os.path.exists(path):
        return path
    width = side * 3

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xffffffff)

    z = zlib.compressobj(9)
    body = []
    gradient = bytes(v for x in range(side) for v in (0, x * 255 // (side - 1), 128))
    same_as_above = b"\2" + bytes(width)
    band = 500
    for y in range(side):
        if y % band == 0:
            row = bytearray(gradient)
            row[0::3] = bytes([(y // band * 37) & 0xff]) * side
            body.append(z.compress(b"\0" + bytes(row)))
        else:
            body.append(z.compress(same_as_above))
    body.append(z.flush())
    tmp = path + ".part"
    with open(tmp, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", side, side, 8, 2, 0, 0, 0)))
        f.write(chunk(b"IDAT", b"".join(body)))
        f.write(chunk(b"IEND", b""))
    os.replace(tmp, path)
    return path


def photo(build):
    """The 6000 x 4000 camera-like JPEG (tavik-bench-photo), made once per build."""
    path = os.path.join(build, "bench-photo-6000x4000.jpg")
    if not os.path.exists(path):
        subprocess.run([os.path.join(build, "tavik-bench-photo"), path], check=True,
                       env=dict(os.environ, QT_QPA_PLATFORM="offscreen"))
    return path


class Fixtures:
    """The program folders of one run, each beside a copy of the program."""

    def __init__(self, root, build):
        self.root = root
        self.build = build
        self.files = os.path.join(root, "files")
        os.makedirs(self.files)
        self.base = self._base_folder()

    def _base_folder(self):
        """A program folder with the pictures a first start exports, written
        by the program's own helper mode, so that no start measured here
        writes them."""
        folder = os.path.join(self.root, "program-base")
        os.makedirs(folder)
        shutil.copy2(os.path.join(self.build, "tavik-ledge"), folder)
        subprocess.run([os.path.join(folder, "tavik-ledge"), "--export-pictures", folder], check=True,
                       env=dict(os.environ, QT_QPA_PLATFORM="offscreen"), capture_output=True, timeout=60)
        return folder

    def program_folder(self, name, targets=None, icons=None, groups=None):
        folder = os.path.join(self.root, "program-" + name)
        shutil.copytree(self.base, folder, symlinks=True)
        if targets is not None:
            write_data_file(os.path.join(folder, "Log.DTQ"), targets)
            write_data_file(os.path.join(folder, "Log2.DTQ"), icons)
            write_data_file(os.path.join(folder, "Log3.DTQ"), groups)
        return folder

    def empty(self):
        return self.program_folder("empty"), dict(PLACED)

    def full(self):
        """300 assigned slots in ten groups: folders, desktop entries, files
        of many kinds and files with a chosen picture, and a 6000 x 4000
        photograph as the skin."""
        targets, icons = [], []
        for k in range(SLOTS):
            kind = k % 10
            if kind in (0, 5):
                path = os.path.join(self.files, "папка %d" % k)
                os.makedirs(path)
                icon = path
            elif kind in (1, 6):
                path = os.path.join(self.files, "программа-%d.desktop" % k)
                with open(path, "w") as f:
                    f.write("[Desktop Entry]\nType=Application\nName=Программа %d\nIcon=%s\nExec=true\n"
                            % (k, ENTRY_ICONS[k % len(ENTRY_ICONS)]))
                icon = path
            else:
                path = os.path.join(self.files, "документ %d.%s" % (k, FILE_KINDS[k % len(FILE_KINDS)]))
                with open(path, "w") as f:
                    f.write("hello %d\n" % k)
                icon = path
                if kind in (2, 7):
                    icon = os.path.join(self.files, "картинка-%d.bmp" % k)
                    harness.write_bmp(icon, 34, 34, ((k * 7) & 255, (k * 13) & 255, (k * 29) & 255))
            targets.append(path)
            icons.append(icon)
        targets.append(empty_slot(SLOTS))
        icons.append(empty_slot(SLOTS))
        groups = ["Группа-%d" % (g + 1) for g in range(GROUPS)]
        folder = self.program_folder("full", targets, icons, groups)
        skin = os.path.join(folder, "Skin", "фото.jpg")
        shutil.copy2(photo(self.build), skin)
        return folder, dict(PLACED, **{"\u2116TabStrip": str(GROUPS - 1), "SkinY": skin})

    def huge(self):
        """An 11000 x 11000 PNG as the skin and as the chosen picture of
        button 0."""
        png = huge_png(os.path.join(self.build, "bench-huge-%dx%d.png" % (HUGE_PNG_SIDE, HUGE_PNG_SIDE)))
        target = os.path.join(self.files, "с картинкой.txt")
        with open(target, "w") as f:
            f.write("x\n")
        targets = [target] + [empty_slot(k) for k in range(1, SLOTS + 1)]
        icons = [png] + targets[1:]
        folder = self.program_folder("huge", targets, icons, ["Группа-1"])
        skin = os.path.join(folder, "Skin", "огромная.png")
        shutil.copy2(png, skin)
        return folder, dict(PLACED, SkinY=skin)

    def unanswering(self, target):
        """Button 0 holds a file on the path that does not answer."""
        targets = [target] + [empty_slot(k) for k in range(1, SLOTS + 1)]
        return self.program_folder("unanswering", targets, list(targets), ["Группа-1"]), dict(PLACED)


# --- A path that does not answer ---------------------------------------------

# The mount lives with the end-to-end tests, which start the bar on it too.
from unanswering import CLONE_NEWNS, MS_PRIVATE, MS_REC, Unanswering, private_mounts  # noqa: E402,F401
