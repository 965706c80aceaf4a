#!/usr/bin/env python3
"""Whole-process benchmark of the bar against a bare Qt window, every figure
in one alternating run.

    python3 bench/e2e_startup.py --build BUILD [--runs 5] [--idle 5] [--no-cold] [--no-session-bus]
                                 [--cpus LIST | --no-pin] [--presses 15] [--verbose]
                                 [--photo-chooser] [--installed PREFIX]

Each round is one private X screen (Xvfb + openbox); every program is
started with a fresh home (a copy of one prepared by an earlier start of
the same kind of bar, so that each start is a later start) and, unless
--no-session-bus, a session bus of its own. The programs run on CPUs of
their own (taskset-like pinning, unless --no-pin), and every other round
measures them in the opposite order, so that a screen or a machine that
gets slower or faster does not favour either side.

The yardstick is tavik-minimal-window: thirty 33 x 33 buttons with icons of
the icon theme and one caption in the bar's caption font, so that Qt's font
system starts in it as it does in the bar. The figures, each printed as a
ratio to its yardstick or target (the median of the ratios within each
round) and as the median value:

  start, empty bar       spawn to the MapNotify of the window (tavik-mapwatch);
                         the bar with no assigned slot, against the yardstick
  start, full bar        300 assigned slots (folders, desktop entries, files,
                         files with a chosen picture) in ten groups and a
                         6000 x 4000 JPEG skin, against the empty bar
  resting memory         VmRSS of the full bar at rest against the empty bar's
  memory after dialogs   VmRSS of the full bar 10 s after the icon chooser, the
                         settings, the skin chooser and the About box were
                         opened and closed, against its VmRSS at rest before;
                         and the same of RssAnon (VmRSS less the pages of
                         library code and font files, which stay mapped)
  cold starts            the page cache dropped before the start (as root):
                         the full and the empty bar against the yardstick cold
  picture far larger     an 11000 x 11000 PNG as the skin and as a button's
                         picture: start against the empty bar, with and
                         without the cache folder a first start left; peak
                         memory (VmHWM) against the empty bar at rest
  path that does not     button 0 holds a file on a FUSE mount that never
  answer                 answers (tavik-hangfs): start against the empty bar,
                         then a click on it to the map of the bar's message
  Alt+X -> active        from XTEST's Alt+X to _NET_ACTIVE_WINDOW naming the
                         window (tavik-bench-hotkey), against the yardstick
                         holding the same grab
  chooser stall          the longest stretch without events while the chooser
                         fills with 3,000 small pictures (chooser_bench on the
                         round's X screen), against the target of 8 ms

Wake-ups (context switches of all threads) over IDLE seconds at rest are
printed too. Not run by ctest; it needs TAVIK_BUILD_BENCH (the default),
libbenchmark-dev, and for the mount libfuse3-dev and root (the mount is
made in a mount namespace of the benchmark's own, unseen by the rest of the
machine).
"""

import argparse
import os
import shutil
import statistics
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "e2e"))

import harness  # noqa: E402
import e2e_fixtures as fixtures  # noqa: E402
import e2e_measure as measure  # noqa: E402

TOOLS = ("tavik-ledge", "tavik-minimal-window", "tavik-mapwatch", "tavik-bench-photo", "tavik-bench-hotkey",
         os.path.join("bench", "chooser_bench"))
HANG_MAP_TIMEOUT = 10.0


