#!/usr/bin/env python3
"""Whole-process benchmark of the bar against a minimal Qt window.

    python3 bench/e2e_startup.py --build BUILD [--runs 5] [--idle 10] [--cold] [--session-bus] [--photo-skin]
                                 [--installed PREFIX]

For each run, on one private X screen (Xvfb + openbox) and a fresh user:
  - start: from just before the process is spawned to the MapNotify of its
    top-level window on the root, seen by tavik-mapwatch (xcb, no polling);
    (with --cold, after the page cache has been dropped);
  - peak resident memory: VmHWM of /proc/<pid>/status once at rest;
  - cost at rest: CPU time (/proc/<pid>/task/*/schedstat) and context
    switches of all threads (voluntary + involuntary, i.e. wake-ups) over
    IDLE seconds, after the bar has reached its resting opacity and with
    the pointer far away.
The bar is measured at its first start (it writes its data files and
picture folders) and at a second start in the same program folder; with
--photo-skin also at a start whose skin is a 6000 x 4000 camera-like JPEG
(written by tavik-bench-photo), of which the backdrop shows a screen; and,
with --photo-chooser, the chooser opened from the menu over a Skin folder of
thirty such photographs: from the key that opens it to the map of its
window, and the bar's peak resident memory while it fills, above the
bar's own at rest (the peak is reset through /proc/PID/clear_refs).
Targets there: shown within 200 ms, under 40 MB above the resting bar. The
minimal window (tavik-minimal-window) is measured the same way on the same
screen, with and without a line of text (the bar draws text; the font system
costs a start-up of its own). The ratios are to the window without text. Not run by ctest; it needs TAVIK_BUILD_BENCH (the default).

At the first start the pictures of the Skin and Icon folders are written
by a short-lived helper process, not by the bar; its own cost is measured
with  /usr/bin/time -v BUILD/tavik-ledge --export-pictures EMPTY-FOLDER.

Targets: start within 1.2 x the minimal window, resident memory within
6 MB of it, no wake-ups over the idle time.
"""

import argparse
import os
import signal
import statistics
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "e2e"))

import harness  # noqa: E402

def cpu_ms(pid):
    """CPU time of all threads, from the scheduler's nanosecond counters."""
    total = 0
    for tid in os.listdir("/proc/%d/task" % pid):
        try:
            with open("/proc/%d/task/%s/schedstat" % (pid, tid)) as f:
                total += int(f.read().split()[0])
        except OSError:
            continue
    return total / 1e6


def switches(pid):
    total = 0
    per_thread = {}
    for tid in os.listdir("/proc/%d/task" % pid):
        try:
            with open("/proc/%d/task/%s/status" % (pid, tid)) as f:
                text = f.read()
        except OSError:
            continue
        n = 0
        name = "?"
        for line in text.splitlines():
            if line.startswith("Name:"):
                name = line.split(None, 1)[1] if len(line.split()) > 1 else "?"
            if line.startswith(("voluntary_ctxt_switches", "nonvoluntary_ctxt_switches")):
                n += int(line.split()[1])
        per_thread["%s/%s" % (tid, name)] = n
        total += n
    return total, per_thread


def status_kb(pid, key):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith(key + ":"):
                return int(line.split()[1])
    return 0


def drop_page_cache():
    """A cold start: the programs and libraries are read from the disk again."""
    os.sync()
    with open("/proc/sys/vm/drop_caches", "w") as f:
        f.write("3\n")


