"""Start-up and shut-down of the real bar: first-run files, the single
instance, the Alt+X hot key (free and taken), saving the settings on a
signal and bringing them back at the next start."""

import os
import shutil
import signal
import subprocess
import unittest

import harness
from harness import alpha_value

SECOND_START_TEXT = "Программа уже запущена! Нажми   ALT - X   и она будет видна"


WINDOW_ICON_SIZES = (16, 32, 48, 64, 128)


def mapped_image_plugins(pid):
    with open("/proc/%d/maps" % pid) as f:
        return sorted({line.split()[-1] for line in f if "/imageformats/" in line or "/iconengines/" in line})


class FirstRun(harness.BarTestCase):
    def test_first_run_writes_the_data_files_and_picture_folders(self):
        bar = self.start_bar()
        bar.wait_rest()
        # The window icon, in every size task bars pick from; reading it
        # loads none of Qt's image-format plugins (an empty bar reads no
        # other picture).
        win = bar.window()
        self.wait_until(lambda: "Icon (128 x 128)" in self.session.run(["xprop", "-id", str(win), "_NET_WM_ICON"]),
                        message="the window icon")
        icon = self.session.run(["xprop", "-id", str(win), "_NET_WM_ICON"])
        self.assertEqual([n for n in WINDOW_ICON_SIZES if "Icon (%d x %d)" % (n, n) in icon], list(WINDOW_ICON_SIZES))
        self.assertEqual(mapped_image_plugins(bar.pid), [])
        log = bar.data_file("Log.DTQ")
        self.assertEqual(len(log), 1997)
        self.assertEqual(log[:5], b" 0 \r\n")
        self.assertEqual(harness.data_lines(log), [" %d " % k for k in range(301)])
        self.assertEqual(bar.data_file("Log2.DTQ"), log)
        self.assertEqual(bar.data_file("Log3.DTQ"), bytes.fromhex("C3 F0 F3 EF EF E0 2D 31 0D 0A"))
        # The picture folders are written by a helper process once the bar
        # is on the screen.
        for folder in ("Skin", "Icon"):
            path = os.path.join(bar.folder, folder)
            self.wait_until(lambda: os.path.isdir(path) and os.listdir(path), message=folder + " to be written")
        self.assertEqual(sorted(os.listdir(os.path.join(bar.folder, "Skin"))),
                         ["1.bmp", "2.bmp", "3.bmp", "4.bmp", "5.bmp"])
        self.assertTrue(bar.proc.running())

    def test_what_a_killed_export_left_is_replaced_by_complete_folders(self):
        folder = self.session.make_program_folder()
        for name, files in ((".Skin.export-Ab3dE9", ["1.bmp", "3.bmp"]), (".Icon.export-x7Yz01", ["0.ico"])):
            os.mkdir(os.path.join(folder, name))
            for f in files:
                with open(os.path.join(folder, name, f), "wb") as out:
                    out.write(b"BM half")
        bar = self.start_bar(program_folder=folder)
        bar.wait_rest()
        self.wait_until(lambda: os.path.isdir(os.path.join(folder, "Icon")), message="Icon to be written")
        self.assertEqual(sorted(os.listdir(os.path.join(folder, "Skin"))),
                         ["1.bmp", "2.bmp", "3.bmp", "4.bmp", "5.bmp"])
        icons = os.listdir(os.path.join(folder, "Icon"))
        self.assertGreater(len(icons), 10)
        self.assertEqual(sorted(icons, key=lambda n: int(n.split(".")[0])),
                         ["%d.ico" % i for i in range(len(icons))])
        self.assertEqual([n for n in os.listdir(folder) if n.startswith(".")], [])


