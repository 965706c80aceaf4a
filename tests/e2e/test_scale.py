"""The bar on a scaled screen (QT_SCALE_FACTOR, Xft.dpi, QT_FONT_DPI): its
frame fits its grid, it comes back where it was saved whatever the scale
of either session, the hover rectangle is measured in the same pixels as
everything else, and its pictures have the screen's own pixels."""

import os
import shutil
import signal
import time
import unittest

import harness

PLACED = {"Left": "3000", "Top": "4500", "kolWstroke": "5", "KolButonov": "10"}
# Where PLACED puts the frame, and the inside of a snapped bar of five
# columns and two rows of 500-twip buttons, in logical pixels.
FRAME_AT = (200, 300)
CLIENT_SIZE = (round(5 * 500 / 15), round((540 + 500 + 500) / 15))

SCALED_TWICE = [
    ("QT_SCALE_FACTOR=2", {"QT_SCALE_FACTOR": "2"}, None),
    ("QT_FONT_DPI=192", {"QT_FONT_DPI": "192"}, None),
    ("Xft.dpi: 192", {}, "Xft.dpi: 192\n"),
]


def within_block_differences(rows, x, y, w, h):
    """(differing, blocks): how many of the 2 x 2 blocks from (x, y) on hold
    more than one colour. A picture enlarged square by square to twice its
    size has none."""
    differing = blocks = 0
    for by in range(y, y + h - 1, 2):
        for bx in range(x, x + w - 1, 2):
            block = {rows[by][bx], rows[by][bx + 1], rows[by + 1][bx], rows[by + 1][bx + 1]}
            blocks += 1
            differing += len(block) > 1
    return differing, blocks


