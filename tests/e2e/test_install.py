#!/usr/bin/env python3
"""The installed program: what `cmake --install` lays out, how the desktop
finds and starts it, and that it keeps its data out of its prefix."""

import os
import shutil
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402

APP_ID = "org.tavikledge.TavikLedge"


def installed_prefix(root):
    prefix = os.path.join(root, "prefix with space")
    subprocess.run(["cmake", "--install", harness.build_dir(), "--prefix", prefix],
                   check=True, capture_output=True)
    return prefix


class Layout(unittest.TestCase):
    """The installed files, checked with the desktop's own validators."""

    @classmethod
    def setUpClass(cls):
        cls.root = harness.tempfile.mkdtemp(prefix="tavik-install-")
        cls.prefix = installed_prefix(cls.root)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.root, ignore_errors=True)

    def path(self, *parts):
        return os.path.join(self.prefix, *parts)

    def test_files_are_where_the_desktop_looks(self):
        for rel in ["bin/tavik-ledge",
                    "share/applications/%s.desktop" % APP_ID,
                    "share/metainfo/%s.metainfo.xml" % APP_ID,
                    "share/icons/hicolor/scalable/apps/%s.svg" % APP_ID,
                    "share/icons/hicolor/48x48/apps/%s.png" % APP_ID,
                    "share/icons/hicolor/256x256/apps/%s.png" % APP_ID,
                    "share/man/man1/tavik-ledge.1.gz",
                    "share/man/ru/man1/tavik-ledge.1.gz",
                    "share/tavik-ledge/installed"]:
            self.assertTrue(os.path.isfile(self.path(rel)), rel)

    def test_desktop_entry_validates_without_warnings_and_names_the_icon(self):
        entry = self.path("share/applications/%s.desktop" % APP_ID)
        r = subprocess.run(["desktop-file-validate", entry], capture_output=True, text=True)
        self.assertEqual((r.returncode, r.stdout + r.stderr), (0, ""))
        with open(entry, encoding="utf-8") as f:
            text = f.read()
        self.assertIn("\nIcon=%s\n" % APP_ID, text)
        self.assertIn("\nExec=tavik-ledge\n", text)
        # The bar ends the launch with its first window (StartupNotification
        # in test_startup): the menu may show the launch until then.
        self.assertIn("\nStartupNotify=true\n", text)

    @unittest.skipUnless(shutil.which("appstreamcli"), "appstreamcli is not installed")
    def test_metainfo_validates(self):
        r = subprocess.run(["appstreamcli", "validate", "--no-net",
                            self.path("share/metainfo/%s.metainfo.xml" % APP_ID)],
                           capture_output=True, text=True)
        self.assertEqual(r.returncode, 0, r.stdout + r.stderr)

    def test_manual_pages_render_without_warnings(self):
        for rel in ("share/man/man1/tavik-ledge.1.gz", "share/man/ru/man1/tavik-ledge.1.gz"):
            r = subprocess.run(["man", "--warnings", "-l", "-Tutf8", self.path(rel)],
                               capture_output=True, env=dict(os.environ, LANG="C.UTF-8", MANWIDTH="80"))
            self.assertEqual(r.returncode, 0, rel)
            self.assertEqual(r.stderr.decode("utf-8", "replace"), "", rel)
            text = harness.re.sub(".\b", "", r.stdout.decode("utf-8"))  # no bold or underline
            for needed in ("--help", "--version", "Alt+X", "Log.DTQ", "kolWstroke", "\u2116TabStrip"):
                self.assertIn(needed, text, rel)

    def test_options_answer_without_a_display(self):
        exe = self.path("bin/tavik-ledge")
        env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "LANG": "C.UTF-8", "HOME": self.root}
        cases = [(["--help"], 0, "--version"), (["--version"], 0, "ALT_X _Tavik-Ledge 1."),
                 (["--no-such-option"], 2, ""), (["some-file"], 2, "")]
        for args, code, out in cases:
            with self.subTest(args=args):
                r = subprocess.run([exe] + args, capture_output=True, env=env, timeout=20)
                self.assertEqual(r.returncode, code, r.stderr)
                self.assertIn(out, r.stdout.decode("utf-8"))
                if code == 2:
                    self.assertIn("--help", r.stderr.decode("utf-8"))
        # No bar was started and nothing was written anywhere.
        self.assertEqual(os.listdir(self.root), ["prefix with space"])