class Measure:
    cold = False

    def __init__(self, session, idle):
        self.s = session
        self.idle = idle
        self.watch = session.spawn([session.tool("tavik-mapwatch")], name="mapwatch")
        harness.wait_until(lambda: "ready" in self.watch.stdout(), message="the map watcher")

    def map_time(self, pid):
        for line in self.watch.stdout().splitlines():
            parts = line.split()
            if len(parts) == 4 and parts[0] == "map" and int(parts[2]) == pid:
                return int(parts[1])
        return None

    def launch(self, spawn):
        if self.cold:
            drop_page_cache()
        t0 = time.monotonic_ns()
        proc = spawn()
        t_map = harness.wait_until(lambda: self.map_time(proc.pid), timeout=1, message="the window to map",
                                   interval=0.0005)
        # CPU the process had used when its map was seen: tells a start that
        # computes from one that waits.
        self.cpu_at_map = cpu_ms(proc.pid)
        return proc, (t_map - t0) / 1e6

    def at_rest(self, pid):
        self.s.pointer_to(*harness.FAR_POINT)
        c0, (w0, _) = cpu_ms(pid), switches(pid)
        time.sleep(self.idle)
        c1, (w1, threads) = cpu_ms(pid), switches(pid)
        return {"cpu_ms": c1 - c0, "wakeups": w1 - w0, "hwm_mb": status_kb(pid, "VmHWM") / 1024.0,
                "rss_mb": status_kb(pid, "VmRSS") / 1024.0, "threads": threads}


def start_session_bus(s):
    """A session bus for the round, as a desktop session has one: without
    it, the first connection (Qt's accessibility bridge) tries to start one."""
    r, w = os.pipe()
    s.spawn(["dbus-daemon", "--session", "--nofork", "--print-address=%d" % w], name="dbus", pass_fds=(w,))
    os.close(w)
    address = b""
    while not address.endswith(b"\n"):
        chunk = os.read(r, 256)
        if not chunk:
            raise RuntimeError("dbus-daemon gave no address")
        address += chunk
    os.close(r)
    base_env = s.env
    s.env = lambda extra=None: dict(base_env(extra), DBUS_SESSION_BUS_ADDRESS=address.decode().strip())


def make_photo(path):
    """A 6000 x 4000 JPEG of grain over a gradient, quality 85, as a camera gives."""
    if not os.path.exists(path):
        import subprocess
        subprocess.run([os.path.join(harness.build_dir(), "tavik-bench-photo"), path], check=True,
                       env=dict(os.environ, QT_QPA_PLATFORM="offscreen"))


def chooser_over_photos(s, m, photo, fill_s=4.0):
    """The skin chooser over thirty photographs in a bar at rest."""
    import shutil
    folder = s.make_program_folder()
    skins = os.path.join(folder, "Skin")
    os.makedirs(skins, exist_ok=True)
    for k in range(30):
        shutil.copy(photo, os.path.join(skins, "photo%02d.jpg" % k))
    harness.SettingsFile(s).write({"Left": "6000", "Top": "4500"})
    bar = s.start_bar(program_folder=folder)
    try:
        bar.wait_rest()
        s.pointer_to(*harness.FAR_POINT)
        time.sleep(0.5)
        rest_mb = status_kb(bar.pid, "VmRSS") / 1024.0
        with open("/proc/%d/clear_refs" % bar.pid, "w") as f:
            f.write("5\n")
        before = set(s.search(pid=bar.pid))
        bar.click_twips(1000, 90, button=3)
        harness.wait_until(lambda: set(s.search(pid=bar.pid)) - before, message="the context menu")
        t0 = time.monotonic_ns()
        s.run(["xdotool", "key", "Down", "Down", "Down", "Down", "Return"])

        def mapped():
            for line in m.watch.stdout().splitlines():
                parts = line.split()
                if len(parts) == 4 and parts[0] == "map" and int(parts[2]) == bar.pid and int(parts[1]) > t0:
                    return int(parts[1])
            return None

        shown_ms = (harness.wait_until(mapped, message="the chooser to map", interval=0.0005) - t0) / 1e6
        time.sleep(fill_s)
        return {"shown_ms": shown_ms, "rest_mb": rest_mb, "peak_mb": status_kb(bar.pid, "VmHWM") / 1024.0,
                "after_mb": status_kb(bar.pid, "VmRSS") / 1024.0}
    finally:
        bar.stop(signal.SIGTERM)


