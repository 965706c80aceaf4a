"""A real Plasma Wayland stack for the end-to-end tests, headless: KWin
(kwin_wayland 5.27, which runs KDE's global shortcuts in itself) with
XWayland on a display number of our own, a private session bus and, when
asked, xdg-desktop-portal with xdg-desktop-portal-kde. Keys reach it as from
a keyboard through KWin's fake input (tavik-fakeinput); which window KWin
has made active is read with a KWin script.

    stack = plasma.PlasmaSession("name")
    stack.start(portals=True)
    ...
    stack.close()

Every process of the stack, and whatever it started in turn (XWayland, the
portals, what they start), carries a marker in its environment and is
ended by its pid at the close.
"""

import os
import re
import shutil
import socket
import subprocess
import time

import harness

SCREEN_W, SCREEN_H = 1280, 1024
KEY_LEFTALT, KEY_X = 56, 45
TRIPLET = subprocess.run(["gcc", "-dumpmachine"], capture_output=True, text=True).stdout.strip() or \
    "x86_64-linux-gnu"
PORTAL = "/usr/libexec/xdg-desktop-portal"
PORTAL_KDE = "/usr/lib/%s/libexec/xdg-desktop-portal-kde" % TRIPLET

ACTIVE_SCRIPT = r"""
function report(what, c) {
    if (!c) { print("tavik " + what + " none"); return; }
    print("tavik " + what + " pid=" + c.pid + " class=" + c.resourceClass + " wayland=" +
          (c.windowId === undefined || c.windowId === 0) + " caption=" + c.caption);
}
workspace.clientActivated.connect(function (c) { report("active", c); });
workspace.clientAdded.connect(function (c) { report("added", c); });
var all = workspace.clientList();
for (var i = 0; i < all.length; ++i) report("present", all[i]);
report("active", workspace.activeClient);
"""

ACTIVATE_SCRIPT = r"""
var all = workspace.clientList();
for (var i = 0; i < all.length; ++i)
    if (all[i].caption.indexOf(%s) >= 0) workspace.activeClient = all[i];
"""


def missing_parts():
    """What of the stack is not installed, as a reason; None when all is."""
    needed = {"kwin_wayland": shutil.which("kwin_wayland"), "Xwayland": shutil.which("Xwayland"),
              "weston-terminal": shutil.which("weston-terminal"), "xlogo": shutil.which("xlogo"), "gdbus": shutil.which("gdbus"),
              "dbus-daemon": shutil.which("dbus-daemon"), "xauth": shutil.which("xauth"),
              "tavik-fakeinput": os.path.exists(os.path.join(harness.build_dir(), "tavik-fakeinput")) or None}
    missing = [name for name, found in needed.items() if not found]
    return ("not installed: " + ", ".join(missing)) if missing else None


def portals_missing():
    missing = [p for p in (PORTAL, PORTAL_KDE) if not os.path.exists(p)]
    return ("not installed: " + ", ".join(missing)) if missing else None


