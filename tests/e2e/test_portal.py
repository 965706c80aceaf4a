"""Alt+X in a Wayland session: the real bar binds it through the desktop's
GlobalShortcuts portal (a stand-in on a private session bus) and comes
forward when the portal reports it; without the portal it keeps its X11
key grab."""

import os
import unittest

import harness

TRIGGER_LINE = "bound show-bar\tALT+x\tВывести панель ALT_X _Tavik-Ledge вперёд\town session"


class Portal(harness.BarTestCase):
    def setUp(self):
        super().setUp()
        if not os.path.exists(self.session.tool("tavik-fakeportal")):
            self.skipTest("built without QtDBus")
        self.start_bus()

    def start_bus(self):
        self.daemon = self.session.spawn(["dbus-daemon", "--session", "--nofork", "--nopidfile",
                                          "--print-address=1"], name="dbus-daemon")
        self.wait_until(lambda: self.daemon.stdout().endswith("\n"), message="the private session bus")
        self.address = self.daemon.stdout().strip()

    def start_portal(self, *options):
        portal = self.session.spawn([self.session.tool("tavik-fakeportal")] + list(options), name="fakeportal",
                                    env={"DBUS_SESSION_BUS_ADDRESS": self.address})
        self.wait_until(lambda: "ready" in portal.stdout(), message="the stand-in portal")
        return portal

    def start_wayland_bar(self):
        env = {"DBUS_SESSION_BUS_ADDRESS": self.address, "XDG_SESSION_TYPE": "wayland",
               "WAYLAND_DISPLAY": "wayland-none", "QT_LOGGING_RULES": "tavik.platform.info=true"}
        bar = self.start_bar(env=env)
        bar.wait_rest()
        return bar

    def focus_another_window(self):
        _, source = self.session.start_dragsource()
        self.session.activate_and_wait(source, message="the drag source to have the focus")

    def activate_shortcut(self, shortcut="show-bar"):
        self.session.run(["dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.portal.Desktop",
                          "/org/freedesktop/portal/desktop", "org.tavikledge.TestPortal.Activate",
                          "string:" + shortcut, "boolean:true"], env={"DBUS_SESSION_BUS_ADDRESS": self.address})

    def test_the_portal_binds_alt_x_and_brings_the_bar_forward(self):
        portal = self.start_portal()
        bar = self.start_wayland_bar()
        self.wait_until(lambda: TRIGGER_LINE in portal.stdout(), message="the shortcut to be bound")
        self.wait_until(lambda: "Alt+X: the GlobalShortcuts portal" in bar.proc.stderr(),
                        message="the route to be logged")
        # The X11 grab is given up: another client may take the key.
        self.session.start_keygrab()

        self.focus_another_window()
        self.activate_shortcut("something-else")
        self.activate_shortcut()
        self.wait_until(lambda: self.session.active_window() == bar.window(), message="the bar to be active")

    def test_without_a_binding_the_x11_grab_serves(self):
        # (case, stand-in portal's options, the reason logged)
        cases = (
            ("a portal without global shortcuts", "--without-shortcuts", "the portal has no global shortcuts"),
            # Plasma's portal: success with no shortcut in the answer.
            ("success with an empty shortcut list", "--bind-nothing", "the portal answered without binding"),
        )
        for case, option, reason in cases:
            with self.subTest(case):
                self.start_bus()  # a bus of its own: the last portal's name may not be free yet
                portal = self.start_portal(option)
                bar = self.start_wayland_bar()
                self.wait_until(lambda: any("Alt+X: an X11 key grab (" in line and reason in line
                                            for line in bar.proc.stderr().splitlines()),
                                message="the route to be logged")
                self.focus_another_window()
                self.session.key("alt+x")
                self.wait_until(lambda: self.session.active_window() == bar.window(), message="the bar to be active")
                bar.stop()
                portal.stop()


if __name__ == "__main__":
    harness.main()
