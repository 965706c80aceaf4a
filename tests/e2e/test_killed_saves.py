"""The real bar killed while it saves a group deletion ("Удалить группу" in
the settings dialog) or a drop: strace, attached to the running bar, kills
it with SIGKILL as it enters the N-th rename (or the link that puts the
journal in place, or the removal of the journal). Started again, the bar
finds the data files all as they were or all as the change leaves them,
and nothing else beside them."""

import os
import re
import shutil
import signal
import subprocess

import harness

DIALOG_TITLE = "Настройки программы"
# Controls of the settings dialog, twips in its client area.
FIRST_GROUP_ROW = (2910, 420, 1905, 210)
DELETE_BUTTON = (4920, 1500, 1905, 345)

NAMES = ["Работа", "Дом", "Игры"]
SLOTS = 301
JOURNAL = "Log.DTQ-journal"

# (system call, which one, the file it is killed at): the journal linked
# into place; the renames that put Log3.DTQ, Log.DTQ and Log2.DTQ in place;
# the journal's removal.
ROWS = [("linkat", 1, JOURNAL), ("rename", 1, "Log3.DTQ"), ("rename", 2, "Log.DTQ"),
        ("rename", 3, "Log2.DTQ"), ("unlink", 1, JOURNAL)]


def killed_at(trace):
    """The file named last by the call the kill stopped (its result "?").
    While another thread runs, strace splits the call in two: "unlink(path
    <unfinished ...>" and, after the kill, "<... unlink resumed>) = ?"."""
    lines = trace.splitlines()
    for n in range(len(lines) - 1, -1, -1):
        line = lines[n]
        m = re.match(r'^(?:\[pid +(\d+)\] |(\d+) )?(\w+)\((.*)\) += \?$', line)
        if m:
            paths = re.findall(r'"([^"]*)"', m.group(4))
            return os.path.basename(paths[-1]) if paths else None
        m = re.match(r'^(?:\[pid +(\d+)\] |(\d+) )?<\.\.\. (\w+) resumed>.* += \?$', line)
        if m:
            pid, call = m.group(1) or m.group(2), m.group(3)
            for earlier in reversed(lines[:n]):
                u = re.match(r'^(?:\[pid +(\d+)\] |(\d+) )?(\w+)\((.*) <unfinished \.\.\.>$', earlier)
                if u and u.group(3) == call and pid in (None, u.group(1) or u.group(2)):
                    paths = re.findall(r'"([^"]*)"', u.group(4))
                    return os.path.basename(paths[-1]) if paths else None
            return None
    return None


def crlf(lines):
    return b"".join(line.encode("cp1251") + b"\r\n" for line in lines)


def files_before():
    targets = ["/home/user/файл %d.txt" % k for k in range(SLOTS)]
    icons = ["/home/user/картинка %d.ico" % k for k in range(SLOTS)]
    return {"Log.DTQ": targets, "Log2.DTQ": icons, "Log3.DTQ": list(NAMES)}


def files_after(before):
    """What deleting the first group leaves: its thirty slots gone, the
    placeholders " V0 " to " V29 " at the end, its name gone."""
    placeholders = [" V%d " % i for i in range(30)]
    return {"Log.DTQ": before["Log.DTQ"][30:] + placeholders,
            "Log2.DTQ": before["Log2.DTQ"][30:] + placeholders,
            "Log3.DTQ": before["Log3.DTQ"][1:]}


