#!/usr/bin/python3
"""Reads a program's windows as a screen reader does, through AT-SPI: starts the program with
Qt's accessibility bridge on, waits for its application on the accessibility bus, and prints
every object under it, depth first, one a line: its depth, its role, its name and its
description (none for the application, whose description Qt makes the program's path), separated
by tabs. Run it on a session bus of its own (dbus-run-session), which
starts the accessibility bus.

    read-accessible.py APPLICATION-NAME PROGRAM [LOG]

With LOG, it then puts LOG into the window's text field, presses "Convert" as a screen reader's
user would, and once the box that answers is up, prints the application's objects again, after a
line "--". Exits 1 when the application or the box does not appear within 20 seconds.
"""
import os
import subprocess
import sys
import time

import pyatspi


def application(name):
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.name == name:
            return app
    return None


def walk(node, depth=0):
    yield depth, node.getRoleName(), node.name, node.description if depth else ""
    for child in node:
        if child is not None:
            yield from walk(child, depth + 1)


def wait_for(what, ready):
    deadline = time.monotonic() + 20
    while time.monotonic() < deadline:
        found = ready()
        if found is not None:
            return found
        time.sleep(0.2)
    print(f"read-accessible.py: no {what} on the accessibility bus", file=sys.stderr)
    return None


def show(app):
    for depth, role, name, description in walk(app):
        print(f"{depth}\t{role}\t{name}\t{description}")


def press_convert(app, log):
    field = pyatspi.findDescendant(app, lambda node: node.getRoleName() == "text")
    field.queryEditableText().setTextContents(log)
    button = pyatspi.findDescendant(app, lambda node: node.name == "Convert")
    actions = button.queryAction()
    actions.doAction(next(i for i in range(actions.nActions) if actions.getName(i) == "Press"))


def main(name, program, log=None):
    environment = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_ACCESSIBILITY="1")
    tool = subprocess.Popen([program], env=environment, stdin=subprocess.DEVNULL,
                            stdout=subprocess.DEVNULL)
    try:
        # The window is there once the application has a child with a name.
        def window_up():
            app = application(name)
            up = app is not None and any(child is not None and child.name for child in app)
            return app if up else None

        app = wait_for(f"application {name}", window_up)
        if app is None:
            return 1
        show(app)
        if log is None:
            return 0
        press_convert(app, log)
        # The box is a second window of the application.
        if wait_for("box", lambda: app if app.childCount > 1 else None) is None:
            return 1
        time.sleep(0.5)
        print("--")
        show(app)
        return 0
    finally:
        tool.terminate()
        tool.wait(10)


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:4]))
