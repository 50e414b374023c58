#!/usr/bin/python3
"""Drives the running program as a screen reader user would: controls found by role and accessible name over the
accessibility bus (pyatspi), the mouse and keys through xdotool on the X server of $DISPLAY.

Usage: drive-lists.py VAULT_FILE_NAME PASSWORD
The program has been started with a vault of groups Bank (items ABN and ING), Thuis and Werk (item Mail), and asks
the vault's password."""

import subprocess
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

import pyatspi  # noqa: E402

TIMEOUT = 20.0
# What a question to a control that is going away may raise.
TRANSIENT_ERRORS = (GLib.GError, RuntimeError)


def fail(message):
    print("FAIL: " + message, file=sys.stderr)
    sys.exit(1)


def wait_for(what, condition, timeout=TIMEOUT):
    """Polls condition() until it returns something true; returns that, or fails with what."""
    end = time.monotonic() + timeout
    while True:
        try:
            result = condition()
        except TRANSIENT_ERRORS:
            result = None
        if result:
            return result
        if time.monotonic() > end:
            fail("timed out waiting for " + what)
        time.sleep(0.05)



def xdotool(*args):
    subprocess.run(["xdotool", *map(str, args)], check=True)


def application():
    desktop = pyatspi.Registry.getDesktop(0)
    desktop.clear_cache()
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is not None and app.name == "Rudavadu":
            # Every question goes to the program: a cached answer could be stale.
            app.set_cache_mask(Atspi.Cache.NONE)
            app.clear_cache()
            return app
    return None


def find(role, name=None, root=None, showing=True):
    """The first control of the program with this role (and name), searched afresh."""
    root = root or application()
    if root is None:
        return None

    def matches(o):
        if o is None or o.getRole() != role or (name is not None and o.name != name):
            return False
        return not showing or o.getState().contains(pyatspi.STATE_SHOWING)

    return pyatspi.findDescendant(root, matches)


def children(list_control):
    """The names of the entries of a list, in order."""
    return [list_control.getChildAtIndex(i).name for i in range(list_control.childCount)]


def centre(control):
    box = control.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    if box.width <= 0 or box.height <= 0:
        return None
    return box.x + box.width // 2, box.y + box.height // 2


def move_pointer(x, y):
    """Moves the pointer and waits until the X server has it there (xdotool's --sync waits a long time when the
    pointer is there already)."""
    xdotool("mousemove", x, y)
    wait_for(
        f"the pointer at {x},{y}",
        lambda: subprocess.run(["xdotool", "getmouselocation"], capture_output=True, text=True).stdout.startswith(
            f"x:{x} y:{y} "
        ),
    )


def click(control, *modifiers):
    x, y = wait_for("a place on screen for " + repr(control.name), lambda: centre(control))
    move_pointer(x, y)
    for m in modifiers:
        xdotool("keydown", m)
    xdotool("click", 1)
    for m in modifiers:
        xdotool("keyup", m)


