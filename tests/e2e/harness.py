"""End-to-end test harness: the real bar on a private X screen.

Each test gets its own Xvfb screen with openbox, a fresh user (HOME and the
XDG folders in a temporary folder, USERNAME set) and a copy of the program
in a temporary program folder. Helpers find windows, read their properties
and geometry, drive the pointer and the keyboard with xdotool, read and
write the settings file and the data files, and take screenshots. Every
process the harness starts is killed by its pid when the test ends, pass or
fail.

A test module looks like this:

    import harness

    class Things(harness.BarTestCase):
        def test_something(self):
            bar = self.start_bar()
            self.wait_until(lambda: bar.opacity() == harness.alpha_value(50))

    if __name__ == "__main__":
        harness.main()

and is run as  python3 test_things.py --build BUILD-FOLDER [unittest args].

Waiting is always on a condition (wait_until), never a fixed sleep; the only
pauses are the short ones inside one drag gesture, which XDND needs.
"""

import argparse
import os
import re
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

from formats import (  # noqa: F401 - the tests use them as harness.*
    crop, data_lines, decode_qt_key, drag_result, drop_finished, encode_qt_key, parse_qt_ini, read_ppm, write_bmp,
    write_data_files,
)

APP_TITLE = "ALT_X _Tavik-Ledge"
TWIPS_PER_PIXEL = 15
BUTTON_TWIPS = 500
FIRST_BUTTON_TOP_TWIPS = 540
SLOTS_PER_GROUP = 30
SCREEN_W, SCREEN_H = 1280, 1024
# The pointer is parked here, far from wherever a test puts the bar.
FAR_POINT = (SCREEN_W - 5, SCREEN_H - 5)

# The twelve keys of the settings store.
SETTING_KEYS = (
    "Left", "Top", "kolWstroke", "KolButonov", "Width", "TabIndex",
    "\u2116TabStrip", "Chk1", "Chk2", "Chk3", "SkinY", "Scl2",
)

DEFAULT_TIMEOUT = 15.0
POLL = 0.02

_options = argparse.Namespace(build=None, source=None)


def alpha_value(alpha):
    """_NET_WM_WINDOW_OPACITY for an alpha of 0..255."""
    return alpha * 0x01010101


SETTINGS_DIALOG_TITLE = "Настройки программы"


def twips_to_px(tw):
    return round(tw / TWIPS_PER_PIXEL)


def build_dir():
    return _options.build


def source_dir():
    return _options.source


class WaitTimeout(AssertionError):
    pass


def wait_until(condition, timeout=DEFAULT_TIMEOUT, message=None, interval=POLL):
    """Polls condition() every 20 ms until it returns a true value, which is
    returned. Exceptions from condition count as "not yet". Raises
    WaitTimeout (an AssertionError) with the last value or error."""
    deadline = time.monotonic() + timeout
    last = None
    while True:
        try:
            last = condition()
            if last:
                return last
        except Exception as e:  # the thing looked at may not exist yet
            last = e
        if time.monotonic() > deadline:
            what = message or getattr(condition, "__name__", "condition")
            raise WaitTimeout("timed out after %.1f s waiting for %s (last: %r)" % (timeout, what, last))
        time.sleep(interval)


# --- Processes ----------------------------------------------------------------

class Proc:
    """A process the harness started; output goes to files in the session."""

    def __init__(self, popen, name, stdout_path, stderr_path):
        self.popen = popen
        self.name = name
        self.stdout_path = stdout_path
        self.stderr_path = stderr_path

    @property
    def pid(self):
        return self.popen.pid

    def running(self):
        return self.popen.poll() is None

    def returncode(self):
        return self.popen.poll()

    def stdout(self):
        with open(self.stdout_path, "rb") as f:
            return f.read().decode("utf-8", "replace")

    def stderr(self):
        with open(self.stderr_path, "rb") as f:
            return f.read().decode("utf-8", "replace")

    def signal(self, sig):
        if self.running():
            os.kill(self.pid, sig)

    def stop(self, grace=3.0):
        """SIGTERM, then SIGKILL after the grace time; reaps the process."""
        if self.running():
            try:
                os.kill(self.pid, signal.SIGTERM)
                self.popen.wait(grace)
            except subprocess.TimeoutExpired:
                os.kill(self.pid, signal.SIGKILL)
                self.popen.wait(5)
            except ProcessLookupError:
                pass
        else:
            self.popen.wait()


