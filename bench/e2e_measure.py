"""How the whole-process benchmark measures: a fresh user and session bus
for each start, CPUs pinned, the time from spawning to the map of the
top-level window (tavik-mapwatch), memory and wake-ups from /proc, and the
measurements of a running bar (its dialogs, Alt+X, a click)."""

import contextlib
import json
import os
import shutil
import signal
import statistics
import subprocess
import tempfile
import time

import harness


# --- /proc -------------------------------------------------------------------

def cpu_ms(pid):
    """CPU time of all threads, from the scheduler's nanosecond counters."""
    total = 0
    for tid in os.listdir("/proc/%d/task" % pid):
        try:
            with open("/proc/%d/task/%s/schedstat" % (pid, tid)) as f:
                total += int(f.read().split()[0])
        except OSError:
            continue
    return total / 1e6


def switches(pid):
    """Context switches of all threads (voluntary and involuntary, i.e.
    wake-ups), and per thread."""
    total = 0
    per_thread = {}
    for tid in os.listdir("/proc/%d/task" % pid):
        try:
            with open("/proc/%d/task/%s/status" % (pid, tid)) as f:
                text = f.read()
        except OSError:
            continue
        n = 0
        name = "?"
        for line in text.splitlines():
            if line.startswith("Name:"):
                name = line.split(None, 1)[1] if len(line.split()) > 1 else "?"
            if line.startswith(("voluntary_ctxt_switches", "nonvoluntary_ctxt_switches")):
                n += int(line.split()[1])
        per_thread["%s/%s" % (tid, name)] = n
        total += n
    return total, per_thread


def status_mb(pid, key):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith(key + ":"):
                return int(line.split()[1]) / 1024.0
    return 0.0


def reset_peak(pid):
    with open("/proc/%d/clear_refs" % pid, "w") as f:
        f.write("5\n")


def drop_page_cache():
    """A cold start: programs, libraries and data are read from the disk again."""
    os.sync()
    with open("/proc/sys/vm/drop_caches", "w") as f:
        f.write("3\n")


# --- CPUs ----------------------------------------------------------------------

class Pinning:
    """The programs measured on two CPUs of their own, the X server and the
    window manager on a third, this script and its tools on a fourth. A
    spawned process takes the CPUs this process has when it forks."""

    def __init__(self, cpus):
        self.sets = None
        if cpus and len(cpus) >= 4:
            self.sets = {"tools": {cpus[-4]}, "x": {cpus[-3]}, "program": set(cpus[-2:])}
            os.sched_setaffinity(0, self.sets["tools"])

    def describe(self):
        if not self.sets:
            return "CPUs not pinned"
        return "CPUs pinned: programs %s, X server %s, tools %s" % tuple(
            ",".join(map(str, sorted(self.sets[k]))) for k in ("program", "x", "tools"))

    @contextlib.contextmanager
    def on(self, which):
        if not self.sets:
            yield
            return
        os.sched_setaffinity(0, self.sets[which])
        try:
            yield
        finally:
            os.sched_setaffinity(0, self.sets["tools"])


# --- A user per start --------------------------------------------------------

class User:
    """A fresh home (optionally a copy of a prepared one), runtime folder
    and, with a bus, a private session bus."""

    def __init__(self, session, template=None, keep_cache=True, bus=True):
        self.s = session
        self.root = tempfile.mkdtemp(prefix="user-", dir=session.root)
        self.home = os.path.join(self.root, "home")
        if template:
            ignore = None if keep_cache else shutil.ignore_patterns(".cache")
            shutil.copytree(template, self.home, symlinks=True, ignore=ignore)
        for sub in (".config", os.path.join(".local", "share"), ".cache"):
            os.makedirs(os.path.join(self.home, sub), exist_ok=True)
        self.runtime = os.path.join(self.root, "runtime")
        os.makedirs(self.runtime, mode=0o700)
        self.bus = None
        self.address = None
        if bus:
            self._start_bus()

    def env(self):
        env = {"HOME": self.home, "XDG_CONFIG_HOME": os.path.join(self.home, ".config"),
               "XDG_DATA_HOME": os.path.join(self.home, ".local", "share"),
               "XDG_CACHE_HOME": os.path.join(self.home, ".cache"), "XDG_RUNTIME_DIR": self.runtime}
        # Without a bus the bar gets no address at all, as in a session
        # without one.
        env["DBUS_SESSION_BUS_ADDRESS"] = self.address
        return env

    def _start_bus(self):
        r, w = os.pipe()
        self.bus = self.s.spawn(["dbus-daemon", "--session", "--nofork", "--print-address=%d" % w],
                                name="dbus", pass_fds=(w,), env=dict(self.env(), DBUS_SESSION_BUS_ADDRESS=None))
        os.close(w)
        address = b""
        while not address.endswith(b"\n"):
            chunk = os.read(r, 256)
            if not chunk:
                raise RuntimeError("dbus-daemon gave no address")
            address += chunk
        os.close(r)
        self.address = address.decode().strip()

    def close(self):
        if self.bus:
            self.bus.stop()
        shutil.rmtree(self.root, ignore_errors=True)


