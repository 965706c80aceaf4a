"""Start at log-on through the settings dialog of the real bar: ticking
"Поместить в автозагрузку" and closing the dialog makes the rebuilt bar
write its autostart entry; clearing it and closing removes the entry."""

import os
import subprocess

import harness

# The check box of the flag, twips in the dialog's client area.
AUTOSTART_BOX = (2760, 2760, 225, 255)
ENTRY_NAME = "ALT_X _Tavik-Ledge.desktop"


class Autostart(harness.BarTestCase):
    def entry_path(self):
        return os.path.join(self.session.config_home, "autostart", ENTRY_NAME)

    def toggle_autostart(self, bar):
        dialog = self.open_settings(bar)
        self.click_in(dialog, AUTOSTART_BOX)
        self.close_with_wm(dialog)
        bar.forget_window()
        return dialog

    def test_ticking_and_clearing_the_box(self):
        bar = self.start_bar()
        bar.wait_rest()
        self.assertFalse(os.path.exists(self.entry_path()))

        self.toggle_autostart(bar)
        self.wait_until(lambda: os.path.isfile(self.entry_path()), message="the autostart entry")
        self.wait_until(lambda: self.settings.read().get("Chk2") == "1", message="the flag saved")
        with open(self.entry_path(), encoding="utf-8") as f:
            text = f.read()
        self.assertIn("Name=ALT_X _Tavik-Ledge\n", text)
        # The entry starts the very executable that runs, from its folder.
        exe = os.path.join(bar.folder, "tavik-ledge")
        self.assertIn("Path=%s\n" % bar.folder, text)
        self.assertIn(exe, text)
        self.assertIn("\nIcon=org.tavikledge.TavikLedge\n", text)
        # Not a word from the validator, not even a hint.
        check = subprocess.run(["desktop-file-validate", self.entry_path()], capture_output=True)
        self.assertEqual((check.returncode, check.stdout + check.stderr), (0, b""))

        bar.wait_rest()
        self.toggle_autostart(bar)
        self.wait_until(lambda: not os.path.exists(self.entry_path()), message="the entry removed")
        self.wait_until(lambda: self.settings.read().get("Chk2") == "0", message="the flag cleared")


if __name__ == "__main__":
    harness.main()