def marked_processes(marker):
    """(pid, command) of the processes whose environment holds the line
    marker: a process started with it and all it started in turn."""
    found = []
    marker = marker.encode()
    for pid in os.listdir("/proc"):
        if not pid.isdigit():
            continue
        try:
            with open("/proc/%s/environ" % pid, "rb") as f:
                env = f.read().split(b"\0")
            with open("/proc/%s/comm" % pid, "rb") as f:
                comm = f.read().decode().strip()
        except OSError:
            continue
        if marker in env:
            found.append((int(pid), comm))
    return found


# --- Session: one X screen, one user -------------------------------------------

class Session:
    def __init__(self, name="e2e"):
        self.root = tempfile.mkdtemp(prefix="tavik-%s-" % name)
        self.procs = []
        self.display = None
        self.home = os.path.join(self.root, "home")
        self.config_home = os.path.join(self.home, ".config")
        self.data_home = os.path.join(self.home, ".local", "share")
        self.cache_home = os.path.join(self.home, ".cache")
        self.runtime_dir = os.path.join(self.root, "runtime")
        self.logs = os.path.join(self.root, "logs")
        for d in (self.config_home, self.data_home, self.cache_home, self.logs):
            os.makedirs(d, exist_ok=True)
        os.makedirs(self.runtime_dir, mode=0o700, exist_ok=True)
        os.chmod(self.runtime_dir, 0o700)
        self.user = "e2euser"

    # The environment of every process of the session: nothing of the
    # caller's desktop leaks in.
    def env(self, extra=None):
        env = {
            "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
            "LANG": "C.UTF-8",
            "LC_ALL": "C.UTF-8",
            "HOME": self.home,
            "XDG_CONFIG_HOME": self.config_home,
            "XDG_DATA_HOME": self.data_home,
            "XDG_CACHE_HOME": self.cache_home,
            "XDG_RUNTIME_DIR": self.runtime_dir,
            "XDG_DATA_DIRS": "/usr/local/share:/usr/share",
            "XDG_CONFIG_DIRS": "/etc/xdg",
            "USERNAME": self.user,
            "QT_QPA_PLATFORM": "xcb",
            # No session bus: the test tools (Qt programs too) must not
            # start one each through dbus-launch. The bar gets no address
            # at all (start_bar), as in a session without a bus.
            "DBUS_SESSION_BUS_ADDRESS": "disabled:",
        }
        if self.display:
            env["DISPLAY"] = self.display
        if extra:
            env.update(extra)
        # A value of None takes the variable out.
        return {k: v for k, v in env.items() if v is not None}

    def spawn(self, args, name=None, env=None, cwd=None, pass_fds=()):
        name = name or os.path.basename(args[0])
        n = len(self.procs)
        out = os.path.join(self.logs, "%02d-%s.out" % (n, name))
        err = os.path.join(self.logs, "%02d-%s.err" % (n, name))
        with open(out, "wb") as o, open(err, "wb") as e:
            popen = subprocess.Popen(args, stdout=o, stderr=e, stdin=subprocess.DEVNULL,
                                     env=self.env(env), cwd=cwd or self.root,
                                     pass_fds=pass_fds, start_new_session=True)
        proc = Proc(popen, name, out, err)
        self.procs.append(proc)
        return proc

    def run(self, args, check=True, timeout=20, env=None):
        """Runs a short command on the session's display; its stdout."""
        r = subprocess.run(args, capture_output=True, env=self.env(env), timeout=timeout)
        if check and r.returncode != 0:
            raise RuntimeError("%s failed (%d): %s" % (" ".join(args), r.returncode,
                                                     r.stderr.decode("utf-8", "replace")))
        return r.stdout.decode("utf-8", "replace")

    def start_x(self):
        r, w = os.pipe()
        try:
            self.xvfb = self.spawn(["Xvfb", "-displayfd", str(w), "-screen", "0",
                                    "%dx%dx24" % (SCREEN_W, SCREEN_H), "-nolisten", "tcp", "-noreset"],
                                   name="Xvfb", pass_fds=(w,))
            os.close(w)
            w = None
            number = b""
            deadline = time.monotonic() + 20
            while not number.endswith(b"\n"):
                left = deadline - time.monotonic()
                if left <= 0 or not self.xvfb.running():
                    raise RuntimeError("Xvfb did not start: " + self.xvfb.stderr())
                ready, _, _ = select.select([r], [], [], min(left, 0.5))
                if ready:
                    chunk = os.read(r, 16)
                    if not chunk:
                        raise RuntimeError("Xvfb closed the display pipe: " + self.xvfb.stderr())
                    number += chunk
            self.display = ":" + number.decode().strip()
        finally:
            os.close(r)
            if w is not None:
                os.close(w)
        self.wm = self.spawn(["openbox"], name="openbox")
        wait_until(lambda: "_NET_SUPPORTING_WM_CHECK(WINDOW)" in self.run(["xprop", "-root"], check=False),
                   message="openbox to manage the screen")
        self.pointer_to(*FAR_POINT)

    def close(self):
        for proc in reversed(self.procs):
            try:
                proc.stop()
            except Exception:
                pass
        shutil.rmtree(self.root, ignore_errors=True)

    def dump_logs(self, out=sys.stderr):
        for proc in self.procs:
            for path in (proc.stdout_path, proc.stderr_path):
                try:
                    with open(path, "rb") as f:
                        text = f.read().decode("utf-8", "replace").strip()
                except OSError:
                    continue
                if text:
                    out.write("--- %s (pid %d, rc %s) %s:\n%s\n" % (
                        proc.name, proc.pid, proc.returncode(), os.path.basename(path), text[-4000:]))

    # --- Programs ---

    def tool(self, name):
        return os.path.join(build_dir(), name)

    def make_program_folder(self):
        """A new program folder holding a copy of the program."""
        folder = tempfile.mkdtemp(prefix="program-", dir=self.root)
        shutil.copy2(self.tool("tavik-ledge"), os.path.join(folder, "tavik-ledge"))
        return folder

    def start_bar(self, program_folder=None, env=None):
        folder = program_folder or self.make_program_folder()
        env = dict({"DBUS_SESSION_BUS_ADDRESS": None}, **(env or {}))
        proc = self.spawn([os.path.join(folder, "tavik-ledge")], name="tavik-ledge", env=env, cwd=folder)
        return Bar(self, proc, folder, env)

    def start_dragsource(self, *files, mode=None):
        """mode: None (a copy or a link offered), "move" (all three, the
        move proposed, as with Shift held) or "move-only"."""
        options = ["--" + mode] if mode else []
        proc = self.spawn([self.tool("tavik-dragsource")] + options + list(files), name="dragsource")
        win = self.wait_window(pid=proc.pid, name="^tavik-dragsource$")
        self.wait_until(lambda: self.frame_geometry(win)[2] > 0, message="the drag source to be mapped")
        return proc, win

    def start_keygrab(self):
        proc = self.spawn([self.tool("tavik-keygrab")], name="keygrab")
        wait_until(lambda: "grabbed" in proc.stdout() or not proc.running(), message="the key grab")
        if "grabbed" not in proc.stdout():
            raise RuntimeError("tavik-keygrab failed: %s %s" % (proc.stdout(), proc.stderr()))
        return proc

    def wait_until(self, condition, timeout=DEFAULT_TIMEOUT, message=None):
        return wait_until(condition, timeout, message)

    # --- Windows ---

    def search(self, name=None, pid=None, cls=None, visible=True):
        """Window ids (ints) matching all the given criteria, at this moment
        (xdotool search, no --sync: callers poll with wait_until)."""
        args = ["xdotool", "search", "--all"]
        if visible:
            args.append("--onlyvisible")
        if pid is not None:
            args += ["--pid", str(pid)]
        if cls is not None:
            args += ["--class", cls]
        if name is not None:
            args += ["--name", name]
        elif cls is None:
            args += ["--name", ""]
        r = subprocess.run(args, capture_output=True, env=self.env(), timeout=10)
        return [int(x) for x in r.stdout.split()]

    def wait_window(self, timeout=DEFAULT_TIMEOUT, **criteria):
        """The one window matching the criteria, once it exists."""
        def found():
            wins = self.search(**criteria)
            return wins[0] if len(wins) == 1 else None
        return wait_until(found, timeout, message="a window %r" % (criteria,))

    def window_gone(self, win):
        r = subprocess.run(["xwininfo", "-id", str(win)], capture_output=True, env=self.env())
        return r.returncode != 0 or b"IsUnMapped" in r.stdout or b"IsUnviewable" in r.stdout

    def xprop(self, win, prop):
        """The value text of one property ("" when absent)."""
        r = subprocess.run(["xprop", "-id", str(win), prop], capture_output=True, env=self.env())
        text = r.stdout.decode("utf-8", "replace").strip()
        if "not found" in text or "no such atom" in text or "=" not in text:
            return ""
        return text.split("=", 1)[1].strip()

    def cardinal(self, win, prop):
        value = self.xprop(win, prop)
        return int(value.split(",")[0]) if value else None

    def wininfo(self, win):
        text = self.run(["xwininfo", "-id", str(win)])
        info = {}
        for key, field in (("x", "Absolute upper-left X"), ("y", "Absolute upper-left Y"),
                           ("w", "Width"), ("h", "Height")):
            m = re.search(r"%s:\s+(-?\d+)" % field, text)
            info[key] = int(m.group(1))
        info["map_state"] = re.search(r"Map State:\s+(\w+)", text).group(1)
        return info

    def geometry(self, win):
        """(x, y, w, h) of a window's inside, in root coordinates."""
        i = self.wininfo(win)
        return i["x"], i["y"], i["w"], i["h"]

    def parent(self, win):
        text = self.run(["xwininfo", "-children", "-id", str(win)])
        m = re.search(r"Parent window id: (0x[0-9a-f]+)", text)
        return int(m.group(1), 16)

    def root_window(self):
        text = self.run(["xwininfo", "-root"])
        return int(re.search(r"Window id: (0x[0-9a-f]+)", text).group(1), 16)

    def frame(self, win):
        """The window manager's frame: the ancestor that is a child of the root."""
        root = self.root_window()
        while True:
            p = self.parent(win)
            if p == root or p == 0:
                return win
            win = p

    def frame_geometry(self, win):
        return self.geometry(self.frame(win))

    def active_window(self):
        r = subprocess.run(["xdotool", "getactivewindow"], capture_output=True, env=self.env())
        out = r.stdout.split()
        return int(out[0]) if r.returncode == 0 and out else None

    def activate(self, win):
        self.run(["xdotool", "windowactivate", str(win)], check=False)

    def activate_and_wait(self, win, message=None):
        """Asks for the focus again every few polls until the window has it:
        another window of the program may take it meanwhile."""
        tries = [0]

        def active():
            if self.active_window() == win:
                return True
            if tries[0] % 10 == 0:
                self.activate(win)
            tries[0] += 1
            return False
        wait_until(active, message=message or "window %d to have the focus" % win)

    # --- Input ---

    def pointer_to(self, x, y):
        self.run(["xdotool", "mousemove", str(int(x)), str(int(y))])

    def pointer(self):
        out = self.run(["xdotool", "getmouselocation", "--shell"])
        vals = dict(line.split("=", 1) for line in out.split())
        return int(vals["X"]), int(vals["Y"])

    def click(self, x, y, button=1):
        self.run(["xdotool", "mousemove", str(int(x)), str(int(y)), "click", str(button)])

    def key(self, keys):
        self.run(["xdotool", "key", "--clearmodifiers", keys])

    def drag(self, start, end):
        """One XDND gesture from start to end with the pauses it needs."""
        (sx, sy), (ex, ey) = start, end
        self.run(["xdotool", "mousemove", str(sx), str(sy), "mousedown", "1", "sleep", "0.1",
                  "mousemove", str(ex - 4), str(ey), "sleep", "0.1",
                  "mousemove", str(ex + 4), str(ey), "sleep", "0.2", "mouseup", "1"])

    def gesture(self, start, *stops, hold=None, keys=None):
        """Presses at start, moves in small steps through the stops (held
        still for `hold` seconds at the stop named by index hold[0]) and
        lets go at the last one. keys (xdotool names, "ctrl+shift") are
        held from the first stop on, once the drag has begun, as a hand
        does: held at the press they would change what is pressed on."""
        args = ["xdotool", "mousemove", str(start[0]), str(start[1]), "mousedown", "1", "sleep", "0.2"]
        at = start
        for n, stop in enumerate(stops):
            for step in range(1, 9):
                x = at[0] + (stop[0] - at[0]) * step // 8
                y = at[1] + (stop[1] - at[1]) * step // 8
                args += ["mousemove", str(x), str(y), "sleep", "0.05"]
            at = stop
            if keys and n == 0:
                args += ["keydown", keys, "sleep", "0.1"]
            if hold and hold[0] == n:
                # A little motion while it is held, as a hand makes.
                args += ["sleep", str(hold[1] / 2), "mousemove", str(stop[0] + 1), str(stop[1]),
                         "sleep", str(hold[1] / 2), "mousemove", str(stop[0]), str(stop[1]), "sleep", "0.2"]
        args += ["sleep", "0.2", "mouseup", "1"]
        if keys:
            args += ["keyup", keys]
        try:
            self.run(args)
        finally:
            if keys:
                self.run(["xdotool", "keyup", keys], check=False)

    def screenshot(self, out, win=None):
        args = [self.tool("tavik-screenshot"), out]
        if win is not None:
            args.append(str(win))
        self.run(args)
        return out