class HotKey(harness.BarTestCase):
    def focus_drag_source(self):
        _, source = self.session.start_dragsource()
        self.session.activate_and_wait(source, message="the drag source to have the focus")
        return source

    def press_alt_x_until_active(self, bar):
        self.session.key("alt+x")
        self.wait_until(lambda: self.session.active_window() == bar.window(), message="the bar to be active")

    def test_alt_x_brings_the_bar_to_the_front_from_another_window(self):
        bar = self.start_bar()
        bar.wait_rest()
        self.focus_drag_source()
        self.press_alt_x_until_active(bar)

    def test_second_start_shows_its_message_and_ends_while_the_first_runs_on(self):
        first = self.start_bar()
        first.wait_rest()
        log_before = first.data_file("Log.DTQ")
        second = self.start_bar(program_folder=first.folder)
        box = second.message_box(harness.APP_TITLE)
        self.assertEqual(second.proc.running(), True, "the second start must wait for OK")
        # The second process has no bar of its own: the box is its only window.
        self.assertEqual(self.session.search(pid=second.pid), [box])
        second.close_message_box(box)
        self.wait_until(lambda: not second.proc.running(), message="the second start to end")
        self.assertEqual(second.proc.returncode(), 0)
        self.assertTrue(first.proc.running())
        self.assertEqual(first.data_file("Log.DTQ"), log_before)
        # The first one still owns the hot key.
        self.focus_drag_source()
        self.press_alt_x_until_active(first)

    def test_second_start_from_another_program_folder_is_refused_too(self):
        first = self.start_bar()
        first.wait_rest()
        second = self.start_bar()  # a different copy in a different folder
        box = second.message_box(harness.APP_TITLE)
        second.close_message_box(box)
        self.wait_until(lambda: not second.proc.running(), message="the second start to end")
        self.assertTrue(first.proc.running())
        self.assertIsNone(second.data_file("Log.DTQ"), "a refused start must not write data files")

    def test_taken_hot_key_gives_the_error_message_and_the_bar_starts_after_it(self):
        self.session.start_keygrab()
        bar = self.start_bar()
        box = bar.message_box("Ошибка")
        # The bar waits for the message to be closed.
        self.assertEqual(self.session.search(pid=bar.pid, name="^%s$" % harness.APP_TITLE), [])
        bar.close_message_box(box)
        bar.wait_rest()
        self.assertTrue(bar.proc.running())


    def test_signal_while_a_start_up_message_waits_ends_that_start(self):
        # A second start waiting on its message: it ends, and the first bar
        # runs on with its settings untouched.
        # Settings of the user's: the first bar, never moved, keeps them as
        # they are.
        self.settings.write({"Left": "1000", "Top": "4500"})
        first = self.start_bar()
        first.wait_rest()
        with open(self.settings.path, "rb") as f:
            before = f.read()
        second = self.start_bar(program_folder=first.folder)
        second.message_box(harness.APP_TITLE)
        self.assertEqual(second.stop(signal.SIGTERM), 0)
        with open(self.settings.path, "rb") as f:
            self.assertEqual(f.read(), before, "the second start must not save settings")
        self.assertTrue(first.proc.running())
        self.assertEqual(first.stop(signal.SIGTERM), 0)

        # The first start waiting on the taken hot key's message: it ends
        # too, and saves back the settings it had read.
        self.settings.write({"KolButonov": "7"})
        self.session.start_keygrab()
        bar = self.start_bar(program_folder=first.folder)
        bar.message_box("Ошибка")
        self.assertEqual(bar.stop(signal.SIGTERM), 0)
        saved = self.settings.read()
        self.assertEqual(sorted(saved), sorted(harness.SETTING_KEYS))
        self.assertEqual(saved["KolButonov"], "7")


class ReadOnlyRuntimeFolder(harness.BarTestCase):
    """Each start sees the runtime folder read-only (a bind mount in a mount
    namespace of its own): the lock goes elsewhere, and still one bar runs."""

    def start_with_read_only_runtime(self, folder):
        script = 'mount --bind -o ro "$XDG_RUNTIME_DIR" "$XDG_RUNTIME_DIR" && exec "$0"'
        proc = self.session.spawn(["unshare", "--mount", "--propagation", "private", "sh", "-c", script,
                                   os.path.join(folder, "tavik-ledge")], name="tavik-ledge", cwd=folder)
        return harness.Bar(self.session, proc, folder)

    def test_ten_starts_give_one_bar(self):
        probe = subprocess.run(["unshare", "--mount", "--propagation", "private", "sh", "-c",
                                'mount --bind -o ro "$0" "$0" && ! touch "$0/x"', self.session.runtime_dir],
                               capture_output=True)
        if probe.returncode != 0:
            self.skipTest("no read-only bind mount in a mount namespace here")
        folder = self.session.make_program_folder()
        first = self.start_with_read_only_runtime(folder)
        first.wait_rest()
        self.assertEqual(os.listdir(self.session.runtime_dir), [])
        for n in range(9):
            later = self.start_with_read_only_runtime(folder)
            box = later.message_box(harness.APP_TITLE)
            self.assertEqual(self.session.search(pid=later.pid), [box], "start %d" % (n + 2))
            later.close_message_box(box)
            self.wait_until(lambda: not later.proc.running(), message="start %d to end" % (n + 2))
        self.assertTrue(first.proc.running())
        bars = self.session.search(name="^%s$" % harness.APP_TITLE)
        self.assertEqual(bars, [first.window()])


