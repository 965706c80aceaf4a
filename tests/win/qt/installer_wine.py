"""The Windows installer under wine, as an administrator would use it.

In order, in a fresh prefix: a silent install (/S) puts the program into
"C:\\Program Files\\ALT_X _Tavik-Ledge" (no version in the folder's name),
the bar into the Start menu and an entry into "Programs and Features"; the
bar starts from its Start-menu shortcut and writes its start-up shortcut;
installing again replaces that copy in place and keeps the user's buttons,
settings and start-up shortcut; a silent uninstall takes away the program,
its Start-menu shortcut, its entry and the start-up shortcut, and keeps the
user's buttons and settings (the silent answer to its question); answered
"No", the question takes them away too.

Called by run.sh installer, which makes the installer and the prefix
(WINEPREFIX and the rest of wine's environment are set):

    python3 installer_wine.py --installer SETUP.exe --tools WINBUILD --work WORK

Each check prints "ok: ..." or "FAIL: ..."; the first failure ends the run.
"""

import argparse
import os
import pwd
import re
import shutil
import subprocess
import sys

from e2e_wine import APP_TITLE, Failure, Session, check_icon, project_version, wait_until, windows_path

INSTALL = "C:\\Program Files\\" + APP_TITLE
EXE = INSTALL + "\\tavik-ledge.exe"
UNINSTALLER = INSTALL + "\\Uninstall.exe"
START_MENU_LINK = "C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs\\%s.lnk" % APP_TITLE
PUBLIC_DESKTOP_LINK = "C:\\users\\Public\\Desktop\\%s.lnk" % APP_TITLE
UNINSTALL_KEY = "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" + APP_TITLE
PROGRAM_FILES = ("Qt6Core.dll", "Qt6Gui.dll", "Qt6Widgets.dll", "libstdc++-6.dll", "platforms", "imageformats",
                 "styles", "tavik-ledge.exe", "Uninstall.exe")
