"""The Windows bundle end to end under wine, driven from Linux.

One session, in order: the bundle copied into C:\\Tavik of a fresh wine
prefix with nothing else installed; the executable is a GUI program whose
--version, --help and refusals answer on the standard handles, with its
version resource and icon; the bar starts, logging into the file
TAVIK_LOG_FILE names, and its window shows; the
data files and the picture folders appear in the program folder, byte for
byte; a file dropped from a Windows drag source (tavik-wintool, CF_HDROP)
assigns button 0 and a click starts that program; Alt+X from another wine
window brings the bar forward; a second start shows its message and ends;
"Поместить в автозагрузку" writes the start-up shortcut, read back through
IShellLinkW, and its icon names a real one; closing the bar saves its
twelve settings in the registry; at display scales of 150 % and 200 %
(LogPixels 144, 192) the bar fits its grid and keeps a place in the lower
right across start, close and start.

Called by run.sh e2e, which makes the prefix (WINEPREFIX and the rest of
wine's environment are set):

    python3 e2e_wine.py --bundle B --tools WINBUILD --work WORK

Each check prints "ok: ..." or "FAIL: ..."; the first failure ends the run
(later checks build on earlier ones) with a screenshot in WORK when
TAVIK_WIN_KEEP=1 keeps it.
"""

import argparse
import math
import os
import pwd
import re
import select
import shutil
import subprocess
import sys
import time

APP_TITLE = "ALT_X _Tavik-Ledge"
SETTINGS_TITLE = "Настройки программы"
TWIPS_PER_PIXEL = 15
BUTTON_TWIPS = 500
FIRST_BUTTON_TOP_TWIPS = 540
AUTOSTART_BOX = (2760, 2760, 225, 255)  # twips in the settings dialog
SETTING_KEYS = ("Left", "Top", "kolWstroke", "KolButonov", "Width", "TabIndex",
                "\u2116TabStrip", "Chk1", "Chk2", "Chk3", "SkinY", "Scl2")
FAR_POINT = (1275, 1019)


class Failure(Exception):
    pass


def px(tw):
    return round(tw / TWIPS_PER_PIXEL)


def wait_until(condition, message, timeout=30.0):
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise Failure("timed out waiting for " + message)
        time.sleep(0.05)


def windows_path(prefix, win):
    """The Linux path of a C:\\ path inside the prefix."""
    assert win[:3].upper() == "C:\\"
    return os.path.join(prefix, "drive_c", *win[3:].split("\\"))


