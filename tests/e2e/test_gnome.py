"""A GNOME Wayland session as the bar meets it: no portal for global
shortcuts and no KDE, so Alt+X reaches it only through XWayland. The bar
asks once whether to add GNOME's own keyboard shortcut; the answer Yes
writes it, after the user's own, into GNOME's settings (a private
GSettings key file with GNOME's schema), and its command, run as GNOME's
settings daemon runs it, brings the running bar forward."""

import os
import shlex
import shutil
import subprocess
import sys

import harness

SCHEMA = "org.gnome.settings-daemon.plugins.media-keys"
OURS = "/org/gnome/settings-daemon/plugins/media-keys/custom-keybindings/tavik-ledge/"
MINE = "/org/gnome/settings-daemon/plugins/media-keys/custom-keybindings/custom0/"
QUESTION = "Добавить в настройки GNOME сочетание клавиш Alt+X"


class Gnome(harness.BarTestCase):
    def setUp(self):
        super().setUp()
        schemas = subprocess.run(["gsettings", "list-schemas"], capture_output=True, text=True).stdout.split() \
            if shutil.which("gsettings") else []
        if SCHEMA not in schemas:
            why = "GNOME's schema %s (gnome-settings-daemon-common) is not installed" % SCHEMA
            print("SKIPPED: e2e_gnome: %s" % why, file=sys.stderr)
            self.skipTest(why)
        s = self.session
        # A bus with no portal and no KDE on it.
        services = os.path.join(s.data_home, "dbus-1", "services")
        os.makedirs(services, exist_ok=True)
        with open(os.path.join(services, "org.freedesktop.portal.Desktop.service"), "w") as f:
            f.write("[D-BUS Service]\nName=org.freedesktop.portal.Desktop\nExec=/bin/false\n")
        daemon = s.spawn(["dbus-daemon", "--session", "--nofork", "--nopidfile", "--print-address=1"],
                         name="dbus-daemon")
        self.wait_until(lambda: daemon.stdout().endswith("\n"), message="the private session bus")
        self.gnome = {"DBUS_SESSION_BUS_ADDRESS": daemon.stdout().strip(), "XDG_SESSION_TYPE": "wayland",
                      "WAYLAND_DISPLAY": "wayland-none", "XDG_CURRENT_DESKTOP": "GNOME",
                      "GSETTINGS_BACKEND": "keyfile"}

    def gsettings(self, *args):
        return self.session.run(["gsettings"] + list(args), env=self.gnome).strip()

    def test_gnome_shortcut_is_offered_written_and_brings_the_bar_forward(self):
        s = self.session
        # One keybinding of the user's own.
        entry = "%s.custom-keybinding:%s" % (SCHEMA, MINE)
        self.gsettings("set", SCHEMA, "custom-keybindings", "['%s']" % MINE)
        self.gsettings("set", entry, "binding", "<Super>e")
        self.gsettings("set", entry, "command", "gedit")

        bar = self.start_bar(env=dict(self.gnome, QT_LOGGING_RULES="tavik.*.info=true"))
        bar.window()
        box = self.wait_until(lambda: next((w for w in s.search(pid=bar.pid, name="^%s$" % harness.APP_TITLE)
                                            if "_NET_WM_WINDOW_TYPE_DIALOG" in s.xprop(w, "_NET_WM_WINDOW_TYPE")),
                                           None), message="the question")
        self.assertIn("Alt+X: an X11 key grab", bar.proc.stderr())
        self.assertIn(QUESTION, bar.proc.stderr())
        bar.close_message_box(box)  # Return: Yes, the default

        self.wait_until(lambda: OURS in self.gsettings("get", SCHEMA, "custom-keybindings"),
                        message="GNOME's shortcut to be written")
        self.assertEqual(self.gsettings("get", SCHEMA, "custom-keybindings"), "['%s', '%s']" % (MINE, OURS))
        ours = "%s.custom-keybinding:%s" % (SCHEMA, OURS)
        self.assertEqual(self.gsettings("get", ours, "binding"), "'<Alt>x'")
        self.assertEqual(self.gsettings("get", ours, "name"), "'%s'" % harness.APP_TITLE)
        self.assertEqual(self.gsettings("get", entry, "binding"), "'<Super>e'")
        self.assertEqual(self.gsettings("get", entry, "command"), "'gedit'")

        # What GNOME runs on Alt+X, while another window has the keyboard.
        command = shlex.split(shlex.split(self.gsettings("get", ours, "command"))[0])
        self.assertEqual(command, [os.path.join(bar.folder, "tavik-ledge"), "--show"])
        _, source = s.start_dragsource()
        s.activate_and_wait(source, message="the drag source to have the focus")
        shown = s.spawn(command, name="show", env=dict(self.gnome, DESKTOP_STARTUP_ID="gnome-shell/x/1-0-h_TIME0"))
        self.wait_until(lambda: not shown.running(), message="the command to end")
        self.assertEqual(shown.returncode(), 0)
        self.wait_until(lambda: s.active_window() == bar.window(), message="the bar to be active")

        # The next start does not ask again.
        bar.stop()
        again = self.start_bar(program_folder=bar.folder, env=dict(self.gnome, QT_LOGGING_RULES="tavik.*.info=true"))
        again.wait_rest()
        self.assertNotIn(QUESTION, again.proc.stderr())


if __name__ == "__main__":
    harness.main()
