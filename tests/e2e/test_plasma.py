"""The bar on the real Plasma Wayland stack, not a stand-in: kwin_wayland
with XWayland, xdg-desktop-portal and xdg-desktop-portal-kde on a private
session bus, real keys through KWin's fake input. The bar binds Alt+X with
KDE's global shortcuts and opens no window of System Settings; Alt+X, and
tavik-ledge --show, make it KWin's active window over a native Wayland
window and over an X11 one; what it starts runs as it would from the
desktop, without the bar's own Qt platform."""

import os
import sys
import time

import harness
import plasma

ROUTE = "Alt+X: KDE's global shortcuts (kglobalaccel)"


def data_file(entries):
    """A data file of 301 slots: the entries given first, the rest empty."""
    lines = list(entries) + [" %d " % k for k in range(len(entries), 301)]
    return ("\r\n".join(lines) + "\r\n").encode("cp1251")


class Plasma(harness.BarTestCase):
    def setUp(self):
        self._problems_before = self._problems()
        why = plasma.missing_parts() or plasma.portals_missing()
        if why:
            print("SKIPPED: e2e_plasma: %s" % why, file=sys.stderr)
            self.skipTest(why)
        self.session = plasma.PlasmaSession(self.id().split(".")[-1])
        self.addCleanup(self._teardown_session)
        self.settings = harness.SettingsFile(self.session)
        # What opens System Settings for Plasma's portal, when it lets the
        # user bind a shortcut: it writes down what it was asked to open.
        self.opened_settings = os.path.join(self.session.root, "kde-open-ran")
        fake = os.path.join(self.session.root, "fake-kde-open")
        with open(fake, "w") as f:
            f.write("#!/bin/sh\necho \"$@\" >> '%s'\n" % self.opened_settings)
        os.chmod(fake, 0o755)
        self.session.start(portals=True, fake_systemsettings=fake)

    def bar_is_active(self, bar):
        active = self.session.active() or ""
        return active.startswith("pid=%d " % bar.pid)

    def start_native_window(self):
        s = self.session
        s.spawn(["weston-terminal"], name="weston-terminal")
        return self.wait_until(lambda: next((w for w in s.windows_added() if "wayland=true" in w), None),
                               message="a native Wayland window")

    def test_alt_x_and_show_on_plasma(self):
        s = self.session
        recorded = os.path.join(s.root, "started-env")
        program = os.path.join(s.root, "record-env")
        with open(program, "w") as f:
            f.write("#!/bin/sh\nenv > '%s.part' && mv '%s.part' '%s'\n" % (recorded, recorded, recorded))
        os.chmod(program, 0o755)
        folder = s.make_program_folder()
        for name in ("Log.DTQ", "Log2.DTQ"):
            with open(os.path.join(folder, name), "wb") as f:
                f.write(data_file([program]))
        self.settings.write({"Left": "6000", "Top": "4500"})

        bar = s.start_bar(program_folder=folder, env={"QT_LOGGING_RULES": "tavik.*.info=true"})
        bar.wait_rest()

        with self.subTest("the bar binds Alt+X with KDE's global shortcuts and opens no other window"):
            self.wait_until(lambda: "Alt+X: " in bar.proc.stderr(), message="the route to be logged")
            # What the portal would do a moment after it was asked to bind:
            # nothing must come of it.
            time.sleep(1.5)
            if os.path.exists(self.opened_settings):
                with open(self.opened_settings) as f:
                    self.fail("System Settings was opened: " + f.read())
            others = [w for w in s.windows_added() if not w.startswith("pid=%d " % bar.pid)]
            self.assertEqual(others, [])
            self.assertIn(ROUTE, bar.proc.stderr())
            components = s.call("org.kde.kglobalaccel", "/kglobalaccel", "org.kde.KGlobalAccel.allComponents")
            self.assertIn("org_tavikledge_TavikLedge", components)

        # (focused window, how it is started, how the bar is asked forward)
        xlogo = lambda: s.spawn(["xlogo"], name="xlogo")
        cases = (
            ("a native Wayland window", "Alt+X", self.start_native_window, s.alt_x),
            ("an X11 window", "Alt+X", xlogo, s.alt_x),
            ("a native Wayland window", "--show", None,
             lambda: s.run([os.path.join(folder, "tavik-ledge"), "--show"])),
        )
        terminal = None
        for focused, how, start, ask in cases:
            with self.subTest("%s with %s focused" % (how, focused)):
                if start:
                    started = start()
                    if focused == "a native Wayland window":
                        terminal = started
                if focused == "an X11 window":
                    self.wait_until(lambda: any("caption=xlogo" in w for w in s.windows_added()),
                                    message="xlogo to be managed")
                caption = "xlogo" if focused == "an X11 window" else "Wayland Terminal"
                s.activate_caption(caption)
                self.wait_until(lambda: caption in (s.active() or ""), message="%s to be active" % caption)
                ask()
                self.wait_until(lambda: self.bar_is_active(bar), message="the bar to be KWin's active window")

        with self.subTest("a program started from the bar gets no Qt platform of the bar's"):
            bar.click_button(0)
            self.wait_until(lambda: os.path.exists(recorded), message="the program to start")
            with open(recorded) as f:
                env = dict(line.split("=", 1) for line in f.read().splitlines() if "=" in line)
            self.assertNotIn("QT_QPA_PLATFORM", env)
            self.assertEqual(env.get("WAYLAND_DISPLAY"), s.socket_name)
            self.assertEqual(env.get("DISPLAY"), s.display)


if __name__ == "__main__":
    harness.main()
