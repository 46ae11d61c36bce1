#!/usr/bin/python3
# A screen reader's view of a running program, for the playback benchmark.
#   a11y_walk.py walk <application> [repeats]
#       walks every accessible object (name, role, children), as a screen
#       reader does, and prints "<objects> objects <seconds>" per walk;
#   a11y_walk.py find <application> <accessible name> ...
#       prints "<x> <y>" of each named object's centre on the screen;
#   a11y_walk.py describe <application> <accessible name> <description> <seconds>
#       ends when the named object's description reads so, looking ten
#       times a second at that object alone (exit 1 when it has not within
#       the seconds);
#   a11y_walk.py box <application> <seconds>
#       ends when the application shows a box (a dialog or an alert among
#       its windows), looking four times a second at its windows alone, so
#       that the looking costs the program next to nothing (exit 1 when no
#       box has come within the seconds).
import sys
import time

import pyatspi


def application(name, wait=15):
    end = time.monotonic() + wait
    while time.monotonic() < end:
        for app in pyatspi.Registry.getDesktop(0):
            if app is not None and app.name.lower() == name.lower():
                return app
        time.sleep(0.1)
    sys.exit("no application " + name)


def walk(node):
    count = 1
    node.name
    node.getRoleName()
    for child in node:
        if child is not None:
            count += walk(child)
    return count


def find(node, name):
    if node.name == name:
        return node
    for child in node:
        if child is not None:
            found = find(child, name)
            if found is not None:
                return found
    return None


mode, app = sys.argv[1], application(sys.argv[2])
if mode == "box":
    end = time.monotonic() + float(sys.argv[3])
    while not any(w is not None and w.getRoleName() in ("dialog", "alert") for w in app):
        if time.monotonic() > end:
            sys.exit("no box")
        time.sleep(0.25)
elif mode == "describe":
    end = time.monotonic() + float(sys.argv[5])
    node = None
    while node is None or node.description != sys.argv[4]:
        if time.monotonic() > end:
            sys.exit("not described so")
        if node is None:
            node = find(app, sys.argv[3])
        time.sleep(0.1)
elif mode == "walk":
    for _ in range(int(sys.argv[3]) if len(sys.argv) > 3 else 1):
        start = time.monotonic()
        n = walk(app)
        print("%d objects %.3f" % (n, time.monotonic() - start), flush=True)
else:
    for name in sys.argv[3:]:
        node = find(app, name)
        if node is None:
            sys.exit("no object " + name)
        box = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        print("%d %d" % (box.x + box.width // 2, box.y + box.height // 2), flush=True)
