"""The bar under weston, a compositor that places X11 windows itself and
ignores the place a window asks for: its placement is not the user's, and
the stored place stays as it was until the user moves the bar."""

import os
import re
import shutil
import sys
import time

import harness


class WestonSession(harness.Session):
    """weston on its headless back end with XWayland, on a display it picks."""

    def env(self, extra=None):
        env = super().env()
        env.pop("DISPLAY", None)
        env.update({"XDG_SESSION_TYPE": "wayland", "XDG_CURRENT_DESKTOP": "weston"})
        if getattr(self, "socket_name", None):
            env["WAYLAND_DISPLAY"] = self.socket_name
        if self.display:
            env["DISPLAY"] = self.display
        if extra:
            env.update(extra)
        return {k: v for k, v in env.items() if v is not None}

    def start_x(self):
        self.socket_name = "wayland-tavik-weston-%d" % os.getpid()
        self.weston = self.spawn(["weston", "--backend=headless-backend.so", "--xwayland",
                                  "--socket=" + self.socket_name, "--width=%d" % harness.SCREEN_W,
                                  "--height=%d" % harness.SCREEN_H, "--idle-time=0"], name="weston",
                                 env={"WAYLAND_DISPLAY": None, "DISPLAY": None})

        def display():
            m = re.search(r"xserver listening on display (:\d+)", self.weston.stderr() + self.weston.stdout())
            if not self.weston.running():
                raise RuntimeError("weston ended: " + self.weston.stderr()[-2000:])
            return m.group(1) if m else None
        self.display = harness.wait_until(display, timeout=30, message="weston's XWayland display")
        # XWayland starts at the first client; it is managed once weston's
        # window manager has said so on the root.
        harness.wait_until(lambda: "_NET_SUPPORTING_WM_CHECK(WINDOW)" in self.run(["xprop", "-root"], check=False),
                           timeout=30, message="weston's window manager")


class Weston(harness.BarTestCase):
    def setUp(self):
        self._problems_before = self._problems()
        missing = [p for p in ("weston", "Xwayland") if not shutil.which(p)]
        if missing:
            why = "not installed: " + ", ".join(missing)
            print("SKIPPED: e2e_weston: %s" % why, file=sys.stderr)
            self.skipTest(why)
        self.session = WestonSession(self.id().split(".")[-1])
        self.addCleanup(self._teardown_session)
        self.session.start_x()
        self.settings = harness.SettingsFile(self.session)

    def test_the_compositors_placement_is_not_stored(self):
        s = self.session
        self.settings.write({"Left": "9000", "Top": "6000"})
        bar = self.start_bar()
        win = bar.window()
        self.wait_until(lambda: s.frame_geometry(win)[2] > 0, message="the bar to be mapped")
        x, y = s.frame_geometry(win)[:2]
        # weston put it where it wanted: the case this test is about.
        self.assertNotEqual((x, y), (600, 400))
        self.wait_until(lambda: bar.opacity() == harness.alpha_value(50), message="the resting opacity")
        # Waiting for what must not happen: past the time the bar gives the
        # compositor to place it and past its save a second after a move.
        time.sleep(2.2)
        self.assertEqual(bar.stop(), 0)
        saved = self.settings.read()
        self.assertEqual((saved.get("Left"), saved.get("Top")), ("9000", "6000"))


if __name__ == "__main__":
    harness.main()