def drag(source, target):
    """Presses on source, moves in steps (a drag starts after a few pixels) and lets go over target."""
    (x1, y1), (x2, y2) = centre(source), centre(target)
    # Pressed away from the centre: a press where the item was just clicked would be a double-click, which logs in.
    x1 += 12
    move_pointer(x1, y1)
    xdotool("mousedown", 1)
    steps = 12
    for i in range(1, steps + 1):
        xdotool("mousemove", x1 + (x2 - x1) * i // steps, y1 + (y2 - y1) * i // steps)
        time.sleep(0.03)  # a tiny settle: the drag follows the pointer motion events
    xdotool("mousemove", x2 + 2, y2)
    time.sleep(0.05)
    xdotool("mousemove", x2, y2)
    time.sleep(0.05)
    xdotool("mouseup", 1)


def entry(list_name, entry_name):
    """The entry named entry_name of the list named list_name, once it is there."""

    def lookup():
        lst = find(pyatspi.ROLE_LIST, list_name)
        if lst is None:
            return None
        for i in range(lst.childCount):
            c = lst.getChildAtIndex(i)
            if c.name == entry_name:
                return c
        return None

    return wait_for(f"entry {entry_name!r} in the list {list_name!r}", lookup)


def list_shows(list_name, names):
    """Waits until the list holds exactly these entries, in any order."""
    wait_for(
        f"the list {list_name!r} to show {names}",
        lambda: (lst := find(pyatspi.ROLE_LIST, list_name)) is not None and sorted(children(lst)) == sorted(names),
    )


def field_text(role, name):
    f = find(role, name)
    if f is None:
        return None
    t = f.queryText()
    return t.getText(0, t.characterCount)


STARTED = time.monotonic()


def ok(step):
    print(f"ok: {step} ({time.monotonic() - STARTED:.1f} s)")


def open_vault(vault, password):
    """The vault of the last session is reopened at start: its password prompt is a real dialog, answered by typing.
    Nothing to do when the program already shows the vault."""
    if find(pyatspi.ROLE_FRAME, f"Rudavadu [{vault}]") is None:
        prompt = wait_for(
            "the password prompt",
            lambda: find(pyatspi.ROLE_PASSWORD_TEXT, "Geef wachtwoord voor " + vault + ":"),
            timeout=40,
        )
        click(prompt)
        wait_for("the focus in the password prompt", lambda: prompt.getState().contains(pyatspi.STATE_FOCUSED))
        xdotool("type", "--delay", 20, password)
        xdotool("key", "Return")
    wait_for("the main window with the vault", lambda: find(pyatspi.ROLE_FRAME, f"Rudavadu [{vault}]"))


def main():
    vault, password = sys.argv[1], sys.argv[2]
    open_vault(vault, password)
    ok("the vault reopened after its password was typed")

    # Choose a group and an item with the mouse; the editor shows the item's URL.
    groups = wait_for("the group list", lambda: find(pyatspi.ROLE_LIST, "Groepen"))
    if children(groups) != ["Bank", "Thuis", "Werk"]:
        fail(f"the group list shows {children(groups)}")
    click(entry("Groepen", "Bank"))
    list_shows("Items", ["ABN", "ING"])
    click(entry("Items", "ING"))
    wait_for("the URL of ING", lambda: field_text(pyatspi.ROLE_TEXT, "URL") == "https://ing.nl")
    ok("a group and an item chosen by mouse; the URL field shows the item's URL")

    # Drag the item onto another group and confirm: it moves there.
    drag(entry("Items", "ING"), entry("Groepen", "Werk"))
    question = "Weet u zeker dat u het item ING uit de groep Bank wilt verplaatsen naar de groep Werk?"
    alert = wait_for("the question to move the item", lambda: find(pyatspi.ROLE_ALERT, "BEVESTIGING"))
    if find(pyatspi.ROLE_LABEL, question, root=alert) is None:
        fail("the confirmation does not ask to move ING from Bank to Werk")
    click(wait_for("the Ja button", lambda: find(pyatspi.ROLE_PUSH_BUTTON, "Ja", root=alert)))
    list_shows("Items", ["ABN"])
    wait_for("the modified marker", lambda: find(pyatspi.ROLE_FRAME, f"Rudavadu [{vault}*]"))
    click(entry("Groepen", "Werk"))
    list_shows("Items", ["ING", "Mail"])
    click(entry("Items", "ING"))
    wait_for("the URL of the moved item", lambda: field_text(pyatspi.ROLE_TEXT, "URL") == "https://ing.nl")
    ok("the item dragged onto another group moved there after the confirmation")

    # A field edited and left for another item by a click is stored in its own item.
    click(wait_for("the URL field", lambda: find(pyatspi.ROLE_TEXT, "URL")))
    xdotool("key", "End")
    xdotool("type", "--delay", 20, "/login")
    wait_for("the typed URL", lambda: field_text(pyatspi.ROLE_TEXT, "URL") == "https://ing.nl/login")
    click(entry("Items", "Mail"))
    wait_for("the URL of Mail", lambda: field_text(pyatspi.ROLE_TEXT, "URL") == "https://mail.example.org")
    click(entry("Items", "ING"))
    wait_for("the edited URL of ING", lambda: field_text(pyatspi.ROLE_TEXT, "URL") == "https://ing.nl/login")
    ok("an edited field is stored when another item is clicked")

    # Switch to English with the tool bar; the captions and the names follow.
    click(wait_for("the English tool button", lambda: find(pyatspi.ROLE_PUSH_BUTTON, "Engels")))
    wait_for("the English group list", lambda: find(pyatspi.ROLE_LIST, "Groups"))
    wait_for("the English menu", lambda: find(pyatspi.ROLE_MENU_ITEM, "File"))
    wait_for("the English URL caption", lambda: find(pyatspi.ROLE_LABEL, "Username (or email-address)"))
    ok("the tool bar switched the window to English")


if __name__ == "__main__":
    main()