class Session:
    def __init__(self, args):
        self.args = args
        self.prefix = os.environ["WINEPREFIX"]
        self.procs = []
        self.env = dict(os.environ)
        self.display = None

    def spawn(self, argv, name, env=None, **kw):
        out = open(os.path.join(self.args.work, name + ".log"), "wb")
        p = subprocess.Popen(argv, stdin=subprocess.DEVNULL, stdout=out, stderr=subprocess.STDOUT,
                             env=dict(self.env, **(env or {})), **kw)
        self.procs.append(p)
        return p

    def run(self, argv, check=True, timeout=30):
        r = subprocess.run(argv, env=self.env, capture_output=True, timeout=timeout)
        if check and r.returncode != 0:
            raise Failure("%s: status %d: %s" % (" ".join(argv), r.returncode, r.stderr.decode(errors="replace")))
        return r.stdout.decode(errors="replace")

    def start_x(self):
        r, w = os.pipe()
        xvfb = self.spawn(["Xvfb", "-displayfd", str(w), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
                           "-noreset"], "xvfb", pass_fds=(w,))
        os.close(w)
        number = b""
        deadline = time.monotonic() + 20
        while not number.endswith(b"\n"):
            if time.monotonic() > deadline or xvfb.poll() is not None:
                raise Failure("Xvfb did not start")
            if select.select([r], [], [], 0.5)[0]:
                chunk = os.read(r, 16)
                if not chunk:
                    raise Failure("Xvfb closed the display pipe")
                number += chunk
        os.close(r)
        self.display = ":" + number.decode().strip()
        self.env["DISPLAY"] = self.display
        self.spawn(["openbox"], "openbox")
        wait_until(lambda: "_NET_SUPPORTING_WM_CHECK(WINDOW)" in self.run(["xprop", "-root"], check=False),
                   "openbox to manage the screen")
        self.run(["xdotool", "mousemove", str(FAR_POINT[0]), str(FAR_POINT[1])])

    def close(self):
        for p in reversed(self.procs):
            if p.poll() is None:
                p.terminate()
                try:
                    p.wait(3)
                except subprocess.TimeoutExpired:
                    p.kill()
                    p.wait()

    # --- X ---
    def search(self, name):
        out = self.run(["xdotool", "search", "--onlyvisible", "--name", name], check=False)
        return [int(w) for w in out.split()]

    def wait_window(self, name, message, timeout=30.0, exclude=()):
        return wait_until(lambda: next((w for w in self.search(name) if w not in exclude), None), message, timeout)

    def active_window(self):
        out = self.run(["xdotool", "getactivewindow"], check=False).strip()
        return int(out) if out else None

    def activate(self, win, message):
        def active():
            self.run(["xdotool", "windowactivate", str(win)], check=False)
            return self.active_window() == win
        wait_until(active, message)

    def click(self, x, y, button=1):
        self.run(["xdotool", "mousemove", str(x), str(y)])
        time.sleep(0.1)
        self.run(["xdotool", "click", str(button)])

    def drag(self, start, end):
        # Small steps with pauses: the drag loop follows the pointer.
        self.run(["xdotool", "mousemove", str(start[0]), str(start[1])])
        time.sleep(0.3)
        self.run(["xdotool", "mousedown", "1"])
        time.sleep(0.5)
        for i in range(1, 11):
            x = start[0] + (end[0] - start[0]) * i // 10
            y = start[1] + (end[1] - start[1]) * i // 10
            self.run(["xdotool", "mousemove", str(x), str(y)])
            time.sleep(0.1)
        time.sleep(0.5)
        self.run(["xdotool", "mouseup", "1"])

    def screenshot(self, name):
        if not shutil.which("import"):  # ImageMagick, if it is there
            return None
        path = os.path.join(self.args.work, name + ".png")
        self.run(["import", "-display", self.display, "-window", "root", path], check=False)
        return path

    # --- wine ---
    def wine(self, argv, name, cwd=None, env=None):
        return self.spawn(["wine"] + argv, name, cwd=cwd, env=env)

    def tool(self, *argv):
        """The lines tavik-wintool writes for argv (its answer file last)."""
        out = os.path.join(self.args.work, "tool.txt")
        if os.path.exists(out):
            os.remove(out)
        self.run(["wine", self.args.tool] + list(argv) + ["Z:" + out.replace("/", "\\")], check=False)
        if not os.path.exists(out):
            raise Failure("tavik-wintool %s gave no answer" % " ".join(argv))
        with open(out, encoding="utf-8") as f:
            return f.read().split("\n")

    def client_area(self, title):
        """(x, y, w, h) of the client area of a wine window in device pixels,
        from Win32: wine draws some frames itself, so the X window says less."""
        return tuple(int(v) for v in self.tool("client", title)[0].split())

    def window_area(self, title):
        """(x, y, w, h) of a wine window with its frame, in device pixels."""
        return tuple(int(v) for v in self.tool("window", title)[0].split())

    def foreground(self):
        """The title of the window Windows has in the foreground."""
        out = os.path.join(self.args.work, "foreground.txt")
        if os.path.exists(out):
            os.remove(out)
        self.run(["wine", self.args.tool, "foreground", "Z:" + out.replace("/", "\\")], check=False)
        with open(out, encoding="utf-8") as f:
            return f.read().strip()

    def reg_query(self, key):
        return self.run(["wine", "reg", "query", key], check=False)


def pe_subsystem(path):
    """The subsystem field of a PE file's optional header (2: a GUI program,
    3: a console one)."""
    with open(path, "rb") as f:
        data = f.read(4096)
    header = int.from_bytes(data[0x3C:0x40], "little")
    if data[header:header + 4] != b"PE\0\0":
        raise Failure("%s is no PE file" % path)
    return int.from_bytes(data[header + 24 + 68:header + 24 + 70], "little")