class Installed(harness.BarTestCase):
    """The installed bar on a desktop: started from its menu entry."""

    def setUp(self):
        super().setUp()
        self.prefix = installed_prefix(self.session.root)
        self.before = self.prefix_files()

    def prefix_files(self):
        found = set()
        for top, dirs, files in os.walk(self.prefix):
            for name in dirs + files:
                found.add(os.path.relpath(os.path.join(top, name), self.prefix))
        return found

    def desktop_env(self):
        return {"PATH": os.path.join(self.prefix, "bin") + ":" + os.environ.get("PATH", "/usr/bin:/bin"),
                "XDG_DATA_DIRS": os.path.join(self.prefix, "share") + ":/usr/local/share:/usr/share"}

    def bar_processes(self):
        """The bar and the processes it started: they carry its marker in
        their environment."""
        return harness.marked_processes("TAVIK_E2E_BAR=" + self.session.root)

    def test_started_from_the_menu_it_writes_only_into_the_user_folders(self):
        s = self.session
        entry = os.path.join(self.prefix, "share", "applications", APP_ID + ".desktop")
        # GLib's launcher, as a GLib-based menu starts it. It would start a
        # session bus of its own to announce the launch.
        env = dict(self.desktop_env(), DBUS_SESSION_BUS_ADDRESS="disabled:")
        s.spawn(["gio", "launch", entry], name="gio-launch", env=env)
        win = s.wait_window(name="^%s$" % harness.re.escape(harness.APP_TITLE))
        self.assertIn('"ALT_X _Tavik-Ledge"', s.xprop(win, "WM_CLASS"))
        # Set once the window is on the screen.
        self.wait_until(lambda: "Icon (16 x 16)" in s.run(["xprop", "-id", str(win), "_NET_WM_ICON"]),
                        message="the window icon")

        data = os.path.join(s.data_home, harness.APP_TITLE)
        self.wait_until(lambda: os.path.isfile(os.path.join(data, "Log.DTQ")), message="the data files")
        self.wait_until(lambda: os.path.isdir(os.path.join(data, "Icon")), message="the picture folders")
        pid = int(s.run(["xdotool", "getwindowpid", str(win)]).strip())
        os.kill(pid, harness.signal.SIGTERM)
        self.wait_until(lambda: not os.path.exists("/proc/%d" % pid), message="the bar to end")

        self.assertEqual(self.prefix_files(), self.before, "the bar wrote into its prefix")

    def test_a_session_without_a_bus_is_left_as_it_was(self):
        """Started without a session bus, it starts none and says nothing."""
        self.settings.write({"Left": "6000", "Top": "4500"})  # clear of the drag source
        env = dict(self.desktop_env(), TAVIK_E2E_BAR=self.session.root)
        bar = self.start_bar(program_folder=os.path.join(self.prefix, "bin"), env=env)
        bar.folder = os.path.join(self.session.data_home, harness.APP_TITLE)
        bar.wait_rest()
        # What a program started from the bar finds in its environment.
        record = os.path.join(self.session.root, "environment")
        script = os.path.join(self.session.root, "record-environment")
        with open(script, "w") as f:
            f.write("#!/bin/sh\nenv > '%s.part' && mv '%s.part' '%s'\n" % (record, record, record))
        os.chmod(script, 0o755)
        self.drop(bar, 0, script, expect=script)
        bar.click_button(0)
        self.wait_until(lambda: os.path.exists(record), message="the program to run")
        with open(record) as f:
            self.assertNotIn("DBUS_SESSION_BUS_ADDRESS", f.read())
        self.assertEqual(bar.stop(), 0)
        self.assertEqual(bar.proc.stderr(), "")
        self.assertEqual([p for p in self.bar_processes() if p[1].startswith("dbus")], [],
                         "a dbus-launch or dbus-daemon was left behind")
        self.assertEqual(self.prefix_files(), self.before, "the bar wrote into its prefix")


if __name__ == "__main__":
    harness.main()