class KilledSave(harness.BarTestCase):
    def strace_usable(self):
        if not shutil.which("strace"):
            return "strace is not installed (scripts/deps.sh test installs it)"
        probe = subprocess.run(["strace", "-o", os.devnull, "-e", "trace=none", "true"],
                               capture_output=True)
        if probe.returncode != 0:
            return "strace cannot trace here: " + probe.stderr.decode("utf-8", "replace").strip()
        return None

    def start_with_files(self, files):
        folder = self.session.make_program_folder()
        # The picture folders there already: no export helper renames
        # anything while the bar is traced.
        for name in ("Skin", "Icon"):
            os.mkdir(os.path.join(folder, name))
        for name, lines in files.items():
            with open(os.path.join(folder, name), "wb") as f:
                f.write(crlf(lines))
        return folder

    def data(self, folder):
        out = {}
        for name in ("Log.DTQ", "Log2.DTQ", "Log3.DTQ"):
            with open(os.path.join(folder, name), "rb") as f:
                out[name] = harness.data_lines(f.read())
        return out

    def delete_first_group_under(self, bar, syscall, when):
        """Opens the settings dialog, selects the first group, attaches
        strace to the bar and clicks "Удалить группу"; what strace saw (it
        writes to its standard error unbuffered, so a trace is whole
        however strace ends), or None when it cannot attach."""
        dialog = self.open_settings(bar)
        self.click_in(dialog, FIRST_GROUP_ROW)
        return self.traced(bar, syscall, when, lambda: self.click_in(dialog, DELETE_BUTTON))

    def test_group_deletion_killed_at_each_step(self):
        why = self.strace_usable()
        if why:
            print("SKIPPED: e2e_killed_saves: " + why)
            return
        before = files_before()
        after = files_after(before)
        # Three groups, as the group file has them.
        self.settings.write({"Left": "6000", "Top": "4500", "\u2116TabStrip": str(len(NAMES) - 1)})
        for syscall, when, name in ROWS:
            with self.subTest(syscall=syscall, when=when):
                problem = self.kill_and_start_again(syscall, when, name, before, after)
                if problem:
                    print("SKIPPED: e2e_killed_saves: " + problem)
                    return

    def test_drop_killed_at_each_step(self):
        """A drop writes Log.DTQ and Log2.DTQ together: killed at the
        journal's link, at either rename or at the journal's removal, the
        next start finds the button's target and picture both old or both
        new."""
        why = self.strace_usable()
        if why:
            print("SKIPPED: e2e_killed_saves: " + why)
            self.skipTest(why)
        fresh = [" %d " % k for k in range(SLOTS)]
        before = {"Log.DTQ": fresh, "Log2.DTQ": fresh, "Log3.DTQ": ["Группа-1"]}
        doc = os.path.join(self.session.root, "отчёт.txt")
        with open(doc, "w") as f:
            f.write("text\n")
        dropped = [doc if k == 2 else line for k, line in enumerate(fresh)]
        after = {"Log.DTQ": dropped, "Log2.DTQ": dropped, "Log3.DTQ": ["Группа-1"]}
        self.settings.write({"Left": "6000", "Top": "4500"})

        def drop(bar, syscall, when):
            return self.traced(bar, syscall, when, lambda: self.drop(bar, 2, doc))
        for syscall, when, name in [("linkat", 1, JOURNAL), ("rename", 1, "Log.DTQ"), ("rename", 2, "Log2.DTQ"),
                                    ("unlink", 1, JOURNAL)]:
            with self.subTest(syscall=syscall, when=when):
                problem = self.kill_and_start_again(syscall, when, name, before, after, change=drop)
                if problem:
                    raise AssertionError(problem)

    def traced(self, bar, syscall, when, act):
        """Attaches strace to the bar, does act() and waits for the kill;
        what strace saw (see delete_first_group_under)."""
        traced = ["rename", "renameat", "renameat2", "linkat", "unlink", "unlinkat"]
        tracer = self.session.spawn(
            ["strace", "-f", "-p", str(bar.pid), "-e", "trace=" + ",".join(traced),
             "-e", "inject=%s:signal=KILL:when=%d" % (syscall, when)], name="strace")
        self.wait_until(lambda: "attached" in tracer.stderr() or not tracer.running(), message="strace to attach")
        if not tracer.running():
            self.skip_reason = "strace could not attach: " + tracer.stderr().strip()
            return None
        source = act()
        self.wait_until(lambda: not bar.proc.running(), message="the bar to be killed")
        if source:
            source.stop()
        self.wait_until(lambda: not tracer.running(), message="strace to end")
        trace = tracer.stderr()
        self.assertEqual(bar.proc.returncode(), -signal.SIGKILL, trace)
        return trace

    def kill_and_start_again(self, syscall, when, name, before, after, change=None):
        folder = self.start_with_files(before)
        bar = self.start_bar(program_folder=folder)
        again = None
        try:
            bar.wait_rest()
            trace = (change or self.delete_first_group_under)(bar, syscall, when)
            if trace is None:
                return self.skip_reason
            self.assertEqual(killed_at(trace), name, "killed at %s #%d:\n%s" % (syscall, when, trace))
            # Started again: one state or the other, and only the files.
            again = self.start_bar(program_folder=folder)
            again.wait_rest()
            now = self.data(folder)
            # Each file the change touches.
            state = {name: "as before" if now[name] == before[name] else
                     "changed" if now[name] == after[name] else "neither"
                     for name in now if before[name] != after[name]}
            self.assertIn(set(state.values()), ({"as before"}, {"changed"}),
                          "killed at %s #%d: %s (groups %r)\n%s" % (syscall, when, state, now["Log3.DTQ"], trace))
            stray = sorted(set(os.listdir(folder)) - {"tavik-ledge", "Log.DTQ", "Log2.DTQ", "Log3.DTQ",
                                                        "Skin", "Icon"})
            self.assertEqual(stray, [])
        finally:
            for b in (bar, again):
                if b and b.proc.running():
                    b.stop()
        return None

if __name__ == "__main__":
    harness.main()