INSTALLED_LABELS = ("installed (first)", "installed (second)")


def run_once(idle, settle, round_number, session_bus=False, photo=None, photo_chooser=False, installed=None):
    """One round on one X screen: the minimal window, the same with text,
    the bar's first start and a later one. Every other round runs them in
    the opposite order, so a screen that gets slower or faster as it is used
    does not favour either side."""
    results = {}
    s = harness.Session("bench")
    try:
        s.start_x()
        if session_bus:
            start_session_bus(s)
        m = Measure(s, idle)

        def minimal(label, args):
            proc, start_ms = m.launch(lambda: s.spawn([s.tool("tavik-minimal-window")] + args, name="minimal"))
            cpu_at_map = m.cpu_at_map
            time.sleep(settle)  # as long as the bar takes to reach its rest
            results[label] = dict(start_ms=start_ms, cpu_at_map_ms=cpu_at_map, **m.at_rest(proc.pid))
            proc.stop()

        def bars(folder=None, labels=None):
            folder = folder or s.make_program_folder()
            if labels is None:
                labels = ["bar (first start)", "bar (second start)"]
                if photo:
                    labels.append("bar (photo skin)")
            for label in labels:
                if label == "bar (photo skin)":
                    harness.SettingsFile(s).write({"SkinY": photo})
                holder = {}

                def spawn():
                    holder["bar"] = s.start_bar(program_folder=folder)
                    return holder["bar"].proc

                proc, start_ms = m.launch(spawn)
                cpu_at_map = m.cpu_at_map
                bar = holder["bar"]
                t_rest0 = time.monotonic()
                bar.wait_rest()
                rest_after_map = time.monotonic() - t_rest0
                results[label] = dict(start_ms=start_ms, cpu_at_map_ms=cpu_at_map, rest_after_map_s=rest_after_map,
                                      **m.at_rest(proc.pid))
                bar.stop(signal.SIGTERM)

        steps = [lambda: minimal("minimal", []), lambda: minimal("minimal + text", ["--text"]), bars]
        if installed:
            def installed_bars():
                # With the settings a first start has (no photograph skin),
                # and its data in the user's data folder.
                settings = harness.SettingsFile(s)
                if settings.exists():
                    os.remove(settings.path)
                bars(os.path.join(installed, "bin"), INSTALLED_LABELS)
            steps.append(installed_bars)
        if round_number % 2:
            steps.reverse()
        for step in steps:
            step()
        if photo_chooser:
            results["chooser"] = chooser_over_photos(s, m, photo)
    finally:
        s.close()
    return results