class Run:
    """What every round shares: the fixtures, the prepared homes, the options."""

    def __init__(self, a, root):
        self.a = a
        self.root = root
        self.pin = measure.Pinning(None if a.no_pin else a.cpus or sorted(os.sched_getaffinity(0)))
        self.fix = fixtures.Fixtures(root, harness.build_dir())
        fuse_problem = fixtures.private_mounts()
        self.hang = fixtures.Unanswering(root, harness.build_dir(), fuse_problem)
        if self.hang.fuse:
            self.hang.start()  # tried once, so that a failure is known before the folders are made
            self.hang.stop()
        self.kinds = {"empty": self.fix.empty(), "full": self.fix.full(), "huge": self.fix.huge()}
        hang_folder, hang_settings = self.fix.unanswering(self.hang.target())
        self.hang_folder = hang_folder
        if a.installed:
            self.kinds["installed"] = (os.path.join(os.path.abspath(a.installed), "bin"), dict(fixtures.PLACED))
        self.homes = {}
        self.cold = not a.no_cold and os.access("/proc/sys/vm/drop_caches", os.W_OK)

    def session(self):
        s = harness.Session("bench")
        with self.pin.on("x"):
            s.start_x()
        return s, measure.Measure(s, self.pin, self.a.idle)

    def user(self, s, kind=None, keep_cache=True):
        return measure.User(s, template=self.homes.get(kind), keep_cache=keep_cache, bus=not self.a.no_session_bus)

    def prepare(self):
        """A first start of every kind of bar, whose home the measured
        starts copy."""
        s, m = self.session()
        try:
            for kind, (folder, settings) in self.kinds.items():
                user = self.user(s)
                fixtures.write_settings(user.home, settings)
                bar, _, _ = m.start_bar(folder, user, map_timeout=60)
                bar.wait_rest()
                time.sleep(1.0)
                measure.stop_bar(bar)
                self.homes[kind] = os.path.join(self.root, "home-" + kind)
                shutil.copytree(user.home, self.homes[kind], symlinks=True)
                user.close()
        finally:
            s.close()


def run_round(run, number):
    a = run.a
    res = {}
    s, m = run.session()

    def yardstick(label, cold=False, args=()):
        user = run.user(s)
        try:
            proc, start_ms, cpu = m.start([s.tool("tavik-minimal-window")] + list(args), user, cold=cold,
                                          name="minimal")
            time.sleep(a.settle)  # as long as the bar takes to reach its rest
            res[label] = dict(start_ms=start_ms, cpu_at_map_ms=cpu, **m.at_rest(proc.pid, 0 if cold else None))
            proc.stop()
        finally:
            user.close()

    def bar(label, kind, cold=False, keep_cache=True, then=None):
        user = run.user(s, kind, keep_cache)
        try:
            b, start_ms, cpu = m.start_bar(run.kinds[kind][0], user, cold=cold)
            b.wait_rest()
            res[label] = dict(start_ms=start_ms, cpu_at_map_ms=cpu, **m.at_rest(b.pid, 0 if cold else None))
            if then:
                res.update(then(b))
            measure.stop_bar(b)
        finally:
            user.close()

    def unanswering():
        run.hang.start()
        user = run.user(s, "empty")
        b = None
        try:
            b, start_ms, cpu = m.start_bar(run.hang_folder, user, map_timeout=HANG_MAP_TIMEOUT)
            entry = {"start_ms": start_ms, "cpu_at_map_ms": cpu, "click_ms": None}
            if start_ms is not None:
                try:
                    b.wait_rest()
                    entry["click_ms"] = measure.click_to_message_ms(s, m, b)
                except harness.WaitTimeout:
                    pass
            res["unanswering"] = entry
            measure.stop_bar(b, hard=True)
        finally:
            run.hang.stop()
            if b:
                b.proc.stop()
            user.close()

    def hotkey_yardstick():
        user = run.user(s)
        try:
            proc = m.spawn([s.tool("tavik-minimal-window"), "--hotkey"], user, name="minimal-hotkey")
            harness.wait_until(lambda: "grabbed" in proc.stdout() or not proc.running(), message="the grab")
            win = s.wait_window(pid=proc.pid, name="^tavik-minimal-window$")
            res["hotkey yardstick"] = {"ms": measure.hotkey_ms(s, run.pin, win, a.presses)}
            proc.stop()
        finally:
            user.close()

    def hotkey_bar():
        user = run.user(s, "full")
        try:
            b, _, _ = m.start_bar(run.kinds["full"][0], user)
            b.wait_rest()
            res["hotkey bar"] = {"ms": measure.hotkey_ms(s, run.pin, b.window(), a.presses)}
            measure.stop_bar(b)
        finally:
            user.close()

    def dialogs(b):
        # A menu or dialog that does not show on a busy machine leaves this
        # round's figure out ("—"), not the figures of the whole run.
        try:
            return {"dialogs": measure.dialogs_memory(s, m, b)}
        except harness.WaitTimeout as e:
            print("round %d: memory after the dialogs not measured: %s" % (number + 1, e), file=sys.stderr)
            return {}

    warm = [lambda: yardstick("yardstick"), lambda: bar("empty", "empty"),
            lambda: bar("full", "full", then=dialogs), lambda: bar("huge", "huge"),
            lambda: bar("huge first", "huge", keep_cache=False), unanswering]
    if a.installed:
        warm.append(lambda: bar("installed", "installed"))
    cold = [lambda: yardstick("yardstick cold", cold=True), lambda: bar("empty cold", "empty", cold=True),
            lambda: bar("full cold", "full", cold=True)] if run.cold else []
    hotkey = [hotkey_yardstick, hotkey_bar]
    try:
        for steps in (warm, cold, hotkey):
            for step in (reversed(steps) if number % 2 else steps):
                step()
        user = run.user(s)
        try:
            res["chooser"] = measure.chooser_stall(s, m, user)
        finally:
            user.close()
        if a.photo_chooser:
            user = run.user(s, "empty")
            try:
                res["photo chooser"] = measure.chooser_over_photos(
                    s, m, run.kinds["empty"][0], user, fixtures.photo(harness.build_dir()))
            finally:
                user.close()
    finally:
        s.close()
    return res


