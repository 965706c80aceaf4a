"""Prints what a screen reader reads of one process's windows through
AT-SPI, as JSON lines: {"role", "name", "showing", "focused", "parent"} for
every object of its accessible tree (parent: [role, name] of the object it
is a child of, or null). Run with the session bus of the program to read in
DBUS_SESSION_BUS_ADDRESS:
    python3 atspi_tree.py PID
Exits 3 when pyatspi cannot be loaded, 4 when no application has the pid."""

import json
import sys

try:
    import pyatspi
except Exception as e:  # the package, or its typelib, is missing
    print("pyatspi: %s" % e, file=sys.stderr)
    sys.exit(3)


def walk(acc, parent=None, depth=0):
    if acc is None or depth > 40:
        return
    try:
        state = acc.getState()
        me = [acc.getRoleName(), acc.name or ""]
        print(json.dumps({"role": me[0], "name": me[1], "showing": state.contains(pyatspi.STATE_SHOWING),
                          "focused": state.contains(pyatspi.STATE_FOCUSED), "parent": parent},
                         ensure_ascii=False))
        children = list(acc)
    except Exception:
        return
    for child in children:
        walk(child, me, depth + 1)


def main():
    pid = int(sys.argv[1])
    desktop = pyatspi.Registry.getDesktop(0)
    for app in desktop:
        try:
            if app is not None and app.get_process_id() == pid:
                walk(app)
                return 0
        except Exception:
            continue
    return 4


if __name__ == "__main__":
    sys.exit(main())