class Bar:
    """The bar process of a session and its program folder."""

    # Start a bar with this in its environment to use move_as_user.
    PLACE_LOG = {"QT_LOGGING_RULES": "tavik.bar.info=true"}

    def __init__(self, session, proc, folder, env=None):
        self.s = session
        self.proc = proc
        self.folder = folder
        self.env = env or {}
        self._win = None

    def move_as_user(self, x, y):
        """Moves the bar's client window to (x, y) as a user would. Until the
        bar has settled its first place a move counts as the window
        manager's and is not stored; on a loaded machine the test could come
        before that, so it waits for the bar to say so."""
        if "tavik.bar.info=true" not in (self.env.get("QT_LOGGING_RULES") or ""):
            raise RuntimeError("move_as_user needs the bar started with Bar.PLACE_LOG")
        wait_until(lambda: "place settled at" in self.proc.stderr(), message="the bar to settle its place")
        self.s.run(["xdotool", "windowmove", str(self.window()), str(x), str(y)])

    @property
    def pid(self):
        return self.proc.pid

    # --- Windows ---

    def forget_window(self):
        """After the bar rebuilds its window, the next window() looks again."""
        self._win = None

    def window(self, timeout=DEFAULT_TIMEOUT):
        """The bar's client window, once it is mapped."""
        if self._win is None or self.s.window_gone(self._win):
            def found():
                wins = [w for w in self.s.search(pid=self.pid, name="^%s$" % re.escape(APP_TITLE))
                        if "_NET_WM_WINDOW_TYPE_UTILITY" in self.s.xprop(w, "_NET_WM_WINDOW_TYPE")]
                return wins[0] if len(wins) == 1 else None
            self._win = wait_until(found, timeout, message="the bar window")
        return self._win

    def message_box(self, caption, timeout=DEFAULT_TIMEOUT):
        """A visible dialog window of this process with that caption."""
        def found():
            for w in self.s.search(pid=self.pid, name="^%s$" % re.escape(caption)):
                if "_NET_WM_WINDOW_TYPE_DIALOG" in self.s.xprop(w, "_NET_WM_WINDOW_TYPE"):
                    return w
            return None
        return wait_until(found, timeout, message="a message box %r" % caption)

    def close_message_box(self, box):
        """Activates the box and presses Return until it has gone."""
        def gone():
            if self.s.window_gone(box):
                return True
            if self.s.active_window() != box:
                self.s.activate(box)
                return False
            self.s.key("Return")
            return self.s.window_gone(box)
        wait_until(gone, message="the message box to close")

    def opacity(self):
        return self.s.cardinal(self.window(), "_NET_WM_WINDOW_OPACITY")

    def wait_rest(self, opacity=50):
        """Waits for the bar to be mapped, snapped and at its resting alpha."""
        win = self.window()
        self.s.pointer_to(*FAR_POINT)
        wait_until(lambda: self.opacity() == alpha_value(opacity), message="the resting opacity")
        return win

    def client_geometry(self):
        return self.s.geometry(self.window())

    def frame_geometry(self):
        return self.s.frame_geometry(self.window())

    def point(self, x_tw, y_tw):
        """Screen pixel of a point given in twips in the bar's client area."""
        x, y, _, _ = self.client_geometry()
        return x + twips_to_px(x_tw), y + twips_to_px(y_tw)

    def click_twips(self, x_tw, y_tw, button=1):
        self.s.click(*self.point(x_tw, y_tw), button=button)

    def button_rect(self, index, per_row=5, size_tw=BUTTON_TWIPS):
        """(x, y, w, h) of button i in client pixels, as the grid places it."""
        col, row = index % per_row, index // per_row
        left = col * size_tw
        top = FIRST_BUTTON_TOP_TWIPS + row * size_tw
        size = twips_to_px(size_tw)
        return twips_to_px(left), twips_to_px(top), size, size

    def button_center_twips(self, index, per_row=5, size_tw=BUTTON_TWIPS):
        col, row = index % per_row, index // per_row
        return col * size_tw + size_tw / 2, FIRST_BUTTON_TOP_TWIPS + row * size_tw + size_tw / 2

    def click_button(self, index, button=1, per_row=5):
        self.click_twips(*self.button_center_twips(index, per_row), button=button)

    def drop_on_button(self, index, source_win, per_row=5):
        """Drags from the drag source window onto button i (one gesture)."""
        sx, sy, sw, sh = self.s.geometry(source_win)
        self.s.drag((sx + sw // 2, sy + sh // 2), self.point(*self.button_center_twips(index, per_row)))

    def button_pixels(self, index, shot_rows, per_row=5):
        x, y, w, h = self.button_rect(index, per_row)
        return crop(shot_rows, x, y, w, h)

    def wait_faces(self, buttons, empty=9, timeout=DEFAULT_TIMEOUT):
        """Waits until each of the buttons looks different from the empty
        button `empty` (faces are painted after the files are written);
        the screenshot rows."""
        path = os.path.join(self.s.root, "faces.ppm")

        def shown():
            rows = self.screenshot_rows(path)
            blank = self.button_pixels(empty, rows)
            return rows if all(self.button_pixels(b, rows) != blank for b in buttons) else None
        return wait_until(shown, timeout, message="the faces of buttons %s" % (list(buttons),))

    def screenshot_rows(self, path):
        self.s.screenshot(path, self.window())
        return read_ppm(path)[2]

    def tab_point(self, index):
        """The screen point in the middle of tab `index` (0 is the first),
        found on a screenshot: the pale runs along the strip are the tabs."""
        rows = self.screenshot_rows(os.path.join(self.s.root, "strip.ppm"))
        top = twips_to_px(240 + 10)
        band = rows[top + 2:top + 18]
        runs, start = [], None
        for x in range(len(band[0])):
            pale = any(min(row[x]) >= 200 for row in band)
            if pale and start is None:
                start = x
            elif not pale and start is not None:
                runs.append((start, x))
                start = None
        if len(runs) <= index:
            raise AssertionError("tab %d along the strip: %r" % (index, runs))
        x, y, _, _ = self.client_geometry()
        return x + (runs[index][0] + runs[index][1]) // 2, y + top + 8

    # --- Files ---

    def data_file(self, name="Log.DTQ"):
        path = os.path.join(self.folder, name)
        if not os.path.exists(path):
            return None
        with open(path, "rb") as f:
            return f.read()

    def slot(self, k, name="Log.DTQ"):
        raw = self.data_file(name)
        if raw is None:
            return None
        lines = data_lines(raw)
        return lines[k] if k < len(lines) else None

    def stop(self, sig=signal.SIGTERM, timeout=DEFAULT_TIMEOUT):
        """Sends the signal and waits for the process to end; its exit code."""
        self.proc.signal(sig)
        wait_until(lambda: not self.proc.running(), timeout, message="the bar to exit")
        return self.proc.returncode()


class SettingsFile:
    """The bar's settings INI of a session."""

    def __init__(self, session):
        self.s = session
        self.path = os.path.join(session.config_home, APP_TITLE, APP_TITLE + ".ini")

    def exists(self):
        return os.path.exists(self.path)

    def read(self):
        """The keys of the user's section (decoded), {} if there is no file."""
        if not self.exists():
            return {}
        with open(self.path, "rb") as f:
            return parse_qt_ini(f.read().decode("utf-8")).get(self.s.user, {})

    def sections(self):
        with open(self.path, "rb") as f:
            return parse_qt_ini(f.read().decode("utf-8"))

    def write(self, values):
        """Writes the user's section as QSettings would."""
        os.makedirs(os.path.dirname(self.path), exist_ok=True)
        lines = ["[%s]" % encode_qt_key(self.s.user)]
        for key, value in values.items():
            lines.append("%s=%s" % (encode_qt_key(key), value))
        with open(self.path, "wb") as f:
            f.write(("\n".join(lines) + "\n").encode("utf-8"))


class BarTestCase(unittest.TestCase):
    """A test case with a fresh session per test (X screen already up)."""

    def _problems(self):
        result = getattr(getattr(self, "_outcome", None), "result", None)
        return len(getattr(result, "failures", [])) + len(getattr(result, "errors", []))

    def setUp(self):
        self._problems_before = self._problems()
        self.session = Session(self.id().split(".")[-1])
        self.addCleanup(self._teardown_session)
        self.session.start_x()
        self.settings = SettingsFile(self.session)

    def _teardown_session(self):
        if self._problems() != self._problems_before:
            try:
                shot = os.path.join(build_dir(), "e2e-failures")
                os.makedirs(shot, exist_ok=True)
                self.session.screenshot(os.path.join(shot, self.id() + ".png"))
            except Exception:
                pass
            self.session.dump_logs()
        self.session.close()

    def drop(self, bar, button, *paths, expect=None, mode=None):
        """Drags the files from a new drag source (mode as for
        start_dragsource) onto the button. With expect, waits until both
        data files hold that path and ends the source. Without, returns the
        source still running: its drag ends when it has sent the drop,
        before the bar has fetched the data, so it must live on until
        something shows the drop was handled. drag_result(source) is what
        the source was told."""
        source, win = self.session.start_dragsource(*paths, mode=mode)
        bar.drop_on_button(button, win)
        self.wait_until(lambda: "drag-result" in source.stdout(), message="the drag to finish")
        self.session.pointer_to(*FAR_POINT)
        if expect is None:
            return source
        # Log.DTQ is written first, Log2.DTQ right after it.
        self.wait_until(lambda: bar.slot(button) == expect and bar.slot(button, "Log2.DTQ") == expect,
                        message="line %d of Log.DTQ and Log2.DTQ to hold %r" % (button, expect))
        source.stop()
        return None

    # The settings dialog
    def open_settings(self, bar):
        """Right click on the bar's backdrop, then the menu's third item."""
        s = self.session
        before = set(s.search(pid=bar.pid))
        # Above the tab strip: the backdrop.
        bar.click_twips(1000, 90, button=3)
        self.wait_until(lambda: set(s.search(pid=bar.pid)) - before, message="the context menu")
        s.run(["xdotool", "key", "Down", "Down", "Down", "Return"])
        return s.wait_window(pid=bar.pid, name="^%s$" % SETTINGS_DIALOG_TITLE)

    def click_in(self, win, rect_tw, dx_px=None):
        """Clicks a control of a window given in twips; at its centre, or
        dx_px pixels from its left edge."""
        x, y, _, _ = self.session.geometry(win)
        left, top, width, height = rect_tw
        px = twips_to_px(left) + (dx_px if dx_px is not None else twips_to_px(width) // 2)
        py = twips_to_px(top) + twips_to_px(height) // 2
        self.session.click(x + px, y + py)

    def close_with_wm(self, win):
        s = self.session
        s.activate_and_wait(win, message="the dialog to have the focus")
        s.key("alt+F4")
        self.wait_until(lambda: s.window_gone(win), message="the dialog to close")

    # Programs for the buttons
    def write_program(self, name):
        """A program that only ends; a bar started with the platform's info
        log ("tavik.platform.info=true") logs each time it starts it."""
        path = os.path.join(self.session.root, name)
        with open(path, "w") as f:
            f.write("#!/bin/sh\nexit 0\n")
        os.chmod(path, 0o755)
        return path

    @staticmethod
    def times_opened(bar, path):
        return sum(1 for line in bar.proc.stderr().splitlines() if line.endswith(" opened " + path))

    # Shortcuts
    def start_bar(self, **kw):
        return self.session.start_bar(**kw)

    def wait_until(self, condition, timeout=DEFAULT_TIMEOUT, message=None):
        return wait_until(condition, timeout, message)


def main():
    """Entry point of a test module: --build BUILD [--source SRC] [unittest args]."""
    here = os.path.dirname(os.path.abspath(sys.argv[0]))
    parser = argparse.ArgumentParser(add_help=False)
    parser.add_argument("--build", required=True, help="the build folder holding tavik-ledge and the tools")
    parser.add_argument("--source", default=os.path.normpath(os.path.join(here, "..", "..")),
                        help="the source folder (default: two levels above this script)")
    opts, rest = parser.parse_known_args()
    _options.build = os.path.abspath(opts.build)
    _options.source = os.path.abspath(opts.source)
    for needed in ("tavik-ledge", "tavik-dragsource", "tavik-screenshot"):
        if not os.path.exists(os.path.join(_options.build, needed)):
            sys.exit("no %s in %s" % (needed, _options.build))
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)