# --- The report ----------------------------------------------------------------

def median(values):
    values = [v for v in values if v is not None]
    return statistics.median(values) if values else None


def report(rounds, run):
    a = run.a

    def get(label, key="start_ms"):
        return [r.get(label, {}).get(key) for r in rounds]

    def per_round(fn):
        out = []
        for r in rounds:
            try:
                out.append(fn(r))
            except (KeyError, TypeError, ZeroDivisionError):
                out.append(None)
        return median(out)

    rows = []

    def row(name, target, ratio, value, yardstick, ok):
        verdict = "" if ok is None else ("met" if ok else "MISSED")
        rows.append((name, target, "—" if ratio is None else "%.2f×" % ratio, value, yardstick, verdict))

    def ms(v):
        return "—" if v is None else ("%.1f ms" % v if v < 100 else "%.0f ms" % v)

    def start_row(name, label, base, base_name, limit):
        ratio = per_round(lambda r: r[label]["start_ms"] / r[base]["start_ms"])
        value = median(get(label))
        if value is None and label == "unanswering":
            row(name, "≤%.2f×" % limit, None, "no map in %.0f s" % HANG_MAP_TIMEOUT,
                "%s %s" % (ms(median(get(base))), base_name), False)
            return
        row(name, "—" if limit is None else "≤%.2f×" % limit, ratio, ms(value),
            "%s %s" % (ms(median(get(base))), base_name), None if limit is None or ratio is None else ratio <= limit)

    start_row("start, empty bar", "empty", "yardstick", "bare Qt window", 1.0)
    start_row("start, full bar", "full", "empty", "empty bar", 1.05)
    extra = per_round(lambda r: r["full"]["rss_mb"] - r["empty"]["rss_mb"])
    row("resting memory, full bar", "≤+4 MB", per_round(lambda r: r["full"]["rss_mb"] / r["empty"]["rss_mb"]),
        "%.1f MB (%+.1f)" % (median(get("full", "rss_mb")), extra), "%.1f MB empty bar" % median(get("empty", "rss_mb")),
        extra <= 4.0)
    after = per_round(lambda r: r["dialogs"]["after_mb"] - r["dialogs"]["rest_mb"])
    if after is None:
        row("memory 10 s after the dialogs", "≤+1 MB", None, "not measured", "—", None)
    else:
        row("memory 10 s after the dialogs", "≤+1 MB",
            per_round(lambda r: r["dialogs"]["after_mb"] / r["dialogs"]["rest_mb"]),
            "%.1f MB (%+.1f)" % (median(get("dialogs", "after_mb")), after),
            "%.1f MB full bar at rest" % median(get("dialogs", "rest_mb")), after <= 1.0)
        anon = per_round(lambda r: r["dialogs"]["after_anon_mb"] - r["dialogs"]["rest_anon_mb"])
        row("  of which not file pages (RssAnon)", "—",
            per_round(lambda r: r["dialogs"]["after_anon_mb"] / r["dialogs"]["rest_anon_mb"]),
            "%.1f MB (%+.1f)" % (median(get("dialogs", "after_anon_mb")), anon),
            "%.1f MB at rest" % median(get("dialogs", "rest_anon_mb")), None)
    if run.cold:
        start_row("cold start, full bar", "full cold", "yardstick cold", "bare Qt window cold", 1.0)
        start_row("cold start, empty bar", "empty cold", "yardstick cold", "bare Qt window cold", None)
    start_row("11000² PNG, later start", "huge", "empty", "empty bar", 1.05)
    start_row("11000² PNG, first start", "huge first", "empty", "empty bar", 1.05)
    peak = per_round(lambda r: max(r["huge"]["hwm_mb"], r["huge first"]["hwm_mb"]) - r["empty"]["rss_mb"])
    row("11000² PNG, peak memory", "≤+64 MB",
        per_round(lambda r: max(r["huge"]["hwm_mb"], r["huge first"]["hwm_mb"]) / r["empty"]["rss_mb"]),
        "%.0f MB (%+.0f)" % (median([max(x or 0, y or 0) for x, y in zip(get("huge", "hwm_mb"),
                                                                             get("huge first", "hwm_mb"))]), peak),
        "%.1f MB empty bar at rest" % median(get("empty", "rss_mb")), peak <= 64.0)
    start_row("unanswering path, start", "unanswering", "empty", "empty bar", 1.05)
    click = median(get("unanswering", "click_ms"))
    mapped = median(get("unanswering")) is not None
    row("unanswering path, click to message", "≤3 s", None if click is None else click / 3000.0,
        ms(click) if click is not None else ("no message in 10 s" if mapped else "not mapped"), "3000 ms target",
        click is not None and click <= 3000.0)
    if a.installed:
        start_row("installed copy, start", "installed", "empty", "empty bar", 1.05)
    row("Alt+X → active", "—", per_round(lambda r: r["hotkey bar"]["ms"] / r["hotkey yardstick"]["ms"]),
        "%.2f ms" % median(get("hotkey bar", "ms")),
        "%.2f ms bare Qt window, same grab" % median(get("hotkey yardstick", "ms")), None)
    stall = median(get("chooser", "stall_ms"))
    row("chooser of 3,000 pictures, longest stall", "≤8 ms", stall / 8.0, ms(stall),
        "8 ms target (shown in %s)" % ms(median(get("chooser", "shown_ms"))), stall <= 8.0)
    if a.photo_chooser:
        shown = median(get("photo chooser", "shown_ms"))
        over = median(get("photo chooser", "peak_mb"))
        row("chooser of 30 photographs, shown", "≤200 ms", shown / 200.0, ms(shown), "200 ms target", shown <= 200)
        row("chooser of 30 photographs, peak", "≤+40 MB", over / 40.0, "%+.1f MB" % over, "the bar at rest",
            over <= 40)

    widths = [max(len(r[i]) for r in rows + [("figure", "target", "ratio", "value", "against", "")])
              for i in range(6)]
    print("\nmedians over %d rounds:" % len(rounds))
    for r in [("figure", "target", "ratio", "value", "against", "")] + rows:
        print("  ".join(r[i].ljust(widths[i]) if i in (0, 3, 4) else r[i].rjust(widths[i]) for i in range(6))
              .rstrip())
    wakeups = ["%s %d" % (label, median(get(label, "wakeups")))
               for label in ("yardstick", "empty", "full", "huge") if median(get(label, "wakeups")) is not None]
    after_dialogs = median(get("dialogs", "wakeups"))
    print("wake-ups over %.0f s at rest: %s; in the last 5 s after the dialogs: %s" % (
        a.idle, ", ".join(wakeups), "not measured" if after_dialogs is None else "%d" % after_dialogs))