class PlasmaSession(harness.Session):
    def __init__(self, name="plasma"):
        super().__init__(name)
        self.marker = "TAVIK_E2E_STACK=" + self.root
        self.bus_address = None
        self.number = None
        self.socket_name = None
        self.xauthority = os.path.join(self.root, "xauthority")
        self.listeners = []
        self.lock_path = None
        self.kwin = None
        self.scripts = 0

    # Everything of the stack gets the Plasma session's variables; KWin
    # itself gets neither a display nor a Qt platform.
    def env(self, extra=None):
        env = super().env()
        for name in ("QT_QPA_PLATFORM", "DISPLAY"):
            env.pop(name, None)
        env.update({
            "XDG_CURRENT_DESKTOP": "KDE", "XDG_SESSION_TYPE": "wayland", "KDE_FULL_SESSION": "true",
            "KDE_SESSION_VERSION": "5", "TAVIK_E2E_STACK": self.root,
        })
        if self.bus_address:
            env["DBUS_SESSION_BUS_ADDRESS"] = self.bus_address
        if self.number is not None and self.kwin is not None:
            env.update({"WAYLAND_DISPLAY": self.socket_name, "DISPLAY": ":%d" % self.number,
                        "XAUTHORITY": self.xauthority})
        if extra:
            env.update(extra)
        return {k: v for k, v in env.items() if v is not None}

    def start_x(self):
        raise RuntimeError("a Plasma session is started with start()")

    def start(self, portals=False, fake_systemsettings=None):
        """KWin with XWayland on a private bus. fake_systemsettings: a
        program that stands in for what opens System Settings, which Plasma's
        portal opens to let the user bind a shortcut."""
        if fake_systemsettings:
            # Plasma's portal opens the address systemsettings://kcm_keys/...
            # through xdg-open, which on Plasma hands it to kde-open5.
            bin_dir = os.path.join(self.root, "bin")
            os.makedirs(bin_dir, exist_ok=True)
            os.symlink(fake_systemsettings, os.path.join(bin_dir, "kde-open5"))
            self.path_prefix = bin_dir
        self.start_bus(portals)
        self.start_kwin()
        if portals:
            self.start_portals()

    def start_bus(self, portals):
        services = os.path.join(self.data_home, "dbus-1", "services")
        os.makedirs(services, exist_ok=True)
        if not portals:
            # The portal is installed, and the bus would start it.
            with open(os.path.join(services, "org.freedesktop.portal.Desktop.service"), "w") as f:
                f.write("[D-BUS Service]\nName=org.freedesktop.portal.Desktop\nExec=/bin/false\n")
        path = os.path.join(self.root, "bus")
        daemon = self.spawn(["dbus-daemon", "--session", "--nofork", "--nopidfile", "--address=unix:path=" + path,
                             "--print-address=1"], name="dbus-daemon")
        harness.wait_until(lambda: daemon.stdout().endswith("\n"), message="the private session bus")
        self.bus_address = daemon.stdout().strip()

    def pin_display(self):
        """A free display number whose sockets we listen on, handed to
        XWayland through KWin, so that the clients know it beforehand."""
        for n in range(200, 400):
            lock = "/tmp/.X%d-lock" % n
            unix_path = "/tmp/.X11-unix/X%d" % n
            if os.path.exists(unix_path):
                continue
            try:
                fd = os.open(lock, os.O_WRONLY | os.O_CREAT | os.O_EXCL, 0o444)
            except FileExistsError:
                continue
            os.write(fd, b"%10d\n" % os.getpid())
            os.close(fd)
            abstract = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
            try:
                abstract.bind("\0" + unix_path)
            except OSError:
                abstract.close()
                os.remove(lock)
                continue
            os.makedirs("/tmp/.X11-unix", exist_ok=True)
            on_disk = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
            on_disk.bind(unix_path)
            for s in (on_disk, abstract):
                s.listen(64)
                s.set_inheritable(True)
            self.listeners = [on_disk, abstract]
            self.lock_path = lock
            self.unix_path = unix_path
            self.number = n
            return n
        raise RuntimeError("no free display number")

    def start_kwin(self):
        n = self.pin_display()
        cookie = subprocess.run(["mcookie"], capture_output=True, text=True).stdout.strip()
        subprocess.run(["xauth", "-f", self.xauthority, "add", ":%d" % n, ".", cookie], check=True,
                       capture_output=True)
        # KWin offers its fake input to a program whose desktop entry asks
        # for it; it reads the entries when it starts.
        apps = os.path.join(self.data_home, "applications")
        os.makedirs(apps, exist_ok=True)
        with open(os.path.join(apps, "tavik-fakeinput.desktop"), "w") as f:
            f.write("[Desktop Entry]\nType=Application\nName=tavik-fakeinput\nNoDisplay=true\nExec=%s\n"
                    "X-KDE-Wayland-Interfaces=org_kde_kwin_fake_input\n" % self.tool("tavik-fakeinput"))
        # A plain copy: the installed binary carries a file capability that
        # a container's bounding set may not allow.
        kwin = os.path.join(self.root, "kwin_wayland")
        shutil.copy(shutil.which("kwin_wayland"), kwin)
        self.socket_name = "wayland-tavik-%d" % n
        fds = [s.fileno() for s in self.listeners]
        args = [kwin, "--virtual", "--xwayland", "--socket", self.socket_name, "--width", str(SCREEN_W),
                "--height", str(SCREEN_H), "--no-lockscreen", "--no-kactivities"]
        for fd in fds:
            args += ["--xwayland-fd", str(fd)]
        args += ["--xwayland-display", ":%d" % n, "--xwayland-xauthority", self.xauthority]
        self.kwin = self.spawn(args, name="kwin_wayland", pass_fds=fds,
                               env={"WAYLAND_DISPLAY": None, "DISPLAY": None, "XAUTHORITY": None,
                                    "QT_QPA_PLATFORM": None, "KWIN_SCREENSHOT_NO_PERMISSION_CHECKS": "1"})
        # Until here the clients' variables were left out (self.kwin unset).
        harness.wait_until(lambda: os.path.exists(os.path.join(self.runtime_dir, self.socket_name)),
                           timeout=30, message="KWin's Wayland socket")
        harness.wait_until(lambda: self.has_name("org.kde.KWin") and self.has_name("org.kde.kglobalaccel"),
                           timeout=30, message="KWin on the bus")
        harness.wait_until(lambda: "_NET_SUPPORTING_WM_CHECK(WINDOW)" in self.run(["xprop", "-root"], check=False),
                           timeout=30, message="XWayland managed by KWin")
        self.display = ":%d" % n
        self.watch_windows()

    def start_portals(self):
        kde = self.spawn([PORTAL_KDE], name="xdg-desktop-portal-kde", env={"QT_QPA_PLATFORM": "wayland"})
        self.wait_for_name("org.freedesktop.impl.portal.desktop.kde", kde)
        portal = self.spawn([PORTAL, "-v"], name="xdg-desktop-portal")
        self.wait_for_name("org.freedesktop.portal.Desktop", portal)

    def wait_for_name(self, name, proc):
        def there():
            if not proc.running():
                raise RuntimeError("%s ended: %s" % (proc.name, proc.stderr()[-2000:]))
            return self.has_name(name)
        try:
            harness.wait_until(there, timeout=30, message=name)
        except harness.WaitTimeout:
            if not proc.running():
                raise RuntimeError("%s ended: %s" % (proc.name, proc.stderr()[-2000:]))
            raise

    def start_bar(self, program_folder=None, env=None):
        # A Plasma session has its bus.
        return super().start_bar(program_folder, dict({"DBUS_SESSION_BUS_ADDRESS": self.bus_address}, **(env or {})))

    def run(self, args, check=True, timeout=20, env=None):
        if getattr(self, "path_prefix", None):
            env = dict(env or {}, PATH=self.path_prefix + ":" + os.environ.get("PATH", "/usr/bin:/bin"))
        return super().run(args, check, timeout, env)

    def spawn(self, args, name=None, env=None, cwd=None, pass_fds=()):
        if getattr(self, "path_prefix", None):
            env = dict({"PATH": self.path_prefix + ":" + os.environ.get("PATH", "/usr/bin:/bin")}, **(env or {}))
        return super().spawn(args, name, env, cwd, pass_fds)

    def has_name(self, name):
        out = self.run(["gdbus", "call", "--session", "--dest", "org.freedesktop.DBus", "--object-path",
                        "/org/freedesktop/DBus", "--method", "org.freedesktop.DBus.NameHasOwner", name], check=False)
        return "true" in out

    def call(self, dest, path, method, *args):
        return self.run(["gdbus", "call", "--session", "--dest", dest, "--object-path", path, "--method",
                         method] + list(args))

    # --- KWin scripts ---

    def run_script(self, text):
        self.scripts += 1
        name = "tavik%d" % self.scripts
        path = os.path.join(self.root, name + ".js")
        with open(path, "w") as f:
            f.write(text)
        out = self.call("org.kde.KWin", "/Scripting", "org.kde.kwin.Scripting.loadScript", path, name)
        if int(re.search(r"-?\d+", out).group(0)) < 0:
            raise RuntimeError("KWin did not load the script " + path)
        # Runs the scripts loaded and not yet running.
        self.call("org.kde.KWin", "/Scripting", "org.kde.kwin.Scripting.start")
        return name

    def watch_windows(self):
        self.run_script(ACTIVE_SCRIPT)
        harness.wait_until(lambda: "js: tavik active" in self.kwin.stderr(), message="the window watch")

    def window_lines(self, what):
        return [line.split("js: tavik %s " % what, 1)[1] for line in self.kwin.stderr().splitlines()
                if "js: tavik %s " % what in line]

    def active(self):
        """What KWin made active last: "pid=... class=... caption=...", or "none"."""
        lines = self.window_lines("active")
        return lines[-1] if lines else None

    def windows_added(self):
        return self.window_lines("added") + self.window_lines("present")

    def activate_caption(self, caption):
        self.run_script(ACTIVATE_SCRIPT % repr(caption))

    # --- Input ---

    def fake_input(self, *actions):
        self.run([self.tool("tavik-fakeinput")] + list(actions))

    def alt_x(self):
        self.fake_input("key:%d:1" % KEY_LEFTALT, "key:%d:1" % KEY_X, "key:%d:0" % KEY_X, "key:%d:0" % KEY_LEFTALT)

    def close(self):
        # Whatever the stack started of its own accord, then what we started.
        for pid, _ in harness.marked_processes(self.marker):
            if pid not in [p.pid for p in self.procs]:
                try:
                    os.kill(pid, 9)
                except ProcessLookupError:
                    pass
        super().close()
        for s in self.listeners:
            s.close()
        for path in (getattr(self, "unix_path", None), self.lock_path):
            if path:
                try:
                    os.remove(path)
                except OSError:
                    pass
