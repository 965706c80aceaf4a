"""tavik-ledge --show, what a keyboard shortcut of the desktop runs (GNOME,
sway, Hyprland): the running bar comes forward and the start ends without
a message; without a running bar it starts one."""

import os

import harness


class Show(harness.BarTestCase):
    def run_show(self, bar, env=None):
        proc = self.session.spawn([os.path.join(bar.folder, "tavik-ledge"), "--show"], name="show",
                                  env=dict({"DBUS_SESSION_BUS_ADDRESS": None}, **(env or {})))
        self.wait_until(lambda: not proc.running(), message="--show to end")
        return proc

    def test_show_brings_the_running_bar_forward(self):
        s = self.session
        bar = self.start_bar()
        bar.wait_rest()
        _, source = s.start_dragsource()
        # (case, the environment the desktop gives the command)
        cases = (
            ("no startup id", {}),
            ("a startup id", {"DESKTOP_STARTUP_ID": "test/tavik-ledge/1-0-host_TIME0"}),
            ("an activation token", {"XDG_ACTIVATION_TOKEN": "tavik-test-token"}),
        )
        for case, env in cases:
            with self.subTest(case):
                s.activate_and_wait(source, message="the drag source to have the focus")
                shown = self.run_show(bar, env)
                self.assertEqual(shown.returncode(), 0, shown.stderr())
                self.wait_until(lambda: s.active_window() == bar.window(), message="the bar to be active")
                # No second bar and no message of one.
                self.assertEqual(s.search(name="^%s$" % harness.APP_TITLE, pid=shown.pid), [])
                self.assertTrue(bar.proc.running())
        startup = s.xprop(bar.window(), "_NET_STARTUP_ID")
        self.assertEqual(startup, '"tavik-test-token"')

    def test_show_without_a_running_bar_starts_one(self):
        folder = self.session.make_program_folder()
        proc = self.session.spawn([os.path.join(folder, "tavik-ledge"), "--show"], name="tavik-ledge",
                                  env={"DBUS_SESSION_BUS_ADDRESS": None}, cwd=folder)
        bar = harness.Bar(self.session, proc, folder)
        bar.wait_rest()
        self.assertTrue(proc.running())


if __name__ == "__main__":
    harness.main()