def round_line(number, res):
    def v(label, key="start_ms"):
        x = res.get(label, {}).get(key)
        return "—" if x is None else "%.0f" % x if x >= 100 else "%.1f" % x
    parts = ["yard %s" % v("yardstick"), "empty %s" % v("empty"), "full %s" % v("full"),
             "png %s/%s" % (v("huge"), v("huge first")), "unanswering %s" % v("unanswering")]
    if "yardstick cold" in res:
        parts.append("cold yard/empty/full %s/%s/%s" % (v("yardstick cold"), v("empty cold"), v("full cold")))
    parts.append("Alt+X %s/%s" % (v("hotkey yardstick", "ms"), v("hotkey bar", "ms")))
    parts.append("stall %s" % v("chooser", "stall_ms"))
    return "round %d%s: %s ms" % (number + 1, " (reversed)" if number % 2 else "", ", ".join(parts))


def main():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("--build", required=True)
    p.add_argument("--runs", type=int, default=5, help="rounds, each on a new X screen")
    p.add_argument("--idle", type=float, default=5.0, help="seconds at rest to measure")
    p.add_argument("--settle", type=float, default=1.2, help="seconds the yardstick idles before its rest")
    p.add_argument("--presses", type=int, default=15, help="Alt+X presses per round and program")
    p.add_argument("--no-cold", action="store_true", help="leave out the cold starts")
    p.add_argument("--no-session-bus", action="store_true", help="start the programs without a session bus")
    p.add_argument("--session-bus", action="store_true", help=argparse.SUPPRESS)  # the default now
    p.add_argument("--cpus", type=lambda t: [int(x) for x in t.split(",")],
                   help="CPUs to pin to (four at least; default: the last four this process may use)")
    p.add_argument("--no-pin", action="store_true", help="do not pin the programs to CPUs")
    p.add_argument("--verbose", action="store_true", help="print every start and the wake-ups of each thread")
    p.add_argument("--photo-chooser", action="store_true",
                   help="also the skin chooser over thirty 6000 x 4000 photographs in the real bar")
    p.add_argument("--installed", metavar="PREFIX",
                   help="also the copy installed in PREFIX (cmake --install BUILD --prefix PREFIX)")
    a = p.parse_args()
    harness._options.build = os.path.abspath(a.build)
    for tool in TOOLS:
        if not os.path.exists(os.path.join(harness._options.build, tool)):
            sys.exit("no %s in %s (configure with TAVIK_BUILD_BENCH and libbenchmark)" % (tool, a.build))

    root = tempfile.mkdtemp(prefix="tavik-bench-")
    try:
        run = Run(a, root)
        print(run.pin.describe() + "; " + ("a session bus and a fresh home per start" if not a.no_session_bus
                                            else "a fresh home per start, no session bus"))
        print("unanswering path: " + run.hang.describe())
        if not run.cold:
            print("cold starts: not measured (%s)" % ("--no-cold" if a.no_cold else
                                                      "dropping the page cache needs root"))
        run.prepare()
        rounds = []
        for number in range(a.runs):
            res = run_round(run, number)
            rounds.append(res)
            print(round_line(number, res))
            if a.verbose:
                for label, v in res.items():
                    print("    %-18s %s" % (label, ", ".join("%s=%s" % (k, ("%.2f" % x) if isinstance(x, float) else x)
                                                           for k, x in v.items())))
            sys.stdout.flush()
        report(rounds, run)
    finally:
        shutil.rmtree(root, ignore_errors=True)


if __name__ == "__main__":
    main()