# --- Starting and watching ----------------------------------------------------

class Measure:
    """One X screen's map watcher and the way programs are started on it."""

    def __init__(self, session, pin, idle):
        self.s = session
        self.pin = pin
        self.idle = idle
        self.watch = session.spawn([session.tool("tavik-mapwatch")], name="mapwatch")
        harness.wait_until(lambda: "ready" in self.watch.stdout(), message="the map watcher")

    def maps(self, pid, after=0):
        """(time, window) of each map of a top-level window of pid seen after `after`."""
        found = []
        for line in self.watch.stdout().splitlines():
            parts = line.split()
            if len(parts) == 4 and parts[0] == "map" and int(parts[2]) == pid and int(parts[1]) > after:
                found.append((int(parts[1]), int(parts[3], 16)))
        return found

    def spawn(self, args, user, cwd=None, name=None, extra=None):
        with self.pin.on("program"):
            return self.s.spawn(args, name=name, env=dict(user.env(), **(extra or {})), cwd=cwd)

    def start(self, args, user, cold=False, cwd=None, map_timeout=10.0, name=None):
        """Spawns and waits for the map: (proc, start ms or None, CPU ms
        the process had used when its map was seen)."""
        if cold:
            drop_page_cache()
        t0 = time.monotonic_ns()
        proc = self.spawn(args, user, cwd=cwd, name=name)
        try:
            t_map = harness.wait_until(lambda: (self.maps(proc.pid) or [(None,)])[0][0], timeout=map_timeout,
                                       message="the window to map", interval=0.0005)
        except harness.WaitTimeout:
            return proc, None, None
        return proc, (t_map - t0) / 1e6, cpu_ms(proc.pid)

    def start_bar(self, folder, user, cold=False, map_timeout=10.0):
        proc, start_ms, cpu = self.start([os.path.join(folder, "tavik-ledge")], user, cold=cold, cwd=folder,
                                         map_timeout=map_timeout, name="tavik-ledge")
        return harness.Bar(self.s, proc, folder), start_ms, cpu

    def at_rest(self, pid, seconds=None):
        """Memory and the cost of the process over the idle time, the pointer far away."""
        self.s.pointer_to(*harness.FAR_POINT)
        c0, (w0, t0) = cpu_ms(pid), switches(pid)
        time.sleep(self.idle if seconds is None else seconds)
        c1, (w1, t1) = cpu_ms(pid), switches(pid)
        return {"cpu_ms": c1 - c0, "wakeups": w1 - w0, "hwm_mb": status_mb(pid, "VmHWM"),
                "rss_mb": status_mb(pid, "VmRSS"),
                "threads": {t: n - t0.get(t, 0) for t, n in t1.items() if n - t0.get(t, 0)}}


def stop_bar(bar, hard=False):
    """SIGTERM, as the session's end sends it, and waits for the end. With
    hard, SIGKILL without waiting: a bar held by a file system that does not
    answer may wait for a lock that only that file system's end releases."""
    if hard:
        bar.proc.signal(signal.SIGKILL)
    else:
        bar.proc.stop(grace=10)


# --- On a running bar ----------------------------------------------------------

def menu(s, bar, item, button=None):
    """Right click on a button (or on the backdrop above the tabs), then the
    menu's item number `item` (1 = first)."""
    if button is None:
        bar.click_twips(1000, 90, button=3)
    else:
        bar.click_button(button, button=3)
    # The menu's own window, shown: Qt keeps a menu's window after it has
    # closed, and right after a reload of the bar (the settings closed) the
    # new bar's windows are new too. Qt marks it as a normal window; what
    # tells it is that the window manager is not asked (override-redirect).
    def shown_menu():
        for w in s.search(pid=bar.pid):
            info = s.run(["xwininfo", "-id", str(w)], check=False)
            if "Override Redirect State: yes" in info and "Map State: IsViewable" in info:
                return w
        return None
    harness.wait_until(shown_menu, message="the context menu")
    s.run(["xdotool", "key"] + ["Down"] * item + ["Return"])


def close_by_wm(s, win):
    s.run(["wmctrl", "-i", "-c", hex(win)], check=False)
    harness.wait_until(lambda: s.window_gone(win), message="the window to close")


