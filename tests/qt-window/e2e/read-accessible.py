#!/usr/bin/python3
"""Reads a program's window as a screen reader does, through AT-SPI: starts the program with
Qt's accessibility bridge on, waits for its application on the accessibility bus, and prints
every object under it, depth first, one a line: its depth, its role and its name, separated by
tabs. Run it on a session bus of its own (dbus-run-session), which starts the accessibility bus.

    read-accessible.py APPLICATION-NAME PROGRAM

Exits 1 when the application does not appear within 20 seconds.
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
    yield depth, node.getRoleName(), node.name
    for child in node:
        if child is not None:
            yield from walk(child, depth + 1)


def main(name, program):
    environment = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_ACCESSIBILITY="1")
    tool = subprocess.Popen([program], env=environment, stdin=subprocess.DEVNULL,
                            stdout=subprocess.DEVNULL)
    try:
        deadline = time.monotonic() + 20
        while time.monotonic() < deadline:
            app = application(name)
            # The window is there once the application has a child with a name.
            if app is not None and any(child is not None and child.name for child in app):
                for depth, role, accessible_name in walk(app):
                    print(f"{depth}\t{role}\t{accessible_name}")
                return 0
            time.sleep(0.2)
        print(f"read-accessible.py: no application {name} on the accessibility bus",
              file=sys.stderr)
        return 1
    finally:
        tool.terminate()
        tool.wait(10)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2]))