class SaveAndRestore(harness.BarTestCase):
    # Settings that differ from every default, as the settings dialog writes them.
    SEEDED = {
        "Left": "6000", "Top": "4500", "kolWstroke": "3", "KolButonov": "7", "Width": "500",
        "TabIndex": "0", "\u2116TabStrip": "0", "Chk1": "0", "Chk2": "0", "Chk3": "1",
        "SkinY": "S", "Scl2": "120",
    }

    def test_signals_save_exactly_the_twelve_keys(self):
        for sig in (signal.SIGTERM, signal.SIGINT):
            with self.subTest(signal=sig.name):
                bar = self.start_bar()
                bar.wait_rest()
                self.assertEqual(bar.stop(sig), 0)
                values = self.settings.read()
                self.assertEqual(sorted(values), sorted(harness.SETTING_KEYS))
                self.assertEqual(list(self.settings.sections()), [self.session.user])
                os.remove(self.settings.path)

    def test_restart_brings_back_position_and_settings(self):
        s = self.session
        self.settings.write(self.SEEDED)
        bar = self.start_bar(env=harness.Bar.PLACE_LOG)
        bar.wait_rest(opacity=120)
        fx, fy, _, _ = bar.frame_geometry()
        self.assertLessEqual(abs(fx - 400), 1)
        self.assertLessEqual(abs(fy - 300), 1)
        # Three columns, seven buttons: three rows.
        _, _, w, h = bar.client_geometry()
        self.assertEqual(w, round(3 * 500 / 15))
        self.assertEqual(h, round((540 + 2 * 500 + 500) / 15))

        # The user moves the bar; a signal saves where its frame is.
        bar.move_as_user(523, 411)
        self.wait_until(lambda: bar.client_geometry()[:2] == (523, 411), message="the bar to move")
        moved = bar.frame_geometry()[:2]
        self.assertEqual(bar.stop(signal.SIGTERM), 0)
        saved = self.settings.read()
        self.assertEqual(sorted(saved), sorted(harness.SETTING_KEYS))
        self.assertEqual((float(saved["Left"]), float(saved["Top"])), (moved[0] * 15, moved[1] * 15))
        for key, value in self.SEEDED.items():
            if key not in ("Left", "Top"):
                self.assertEqual(saved[key], value, key)

        again = self.start_bar(program_folder=bar.folder)
        again.wait_rest(opacity=120)
        self.assertEqual(again.opacity(), alpha_value(120))
        fx, fy, _, _ = again.frame_geometry()
        self.assertLessEqual(abs(fx - moved[0]), 1, "frame left after the restart")
        self.assertLessEqual(abs(fy - moved[1]), 1, "frame top after the restart")
        self.assertEqual(again.client_geometry()[2:], (w, h))
        # A start and a stop without a move leave the position as it was.
        self.assertEqual(again.stop(signal.SIGTERM), 0)
        self.assertEqual(self.settings.read(), saved)