def dialogs_memory(s, m, bar, after_s=10.0, fill_s=2.0):
    """The bar's resident memory at rest, and after_s seconds after the icon
    chooser, the settings, the skin chooser and the About box were each
    opened (and, for the choosers, left to fill) and closed; with the
    wake-ups over the last seconds of that wait."""
    s.pointer_to(*harness.FAR_POINT)
    time.sleep(0.5)
    rest = status_mb(bar.pid, "VmRSS")
    rest_anon = status_mb(bar.pid, "RssAnon")
    opened = [
        (dict(item=1, button=0), "^Доступно", fill_s),            # "Сменить иконку"
        (dict(item=3), "^%s$" % harness.SETTINGS_DIALOG_TITLE, 0.5),
        (dict(item=4), "^Выбор обложки$", fill_s),                # "Сменить обложку"
        (dict(item=6), None, 1.0),                                 # "О программе"
    ]
    for how, title, wait_s in opened:
        menu(s, bar, **how)
        if title:
            win = s.wait_window(pid=bar.pid, name=title)
        else:
            win = harness.wait_until(lambda: ([w for w in s.search(pid=bar.pid, name="^%s$" % harness.APP_TITLE)
                                               if w != bar.window()] or [None])[0], message="the About box")
        time.sleep(wait_s)
        close_by_wm(s, win)
        s.pointer_to(*harness.FAR_POINT)
        if title == "^%s$" % harness.SETTINGS_DIALOG_TITLE:
            # Closing the settings loads the bar anew, in a window of its own.
            bar.forget_window()
            bar.wait_rest()
    quiet = min(5.0, after_s)
    time.sleep(after_s - quiet)
    w0 = switches(bar.pid)[0]
    time.sleep(quiet)
    # VmRSS counts the pages of the libraries' code and of the font files
    # the dialogs ran and drew with, which stay mapped; RssAnon is what the
    # process itself holds (heap, stacks, pixmaps).
    return {"rest_mb": rest, "after_mb": status_mb(bar.pid, "VmRSS"), "rest_anon_mb": rest_anon,
            "after_anon_mb": status_mb(bar.pid, "RssAnon"), "wakeups": switches(bar.pid)[0] - w0}


def hotkey_ms(s, pin, window, presses):
    """Median milliseconds from Alt+X to the window being active."""
    with pin.on("tools"):
        out = s.run([s.tool("tavik-bench-hotkey"), str(window), str(presses)], timeout=60 + presses * 3)
    times = [float(line.split()[1]) for line in out.splitlines()
             if line.startswith("press ") and line.split()[1] != "timeout"]
    return statistics.median(times) if times else None


def click_to_message_ms(s, m, bar, button=0, timeout=10.0):
    """From a click on the button to the map of a new window of the bar (the
    message that says its target cannot be reached); None if none came."""
    bar.click_button(button)
    t0 = time.monotonic_ns()
    try:
        t = harness.wait_until(lambda: (m.maps(bar.pid, after=t0) or [(None,)])[0][0], timeout=timeout,
                               interval=0.0005, message="a message of the bar")
    except harness.WaitTimeout:
        return None
    return (t - t0) / 1e6


def chooser_stall(s, m, user, count=3000):
    """The chooser over `count` small pictures (chooser_bench, on this X
    screen): the longest stretch without events and the time to show, in
    ms, the worst of its openings."""
    bench = os.path.join(harness.build_dir(), "bench", "chooser_bench")
    with m.pin.on("program"):
        r = subprocess.run([bench, "--benchmark_filter=^BM_ListIconFolder/%d/" % count, "--benchmark_format=json"],
                           capture_output=True, timeout=600,
                           env=s.env(dict(user.env(), QT_QPA_PLATFORM="xcb")))
    if r.returncode != 0:
        raise RuntimeError("chooser_bench failed: " + r.stderr.decode("utf-8", "replace")[-2000:])
    run = json.loads(r.stdout)["benchmarks"][0]
    return {"stall_ms": run["longest_stall_ms"], "shown_ms": run["shown_ms"], "filled_ms": run["filled_ms"]}


def chooser_over_photos(s, m, folder, user, photo, fill_s=4.0):
    """The skin chooser over thirty 6000 x 4000 photographs in a bar at rest:
    from the key that opens it to its map, and the bar's peak memory above
    its own at rest while it fills."""
    skins = os.path.join(folder, "Skin")
    for k in range(30):
        shutil.copy(photo, os.path.join(skins, "photo%02d.jpg" % k))
    bar, _, _ = m.start_bar(folder, user)
    try:
        bar.wait_rest()
        s.pointer_to(*harness.FAR_POINT)
        time.sleep(0.5)
        rest_mb = status_mb(bar.pid, "VmRSS")
        reset_peak(bar.pid)
        before = set(s.search(pid=bar.pid))
        bar.click_twips(1000, 90, button=3)
        harness.wait_until(lambda: set(s.search(pid=bar.pid)) - before, message="the context menu")
        t0 = time.monotonic_ns()
        s.run(["xdotool", "key", "Down", "Down", "Down", "Down", "Return"])
        shown = harness.wait_until(lambda: (m.maps(bar.pid, after=t0) or [(None,)])[0][0], interval=0.0005,
                                   message="the chooser to map")
        time.sleep(fill_s)
        return {"shown_ms": (shown - t0) / 1e6, "peak_mb": status_mb(bar.pid, "VmHWM") - rest_mb}
    finally:
        stop_bar(bar)
        for k in range(30):
            os.remove(os.path.join(skins, "photo%02d.jpg" % k))