class Scale(harness.BarTestCase):
    def set_resources(self, text):
        path = os.path.join(self.session.root, "resources")
        with open(path, "w") as f:
            f.write(text)
        self.session.run(["xrdb", "-merge", path])
        self.addCleanup(lambda: self.session.run(["xrdb", "-remove"], check=False))

    def start_scaled(self, ratio, env, folder=None):
        """Starts the bar, waits for its rest and checks that its frame is
        where PLACED puts it and its inside fits the grid; the bar."""
        bar = self.start_bar(program_folder=folder, env=env)
        bar.wait_rest()
        fx, fy, _, _ = bar.frame_geometry()
        _, _, w, h = bar.client_geometry()
        # Device pixels: the logical figures times the ratio, give or take
        # the rounding of a frame one device pixel wide.
        self.assertLessEqual(abs(w - CLIENT_SIZE[0] * ratio), 1, (w, h))
        self.assertLessEqual(abs(h - CLIENT_SIZE[1] * ratio), 1, (w, h))
        self.assertLessEqual(abs(fx - FRAME_AT[0] * ratio), ratio, (fx, fy))
        self.assertLessEqual(abs(fy - FRAME_AT[1] * ratio), ratio, (fx, fy))
        return bar

    def stop_and_check_saved(self, bar):
        self.assertEqual(bar.stop(signal.SIGTERM), 0)
        saved = self.settings.read()
        self.assertEqual((saved["Left"], saved["Top"]), (PLACED["Left"], PLACED["Top"]))

    def test_start_quit_start_at_twice_the_scale_returns_to_the_same_place(self):
        # The resources go last: they stay on the screen for the rest of the test.
        for what, env, resources in SCALED_TWICE:
            with self.subTest(what):
                if resources:
                    self.set_resources(resources)
                self.settings.write(PLACED)
                folder = None
                frames = []
                for _ in range(3):
                    bar = self.start_scaled(2, env, folder)
                    folder = bar.folder
                    frames.append(bar.frame_geometry())
                    self.stop_and_check_saved(bar)
                self.assertEqual(frames[1:], frames[:-1])

    def test_a_place_saved_at_one_scale_comes_back_at_another(self):
        self.settings.write(PLACED)
        folder = None
        for scale in ("1", "2", "1.5", "2", "1"):
            with self.subTest(scale=scale):
                bar = self.start_scaled(float(scale), {"QT_SCALE_FACTOR": scale}, folder)
                folder = bar.folder
                self.stop_and_check_saved(bar)

    def test_a_place_off_the_screen_comes_onto_its_edge_at_twice_the_scale(self):
        # The screen is 640 x 512 logical pixels: the bar goes into its
        # bottom right corner, and comes back there.
        self.settings.write(dict(PLACED, Left="1500000", Top="1500000"))
        env = {"QT_SCALE_FACTOR": "2"}
        frames, saved = [], []
        folder = None
        for _ in range(2):
            bar = self.start_bar(program_folder=folder, env=env)
            folder = bar.folder
            bar.wait_rest()
            fx, fy, fw, fh = bar.frame_geometry()
            _, _, w, _ = bar.client_geometry()
            self.assertLessEqual(abs(w - CLIENT_SIZE[0] * 2), 1, w)
            self.assertTrue(0 <= harness.SCREEN_W - (fx + fw) <= 2, (fx, fw))
            self.assertTrue(0 <= harness.SCREEN_H - (fy + fh) <= 2, (fy, fh))
            frames.append((fx, fy, fw, fh))
            self.assertEqual(bar.stop(signal.SIGTERM), 0)
            values = self.settings.read()
            saved.append((values["Left"], values["Top"]))
        self.assertEqual(frames[0], frames[1])
        self.assertEqual(saved[0], saved[1])
        # In logical pixels: the frame's left edge is half its device one.
        self.assertLessEqual(abs(float(saved[0][0]) / 15 - frames[0][0] / 2), 1, saved[0])

    @unittest.skipUnless(shutil.which("xrandr"), "needs xrandr")
    def test_a_place_on_the_second_monitor_at_twice_the_scale(self):
        # Qt scales each monitor about its own top left corner: the right
        # monitor starts at 640 in logical pixels as in device ones, and
        # 100 logical pixels into it are 200 device pixels.
        s = self.session
        s.run(["xrandr", "--setmonitor", "left", "640/169x1024/270+0+0", "screen"])
        s.run(["xrandr", "--setmonitor", "right", "640/169x1024/270+640+0", "none"])
        self.wait_until(lambda: "right" in s.run(["xrandr", "--listmonitors"]), message="the monitors")
        self.settings.write(dict(PLACED, Left=str((640 + 100) * 15)))
        folder = None
        for _ in range(2):
            bar = self.start_bar(program_folder=folder, env={"QT_SCALE_FACTOR": "2"})
            folder = bar.folder
            bar.wait_rest()
            fx, fy, _, _ = bar.frame_geometry()
            self.assertLessEqual(abs(fx - (640 + 2 * 100)), 2, fx)
            self.assertLessEqual(abs(fy - 2 * FRAME_AT[1]), 2, fy)
            self.assertEqual(bar.stop(signal.SIGTERM), 0)
            saved = self.settings.read()
            self.assertEqual((saved["Left"], saved["Top"]), (str((640 + 100) * 15), PLACED["Top"]))

    def test_hover_rectangle_is_twenty_logical_pixels_around_the_frame(self):
        s = self.session
        self.settings.write(PLACED)
        bar = self.start_scaled(2, {"QT_SCALE_FACTOR": "2"})
        fx, fy, fw, fh = bar.frame_geometry()
        left = round(fx / 2)        # the frame's left edge, logical, give or take one
        middle = (fy + fh // 2)
        cx, cy, _, _ = bar.client_geometry()
        over = (cx + 2 * 84, cy + 2 * 70)  # over the buttons
        opaque = harness.alpha_value(255)

        s.pointer_to(*over)
        self.wait_until(lambda: bar.opacity() == opaque, message="the bar to turn opaque")
        # 19 logical pixels left of the frame: near.
        s.pointer_to(2 * (left - 19), middle)
        deadline = time.monotonic() + 0.5
        while time.monotonic() < deadline:
            self.assertEqual(bar.opacity(), opaque, "the bar went to rest with the pointer 19 pixels away")
        # 23 logical pixels away: the bar goes back to rest.
        s.pointer_to(2 * (left - 23), middle)
        self.wait_until(lambda: bar.opacity() == harness.alpha_value(50), message="the bar to go back to rest")

    def test_pictures_have_the_screens_pixels(self):
        s = self.session
        self.settings.write(PLACED)
        folder = s.make_program_folder()
        target = os.path.join(s.root, "Папка")
        os.makedirs(target)
        lines = [target] + [" %d " % k for k in range(1, 301)]
        for name in ("Log.DTQ", "Log2.DTQ"):
            with open(os.path.join(folder, name), "wb") as f:
                f.write("".join(line + "\r\n" for line in lines).encode("cp1251"))
        bar = self.start_scaled(2, {"QT_SCALE_FACTOR": "2"}, folder)
        path = os.path.join(s.root, "bar.ppm")

        def button(index, rows):
            return harness.crop(rows, *(2 * v for v in bar.button_rect(index)))

        def faces_painted():
            rows = bar.screenshot_rows(path)
            return rows if button(0, rows) != button(9, rows) else None
        rows = self.wait_until(faces_painted, message="the face of button 0")
        # Device pixels of the buttons: the logical rectangles times two;
        # inside the bevel (one logical pixel) and the face's clip (two).
        for what, button, share in [("the empty face (the skin)", 9, 0.5), ("the folder's icon", 0, 0.02)]:
            with self.subTest(what):
                x, y, w, h = (2 * v for v in bar.button_rect(button))
                differing, blocks = within_block_differences(rows, x + 8, y + 8, w - 16, h - 16)
                self.assertGreater(differing, share * blocks, "%d of %d blocks" % (differing, blocks))
        # The backdrop above the tab strip.
        differing, blocks = within_block_differences(rows, 2 * 100, 0, 2 * 60, 2 * 10)
        self.assertGreater(differing, 0.5 * blocks, "%d of %d blocks" % (differing, blocks))


if __name__ == "__main__":
    harness.main()