def main():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("--build", required=True)
    p.add_argument("--runs", type=int, default=5)
    p.add_argument("--idle", type=float, default=10.0, help="seconds at rest to measure")
    p.add_argument("--settle", type=float, default=1.2, help="seconds the minimal window idles before its rest")
    p.add_argument("--threads", action="store_true", help="print the wake-ups of each thread")
    p.add_argument("--cold", action="store_true",
                   help="drop the page cache before every start (needs root)")
    p.add_argument("--session-bus", action="store_true",
                   help="give every round a session bus (dbus-daemon), as in a desktop session")
    p.add_argument("--photo-skin", action="store_true",
                   help="measure a third start with a 6000 x 4000 photograph as the skin")
    p.add_argument("--photo-chooser", action="store_true",
                   help="measure the chooser opened over thirty 6000 x 4000 photographs")
    p.add_argument("--installed", metavar="PREFIX",
                   help="also measure the copy installed in PREFIX (cmake --install BUILD --prefix PREFIX)")
    a = p.parse_args()
    if a.cold:
        if not os.access("/proc/sys/vm/drop_caches", os.W_OK):
            sys.exit("--cold needs to write /proc/sys/vm/drop_caches (root)")
        Measure.cold = True
    harness._options.build = os.path.abspath(a.build)
    for tool in ("tavik-ledge", "tavik-minimal-window", "tavik-mapwatch"):
        if not os.path.exists(os.path.join(harness._options.build, tool)):
            sys.exit("no %s in %s (configure with TAVIK_BUILD_BENCH and libbenchmark)" % (tool, a.build))

    photo = None
    if a.photo_skin or a.photo_chooser:
        photo = os.path.join(harness.build_dir(), "bench-photo-6000x4000.jpg")
        make_photo(photo)
    all_runs = []
    chooser_runs = []
    print("%-20s %9s %9s %9s %9s %9s %8s" % ("run", "start ms", "CPU@map", "HWM MB", "RSS MB", "idle CPU",
                                             "wakeups"))
    for r in range(a.runs):
        res = run_once(a.idle, a.settle, r, a.session_bus, photo if a.photo_skin else None, a.photo_chooser,
                       a.installed and os.path.abspath(a.installed))
        chooser = res.pop("chooser", None)
        if chooser:
            chooser_runs.append(chooser)
            print("%-20s shown %7.1f ms  bar at rest %6.1f MB  peak %6.1f MB (%+.1f MB)  after %6.1f MB" % (
                "%d chooser" % (r + 1), chooser["shown_ms"], chooser["rest_mb"], chooser["peak_mb"],
                chooser["peak_mb"] - chooser["rest_mb"], chooser["after_mb"]))
        all_runs.append(res)
        for label, v in res.items():
            print("%-20s %9.1f %9.1f %9.1f %9.1f %7.2fms %8d" % (
                "%d %s" % (r + 1, label), v["start_ms"], v["cpu_at_map_ms"], v["hwm_mb"], v["rss_mb"], v["cpu_ms"],
                v["wakeups"]))
            if a.threads:
                for t, n in sorted(v["threads"].items()):
                    print("      thread %-24s %d" % (t, n))
        sys.stdout.flush()

    def med(label, key):
        return statistics.median(run[label][key] for run in all_runs)

    print("\nmedians over %d runs (idle %.0f s):" % (a.runs, a.idle))
    base_start, base_hwm = med("minimal", "start_ms"), med("minimal", "hwm_mb")
    labels = ["minimal", "minimal + text", "bar (first start)", "bar (second start)"]
    if a.photo_skin:
        labels.append("bar (photo skin)")
    if a.installed:
        labels += INSTALLED_LABELS
    for label in labels:
        start, hwm, wake = med(label, "start_ms"), med(label, "hwm_mb"), med(label, "wakeups")
        line = "%-20s start %7.1f ms (x%.2f)  peak RSS %6.1f MB (%+.1f MB)  wake-ups %d  idle CPU %.2f ms" % (
            label, start, start / base_start, hwm, hwm - base_hwm, wake, med(label, "cpu_ms"))
        if label != "minimal":
            # The ratio within each round, less moved by a screen or a
            # machine that is slower in one round than in another.
            line += "  round ratio x%.2f" % statistics.median(
                run[label]["start_ms"] / run["minimal"]["start_ms"] for run in all_runs)
        if label.startswith("bar") or label in INSTALLED_LABELS:
            ok = [start <= 1.2 * base_start, hwm - base_hwm <= 6.0, wake == 0]
            line += "  targets: start %s, memory %s, rest %s" % tuple("met" if x else "MISSED" for x in ok)
        print(line)
    if chooser_runs:
        shown = statistics.median(c["shown_ms"] for c in chooser_runs)
        over = statistics.median(c["peak_mb"] - c["rest_mb"] for c in chooser_runs)
        print("%-20s shown %7.1f ms  peak %+.1f MB above the bar at rest  targets: shown %s, memory %s" % (
            "chooser (30 photos)", shown, over, "met" if shown <= 200 else "MISSED", "met" if over < 40 else "MISSED"))


if __name__ == "__main__":
    main()
