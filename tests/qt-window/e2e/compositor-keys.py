#!/usr/bin/python3
"""Presses keys as a user would on the keyboard of a GNOME session on Wayland: through mutter's
remote desktop interface on the session bus, so that the compositor itself sees them, its own
shortcuts (Alt+F4) included.

    compositor-keys.py KEY...

Each KEY is a key name (Tab, Return, Escape, F4, Alt), several joined by "+" held together in
that order (Alt+F4), or "text:" and ASCII text to type. Exits 1 when the session has no such
interface.
"""
import sys
import time

from gi.repository import Gio, GLib

NAMED = {"Tab": 0xFF09, "Return": 0xFF0D, "Escape": 0xFF1B, "F4": 0xFFC1, "Alt": 0xFFE9,
         "Shift": 0xFFE1}
SERVICE = "org.gnome.Mutter.RemoteDesktop"
SESSION = SERVICE + ".Session"


def keysyms(key):
    if key.startswith("text:"):
        return [[ord(c)] for c in key[5:]]
    return [[NAMED[name] for name in key.split("+")]]


def main(keys):
    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)

    def call(path, interface, method, parameters=None):
        return bus.call_sync(SERVICE, path, interface, method, parameters, None,
                             Gio.DBusCallFlags.NONE, 5000, None)

    session = call("/org/gnome/Mutter/RemoteDesktop", SERVICE, "CreateSession").unpack()[0]
    call(session, SESSION, "Start")

    def press(keysym, down):
        call(session, SESSION, "NotifyKeyboardKeysym", GLib.Variant("(ub)", (keysym, down)))
        # Held as long as a hand holds it, so that the compositor sees the modifiers first.
        time.sleep(0.1)

    try:
        # The session's virtual keyboard comes up with the first key, which the seat then drops:
        # a Shift, which does nothing alone, goes first.
        press(NAMED["Shift"], True)
        press(NAMED["Shift"], False)
        for key in keys:
            for chord in keysyms(key):
                for keysym in chord:
                    press(keysym, True)
                for keysym in reversed(chord):
                    press(keysym, False)
    finally:
        call(session, SESSION, "Stop")


if __name__ == "__main__":
    try:
        main(sys.argv[1:])
    except GLib.Error as error:
        print(f"compositor-keys.py: {error.message}", file=sys.stderr)
        sys.exit(1)