DATA = ("Log.DTQ", "Log2.DTQ", "Log3.DTQ", "Skin", "Icon")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--installer", required=True)
    parser.add_argument("--tools", required=True)
    parser.add_argument("--work", required=True)
    args = parser.parse_args()

    s = Session(args)
    prefix = s.prefix
    user = pwd.getpwuid(os.getuid()).pw_name
    setup = "C:\\setup\\" + os.path.basename(args.installer)
    args.tool = windows_path(prefix, "C:\\tools\\tavik-wintool.exe")
    folder = windows_path(prefix, INSTALL)
    startup_link = ("C:\\users\\%s\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu\\Programs\\StartUp\\%s.lnk" %
                    (user, APP_TITLE))
    settings_key = "HKCU\\Software\\%s\\%s" % (APP_TITLE, user)
    version = project_version(args.tools)
    checks = []

    def ok(what):
        checks.append(what)
        print("ok: " + what, flush=True)

    def exists(win):
        return os.path.exists(windows_path(prefix, win))

    def link(win):
        return s.tool("link", win)[:3]

    def uninstall_entry():
        # The installer is a 32-bit program that writes the 64-bit view.
        return s.run(["wine", "reg", "query", UNINSTALL_KEY, "/reg:64"], check=False)

    def install(what):
        r = subprocess.run(["wine", setup, "/S"], env=s.env, capture_output=True, timeout=180)
        if r.returncode != 0:
            raise Failure("%s: the installer ended with status %d: %s" %
                          (what, r.returncode, (r.stdout + r.stderr).decode(errors="replace")[-2000:]))
        missing = [n for n in PROGRAM_FILES if not os.path.exists(os.path.join(folder, n))]
        if missing:
            raise Failure("%s: %s lacks %r" % (what, INSTALL, missing))
        program_files = [windows_path(prefix, "C:\\Program Files"), windows_path(prefix, "C:\\Program Files (x86)")]
        copies = [os.path.join(p, n) for p in program_files if os.path.isdir(p) for n in os.listdir(p)
                  if n.startswith(APP_TITLE) or n.startswith("tavik")]
        if copies != [folder]:
            raise Failure("%s: the program folders are %r, not one %s" % (what, copies, INSTALL))
        entry = uninstall_entry()
        for name, value in (("DisplayVersion", version), ("InstallLocation", INSTALL)):
            if not re.search(r"^\s+%s\s+REG_SZ\s+%s\s*$" % (name, re.escape(value)), entry, re.M):
                raise Failure("%s: %s has no %s %s:\n%s" % (what, UNINSTALL_KEY, name, value, entry))

    try:
        os.makedirs(os.path.dirname(windows_path(prefix, setup)))
        shutil.copy(args.installer, windows_path(prefix, setup))
        os.makedirs(os.path.dirname(args.tool))
        shutil.copy(os.path.join(args.tools, "tavik-wintool.exe"), args.tool)
        s.start_x()

        # --- install ---
        install("the first install")
        ok("a silent install (/S) puts the program into %s and its entry into %s" % (INSTALL, UNINSTALL_KEY))
        if [g.lower() for g in link(START_MENU_LINK)[:2]] != [EXE.lower(), INSTALL.lower()]:
            raise Failure("the Start-menu shortcut reads back as %r" % link(START_MENU_LINK))
        check_icon(s, link(START_MENU_LINK)[2], "the Start-menu shortcut's icon", ok)
        if exists(PUBLIC_DESKTOP_LINK):
            raise Failure("a silent install made the desktop shortcut, which is asked for")
        ok("the bar is in the Start menu (%s), the desktop is left alone" % START_MENU_LINK)

        # --- start from the Start menu ---
        # With "Поместить в автозагрузку" ticked, each start writes the
        # start-up shortcut.
        s.run(["wine", "reg", "add", settings_key, "/v", "Chk2", "/d", "1", "/f"])
        s.wine(["start", START_MENU_LINK], "start")
        bar = s.wait_window("^%s$" % APP_TITLE, "the bar started from the Start menu", timeout=60)
        # Wine lets anyone write into Program Files, so the bar keeps its
        # data in its own folder; Windows sends it to %LOCALAPPDATA%.
        wait_until(lambda: all(os.path.exists(os.path.join(folder, n)) for n in DATA), "the data files and pictures",
                   timeout=60)
        wait_until(lambda: exists(startup_link), "the start-up shortcut")
        if [g.lower() for g in link(startup_link)[:2]] != [EXE.lower(), INSTALL.lower()]:
            raise Failure("the start-up shortcut reads back as %r" % link(startup_link))
        s.activate(bar, "the bar to have the focus before closing")
        s.run(["xdotool", "key", "alt+F4"])
        wait_until(lambda: not s.search("^%s$" % APP_TITLE), "the bar to close")
        s.run(["wineserver", "-w"], timeout=60)
        ok("the bar starts from its Start-menu shortcut and writes its start-up shortcut")

        # --- update ---
        with open(os.path.join(folder, "Log3.DTQ"), "ab") as f:
            f.write("Моя группа\r\n".encode("cp1251"))
        install("the update")
        with open(os.path.join(folder, "Log3.DTQ"), "rb") as f:
            if not f.read().endswith("Моя группа\r\n".encode("cp1251")):
                raise Failure("the update lost the user's groups")
        if not exists(startup_link) or not exists(START_MENU_LINK):
            raise Failure("the update lost the start-up or the Start-menu shortcut")
        if "Chk2" not in s.reg_query(settings_key):
            raise Failure("the update lost the user's settings")
        ok("installing again replaces the copy in place, keeping the buttons, settings and start-up shortcut")

        # --- uninstall ---
        # The uninstaller copies itself away and starts the copy, which
        # does the work and ends later.
        s.run(["wine", UNINSTALLER, "/S"], timeout=120)
        wait_until(lambda: not any(os.path.exists(os.path.join(folder, n)) for n in PROGRAM_FILES),
                   "the uninstaller to take the program away", timeout=60)
        s.run(["wineserver", "-w"], timeout=60)
        left = sorted(os.listdir(folder)) if os.path.isdir(folder) else []
        if left != sorted(DATA):
            raise Failure("after the uninstall %s holds %r, not only the user's data %r" % (INSTALL, left, DATA))
        for what, win in (("Start-menu", START_MENU_LINK), ("start-up", startup_link)):
            if exists(win):
                raise Failure("the uninstall left the %s shortcut %s" % (what, win))
        if APP_TITLE in uninstall_entry():
            raise Failure("the uninstall left %s" % UNINSTALL_KEY)
        if "Chk2" not in s.reg_query(settings_key):
            raise Failure("the silent uninstall took the user's settings away")
        ok("a silent uninstall takes the program, its shortcuts and its entry away and keeps the user's data")

        # --- uninstall, answering "No" to keeping the data ---
        install("the install after the uninstall")
        s.spawn(["wine", UNINSTALLER], "uninstaller")
        # NSIS's Russian caption ends in a space.
        title = "^Удаление %s ?$" % APP_TITLE
        pages = s.wait_window(title, "the uninstaller", timeout=60)
        s.activate(pages, "the uninstaller to have the focus")
        s.run(["xdotool", "key", "Return"])  # "Удалить" on the confirmation page
        question = s.wait_window(title, "the question about the user's data", exclude=(pages,))
        s.activate(question, "the question to have the focus")
        # "Yes" (keep) has the focus: the next button is "No".
        s.run(["xdotool", "key", "Tab", "Return"])
        wait_until(lambda: not os.path.exists(folder), "the uninstaller to take the whole folder away", timeout=60)
        if "Chk2" in s.reg_query(settings_key):
            raise Failure("answering No left the user's settings in %s" % settings_key)
        s.activate(pages, "the uninstaller's last page to have the focus")
        s.run(["xdotool", "key", "Return"])  # "Закрыть"
        ok("answering No to the uninstaller's question takes the buttons and settings away too")
    except (Failure, subprocess.SubprocessError, OSError, ValueError) as e:
        shot = s.screenshot("failure") if s.display else None
        print("FAIL: %s%s" % (e, " (screen: %s)" % shot if shot else ""), flush=True)
        return 1
    finally:
        s.close()
    print("%d checks passed" % len(checks))
    return 0


if __name__ == "__main__":
    sys.exit(main())