def project_version(winbuild):
    with open(os.path.join(winbuild, "CMakeCache.txt"), encoding="utf-8") as f:
        found = re.search(r"^CMAKE_PROJECT_VERSION:\w+=(\S+)$", f.read(), re.M)
    if not found:
        raise Failure("no CMAKE_PROJECT_VERSION in the Windows build's cache")
    return found.group(1)


def check_program_file(s, exe, version, ok):
    """The executable as Explorer and a command prompt see it."""
    bundle_exe = os.path.join(s.args.bundle, "tavik-ledge.exe")
    if pe_subsystem(bundle_exe) != 2:
        raise Failure("tavik-ledge.exe is no Windows GUI program (subsystem %d)" % pe_subsystem(bundle_exe))
    ok("tavik-ledge.exe is a Windows GUI program (no console of its own)")
    r = subprocess.run(["wine", exe, "--version"], env=s.env, capture_output=True, timeout=60)
    if r.returncode != 0 or r.stdout.decode() != "%s %s\n" % (APP_TITLE, version):
        raise Failure("--version gave status %d and %r" % (r.returncode, r.stdout))
    r = subprocess.run(["wine", exe, "--help"], env=s.env, capture_output=True, timeout=60)
    if r.returncode != 0 or b"--version" not in r.stdout:
        raise Failure("--help gave status %d and %r" % (r.returncode, r.stdout))
    r = subprocess.run(["wine", exe, "--no-such-option"], env=s.env, capture_output=True, timeout=60)
    if r.returncode != 2 or b"--no-such-option" not in r.stderr:
        raise Failure("a refused option gave status %d and %r" % (r.returncode, r.stderr))
    ok("--version, --help and a refused option answer on the standard handles")
    fixed, product, description = s.tool("version", exe)[:3]
    if fixed != version + ".0" or product != version or not description.startswith(APP_TITLE):
        raise Failure("the version resource reads %r, not %s" % ([fixed, product, description], version))
    ok("GetFileVersionInfoW reads version %s and the description" % version)


def check_icon(s, location, what, ok):
    """location is "file,index", as a shortcut names an icon."""
    path, index = location.rsplit(",", 1)
    lines = s.tool("icon", path, index)
    count = int(lines[0])
    if count < 1 or int(index) >= count or lines[1] != "32 32":
        raise Failure("%s %s names no icon: %d icons, the large one %r" % (what, location, count, lines[1]))
    ok("%s %s names a real icon (ExtractIconExW: %d in the file)" % (what, location, count))