class SharedProgramFolder(harness.BarTestCase):
    """A copy started from a folder that others may write to keeps its data
    in the user's own folder, and says so once."""

    def test_a_copy_in_a_1777_folder_leaves_what_another_user_put_there(self):
        s = self.session
        self.settings.write({"Left": "6000", "Top": "4500"})
        shared = os.path.join(s.root, "shared")
        os.mkdir(shared)
        os.chmod(shared, 0o1777)
        shutil.copy2(s.tool("tavik-ledge"), shared)
        # Another user's data files, there first.
        planted = b"/tmp/another user's script\r\n" * 301
        for name in ("Log.DTQ", "Log2.DTQ"):
            with open(os.path.join(shared, name), "wb") as f:
                f.write(planted)
            if os.geteuid() == 0:
                os.chown(os.path.join(shared, name), 65534, 65534)
        env = {"QT_LOGGING_RULES": "tavik.bar.info=true"}
        told = "Папку «%s» могут изменять и другие пользователи" % shared

        bar = self.start_bar(program_folder=shared, env=env)
        box = bar.message_box(harness.APP_TITLE)
        self.assertIn(told, bar.proc.stderr())
        bar.close_message_box(box)
        bar.wait_rest()
        bar.folder = os.path.join(s.data_home, harness.APP_TITLE)
        self.assertEqual(bar.slot(0), " 0 ")
        self.wait_until(lambda: os.path.isdir(os.path.join(bar.folder, "Icon")), message="the picture folders")
        self.assertEqual(bar.stop(), 0)
        self.assertEqual(sorted(os.listdir(shared)), ["Log.DTQ", "Log2.DTQ", "tavik-ledge"])
        with open(os.path.join(shared, "Log.DTQ"), "rb") as f:
            self.assertEqual(f.read(), planted)

        # Said once: the next start of the same copy says nothing.
        again = self.start_bar(program_folder=shared, env=env)
        again.wait_rest()
        self.assertEqual([w for w in s.search(pid=again.pid, name="^%s$" % harness.APP_TITLE)
                          if "_NET_WM_WINDOW_TYPE_DIALOG" in s.xprop(w, "_NET_WM_WINDOW_TYPE")], [])
        self.assertEqual(again.stop(), 0)
        self.assertNotIn("message: " + harness.APP_TITLE + " - " + told, again.proc.stderr())


class StartupNotification(harness.BarTestCase):
    """Started from the menu (StartupNotify=true), the bar ends the launch
    that the desktop shows as a busy cursor or a task bar button."""

    def start_watch(self):
        watch = self.session.spawn([self.session.tool("tavik-startupwatch")], name="startupwatch")
        self.wait_until(lambda: "watching" in watch.stdout() or not watch.running(), message="the watch")
        self.assertTrue(watch.running(), watch.stderr())
        return watch

    def test_the_first_window_ends_the_launch_and_what_the_bar_starts_is_not_part_of_it(self):
        self.settings.write({"Left": "6000", "Top": "4500"})  # clear of the drag source
        watch = self.start_watch()
        launch = "tavik-e2e-%d_TIME0" % os.getpid()
        bar = self.start_bar(env={"DESKTOP_STARTUP_ID": launch})
        bar.wait_rest()
        self.wait_until(lambda: "remove: ID=%s" % launch in watch.stdout().splitlines(),
                        message="the launch to be ended (heard: %r)" % watch.stdout())

        record = os.path.join(self.session.root, "environment")
        script = os.path.join(self.session.root, "record-environment")
        with open(script, "w") as f:
            f.write("#!/bin/sh\nenv > '%s.part' && mv '%s.part' '%s'\n" % (record, record, record))
        os.chmod(script, 0o755)
        self.drop(bar, 0, script, expect=script)
        bar.click_button(0)
        self.wait_until(lambda: os.path.exists(record), message="the program to run")
        with open(record) as f:
            self.assertNotIn("DESKTOP_STARTUP_ID=", f.read())
        self.assertEqual(watch.stdout().splitlines().count("remove: ID=%s" % launch), 1)

    def test_a_second_start_ends_its_launch_with_its_message(self):
        first = self.start_bar()
        first.wait_rest()
        watch = self.start_watch()
        launch = "tavik-e2e-second-%d_TIME0" % os.getpid()
        second = self.start_bar(program_folder=first.folder, env={"DESKTOP_STARTUP_ID": launch})
        box = second.message_box(harness.APP_TITLE)
        self.wait_until(lambda: "remove: ID=%s" % launch in watch.stdout().splitlines(),
                        message="the launch to be ended (heard: %r)" % watch.stdout())
        second.close_message_box(box)


if __name__ == "__main__":
    harness.main()