def check_scale(s, exe, folder, user, dpi, ok):
    """At a display scale of dpi/96 the window fits its grid, and a place in
    the lower right of the screen is kept across start, close and start."""
    ratio = dpi / 96
    key = "HKCU\\Software\\%s\\%s" % (APP_TITLE, user)
    s.run(["wine", "reg", "add", "HKCU\\Control Panel\\Desktop", "/v", "LogPixels", "/t", "REG_DWORD", "/d",
           str(dpi), "/f"])
    # The place in Qt's pixels (15 twips each), so that the frame's lower
    # right lies some 30 pixels inside the screen's (1280 x 1024 device
    # pixels); five columns, ten buttons of 500 twips.
    left = (int(1280 / ratio) - 210) * TWIPS_PER_PIXEL
    top = (int(1024 / ratio) - 160) * TWIPS_PER_PIXEL
    for name, value in (("Left", left), ("Top", top), ("kolWstroke", 5), ("KolButonov", 10), ("Width", 500)):
        s.run(["wine", "reg", "add", key, "/v", name, "/d", str(value), "/f"])
    grid = (math.ceil(5 * BUTTON_TWIPS / TWIPS_PER_PIXEL * ratio),
            math.ceil((FIRST_BUTTON_TOP_TWIPS + 2 * BUTTON_TWIPS) / TWIPS_PER_PIXEL * ratio))
    place = (round(left / TWIPS_PER_PIXEL * ratio), round(top / TWIPS_PER_PIXEL * ratio))
    for start in (1, 2):
        bar_proc = s.wine([exe], "bar-%d-%d" % (dpi, start), cwd=folder)
        bar = s.wait_window("^%s$" % APP_TITLE, "the bar at %d dpi" % dpi, timeout=60)

        def fitted():
            _, _, w, h = s.client_area(APP_TITLE)
            return grid[0] <= w <= grid[0] + 2 and grid[1] <= h <= grid[1] + 2
        try:
            wait_until(fitted, "the grid", timeout=10)
        except Failure:
            raise Failure("at %d dpi the client area is %r where the 5 x 2 grid needs %r" %
                          (dpi, s.client_area(APP_TITLE)[2:], grid))
        x, y, _, _ = s.window_area(APP_TITLE)
        if abs(x - place[0]) > 1 or abs(y - place[1]) > 1:
            raise Failure("at %d dpi start %d shows the bar at %d,%d, not at %d,%d" % (dpi, start, x, y) + place)
        s.activate(bar, "the bar to have the focus before closing")
        s.run(["xdotool", "key", "alt+F4"])
        wait_until(lambda: bar_proc.poll() is not None, "the bar to end")
        listing = s.reg_query(key)
        saved = [re.search(r"^\s+%s\s+REG_SZ\s+(\S+)\s*$" % n, listing, re.M) for n in ("Left", "Top")]
        if [m.group(1) if m else None for m in saved] != [str(left), str(top)]:
            raise Failure("at %d dpi start %d saved Left, Top as %r, not %d, %d" %
                          (dpi, start, [m.group(1) if m else None for m in saved], left, top))
    ok("at %d dpi the client fits the grid and the place %d,%d is kept across start, close and start" %
       (dpi, left // TWIPS_PER_PIXEL, top // TWIPS_PER_PIXEL))


def expected_slot_file():
    return b"".join(b" %d \r\n" % k for k in range(301))


def slot_lines(raw):
    return raw.split(b"\r\n")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--bundle", required=True)
    parser.add_argument("--tools", required=True)
    parser.add_argument("--work", required=True)
    args = parser.parse_args()

    s = Session(args)
    prefix = s.prefix
    user = pwd.getpwuid(os.getuid()).pw_name
    program = "C:\\Tavik"
    folder = windows_path(prefix, program)
    exe = program + "\\tavik-ledge.exe"
    # The program the drop assigns: a path with a space and Cyrillic letters.
    target = "C:\\Программы\\запусти меня.exe"
    tool = windows_path(prefix, "C:\\tools\\tavik-wintool.exe")
    args.tool = tool
    checks = []

    def ok(what):
        checks.append(what)
        print("ok: " + what, flush=True)

    try:
        shutil.copytree(args.bundle, folder)
        os.makedirs(os.path.dirname(windows_path(prefix, target)))
        shutil.copy(os.path.join(args.tools, "tavik-wintool.exe"), windows_path(prefix, target))
        os.makedirs(os.path.dirname(tool))
        shutil.copy(os.path.join(args.tools, "tavik-wintool.exe"), tool)
        s.start_x()

        # --- the program file ---
        version = project_version(args.tools)
        check_program_file(s, exe, version, ok)

        # --- start ---
        # What it logs goes into a file when asked (wine hands WINEQT_* on
        # as QT_*).
        log = program + "\\tavik.log"
        bar_proc = s.wine([exe], "bar", cwd=folder,
                          env={"TAVIK_LOG_FILE": log, "WINEQT_LOGGING_RULES": "tavik.*.info=true"})
        bar = s.wait_window("^%s$" % APP_TITLE, "the bar window", timeout=60)
        ok("the bar window shows")
        with open(windows_path(prefix, log), encoding="utf-8", errors="replace") as f:
            if "starting %s on windows" % version not in f.read():
                raise Failure("the log file %s does not say the bar started" % log)
        ok("what the bar logs goes into the file TAVIK_LOG_FILE names")

        # --- data files and pictures ---
        def data(name):
            p = os.path.join(folder, name)
            if not os.path.exists(p):
                return None
            with open(p, "rb") as f:
                return f.read()
        wait_until(lambda: all(data(n) is not None for n in ("Log.DTQ", "Log2.DTQ", "Log3.DTQ")), "the data files")
        fresh = expected_slot_file()
        if data("Log.DTQ") != fresh or data("Log2.DTQ") != fresh:
            raise Failure("Log.DTQ or Log2.DTQ is not 301 fresh slots with CR LF")
        if data("Log3.DTQ") != "Группа-1\r\n".encode("cp1251"):
            raise Failure("Log3.DTQ is %r" % data("Log3.DTQ"))
        ok("the data files in the program folder, byte for byte (Windows-1251, CR LF)")
        skin = os.path.join(folder, "Skin")
        icon = os.path.join(folder, "Icon")
        # Written by the export helper on the offscreen platform.
        wait_until(lambda: os.path.isdir(skin) and sorted(os.listdir(skin)) ==
                   ["1.bmp", "2.bmp", "3.bmp", "4.bmp", "5.bmp"], "the Skin folder", timeout=60)
        wait_until(lambda: os.path.isdir(icon) and len(os.listdir(icon)) > 10, "the Icon folder", timeout=60)
        with open(os.path.join(skin, "1.bmp"), "rb") as f:
            if f.read(2) != b"BM":
                raise Failure("Skin\\1.bmp is no BMP")
        ok("the picture folders are exported")

        # --- drop ---
        s.wine([tool, "drag", "700", "500", target], "dragsource")
        source = s.wait_window("^tavik drag source$", "the drag source window")
        bx, by, _, _ = s.client_area(APP_TITLE)
        button0 = (bx + px(BUTTON_TWIPS / 2), by + px(FIRST_BUTTON_TOP_TWIPS + BUTTON_TWIPS / 2))
        sx, sy, sw, sh = s.client_area("tavik drag source")
        expect = target.encode("cp1251")
        for attempt in range(3):
            s.drag((sx + sw // 2, sy + sh // 2), button0)
            try:
                wait_until(lambda: slot_lines(data("Log.DTQ") or b"")[0] == expect, "the drop", timeout=5)
                break
            except Failure:
                if attempt == 2:
                    raise
        # Both files are written together; the second a moment after the first.
        wait_until(lambda: slot_lines(data("Log2.DTQ") or b"")[0] == expect, "Log2.DTQ to hold the dropped path",
                   timeout=5)
        lines = slot_lines(data("Log.DTQ"))
        if lines[1:301] != [b" %d " % k for k in range(1, 301)]:
            raise Failure("the drop changed other slots")
        ok("a drop from a Windows drag source assigns button 0")

        marker = windows_path(prefix, target) + ".started"
        s.click(*button0)
        wait_until(lambda: os.path.exists(marker), "the dropped program to start")
        ok("a click starts the dropped program")

        # --- Alt+X from another wine window ---
        # On a busy machine wine may miss the focus coming to its window:
        # the focus is taken away and given again.
        for attempt in range(3):
            if attempt:
                s.activate(bar, "the bar to have the focus")
            s.activate(source, "the drag source to have the focus")
            try:
                wait_until(lambda: s.foreground() == "tavik drag source", "the drag source in the foreground",
                           timeout=8)
                break
            except Failure:
                if attempt == 2:
                    raise
        # The X focus can follow wine's foreground a moment later: a key
        # typed before then reaches no wine window, so it is typed again.
        for attempt in range(3):
            s.run(["xdotool", "key", "alt+x"])
            try:
                wait_until(lambda: s.foreground() == APP_TITLE, "the bar in the foreground after Alt+X", timeout=4)
                break
            except Failure:
                if attempt == 2:
                    raise
        ok("Alt+X from another wine window brings the bar forward")

        # --- second start ---
        second = s.wine([exe], "second", cwd=folder)
        box = s.wait_window("^%s$" % APP_TITLE, "the second start's message", exclude=(bar,))
        if second.poll() is not None:
            raise Failure("the second start ended before its message was answered")
        s.activate(box, "the message to have the focus")
        s.run(["xdotool", "key", "Return"])
        wait_until(lambda: second.poll() is not None, "the second start to end")
        if second.returncode != 0:
            raise Failure("the second start ended with status %d" % second.returncode)
        if bar_proc.poll() is not None:
            raise Failure("the first bar ended")
        ok("a second start shows its message and ends")

        # --- start-up shortcut ---
        s.run(["xdotool", "mousemove", str(FAR_POINT[0]), str(FAR_POINT[1])])
        s.activate(bar, "the bar to have the focus")
        s.click(bx + px(1000), by + px(90), button=3)
        time.sleep(0.5)
        s.run(["xdotool", "key", "Down", "Down", "Down", "Return"])
        dialog = s.wait_window("^%s$" % SETTINGS_TITLE, "the settings dialog")
        dx, dy, _, _ = s.client_area(SETTINGS_TITLE)
        left, top, width, height = AUTOSTART_BOX
        s.click(dx + px(left) + px(width) // 2, dy + px(top) + px(height) // 2)
        s.activate(dialog, "the dialog to have the focus")
        s.run(["xdotool", "key", "alt+F4"])
        lnk = os.path.join(prefix, "drive_c", "users", user, "AppData", "Roaming", "Microsoft", "Windows",
                           "Start Menu", "Programs", "StartUp", APP_TITLE + ".lnk")
        wait_until(lambda: os.path.exists(lnk), "the start-up shortcut")
        out = os.path.join(args.work, "link.txt")
        lnk_win = "C:\\" + os.path.relpath(lnk, os.path.join(prefix, "drive_c")).replace("/", "\\")
        reader = s.wine([tool, "link", lnk_win, "Z:" + out.replace("/", "\\")], "linkreader")
        reader.wait(30)
        with open(out, encoding="utf-8") as f:
            got = f.read().split("\n")[:3]
        want = [exe, program, exe + ",0"]
        if [g.lower() for g in got] != [w.lower() for w in want]:
            raise Failure("the shortcut reads back as %r, not %r" % (got, want))
        ok("the start-up shortcut reads back with its target, working folder and icon")
        check_icon(s, got[2], "the start-up shortcut's icon", ok)

        # --- close and the registry ---
        bar = s.wait_window("^%s$" % APP_TITLE, "the bar after the dialog")
        s.activate(bar, "the bar to have the focus before closing")
        s.run(["xdotool", "key", "alt+F4"])
        wait_until(lambda: bar_proc.poll() is not None, "the bar to end")
        key = "HKCU\\Software\\%s\\%s" % (APP_TITLE, user)
        listing = s.reg_query(key)
        names = re.findall(r"^\s+(\S+)\s+REG_SZ", listing, re.M)
        ascii_keys = [k for k in SETTING_KEYS if k.isascii()]
        if sorted(n for n in names if n.isascii() and n in ascii_keys) != sorted(ascii_keys) or len(names) != 12:
            raise Failure("the settings under %s are %r" % (key, names))
        # reg's console shows "\u2116" as "?"; its export file is UTF-16.
        exported = os.path.join(args.work, "settings.reg")
        s.run(["wine", "reg", "export", key, "Z:" + exported.replace("/", "\\"), "/y"], check=False)
        with open(exported, "rb") as f:
            text = f.read().decode("utf-16")
        if '"\u2116TabStrip"=' not in text:
            raise Failure("no \u2116TabStrip in the exported key:\n" + text)
        if not re.search(r"^\s+Chk2\s+REG_SZ\s+1\s*$", listing, re.M):
            raise Failure("Chk2 is not 1 after the start-up shortcut was asked for")
        ok("the twelve settings are in %s after the close" % key)

        # --- display scales ---
        for dpi in (144, 192):
            check_scale(s, exe, folder, user, dpi, ok)
    except (Failure, subprocess.SubprocessError, OSError, ValueError) as e:
        shot = s.screenshot("failure") if s.display else None
        print("FAIL: %s%s" % (e, " (screen: %s)" % shot if shot else ""), flush=True)
        for name in ("bar", "second", "dragsource"):
            p = os.path.join(args.work, name + ".log")
            if os.path.exists(p):
                with open(p, errors="replace") as f:
                    text = f.read()[-3000:]
                if text.strip():
                    print("--- %s ---\n%s" % (name, text))
        return 1
    finally:
        s.close()
    print("%d checks passed" % len(checks))
    return 0


if __name__ == "__main__":
    sys.exit(main())
