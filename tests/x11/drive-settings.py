#!/usr/bin/python3
"""Drives the settings window of the running program by keyboard and mouse, in Dutch and then in English: every page
reached from the tree by the arrow keys and walked with Tab, Escape dropping a change, clicks on empty space, the
language chosen in the window and confirmed with Enter, the status bar's double-click.

Usage: drive-settings.py SETTINGS_FILE
The program has been started without a settings file (the demonstration vault, in Dutch)."""

import importlib.util
import os
import sys

import pyatspi

_module_info = importlib.util.spec_from_file_location(
    "drive_lists", os.path.join(os.path.dirname(os.path.abspath(__file__)), "drive-lists.py")
)
common = importlib.util.module_from_spec(_module_info)
_module_info.loader.exec_module(common)
fail, wait_for, xdotool, find, click, ok = (
    common.fail,
    common.wait_for,
    common.xdotool,
    common.find,
    common.click,
    common.ok,
)

NODES = {
    "nl": ["Algemeen", "Standaard pauze", "Sortering", "Protectie", "Meldingen", "Taal", "Updates", "Backup",
           "Werkdirectory", "Sneltoetsen", "URL box", "Gebruikersnaam of email box", "Brute Force Protection",
           "SMTP instellingen", "Stealth", "Toetsenbord", "Pwned", "Inloggen", "Online"],
    "en": ["General", "Standard pause", "Sorting", "Protection", "Notifications", "Language", "Updates", "Backup",
           "Workfolder", "Shortcuts", "URL box", "Username or email box", "Brute Force Protection", "SMTP settings",
           "Stealth", "Keyboard", "Pwned", "Logging in", "Online"],
}
CAPTION = {"nl": "Instellingen", "en": "Settings"}
TREE = {"nl": "Onderwerpen", "en": "Topics"}


def dialog(lang):
    return find(pyatspi.ROLE_DIALOG, CAPTION[lang])


TREE_ROLES = (pyatspi.ROLE_TREE, pyatspi.ROLE_TREE_TABLE, pyatspi.ROLE_TREE_ITEM, pyatspi.ROLE_TABLE_CELL)


def focused_control(root):
    """The control outside the tree that has the keyboard focus, or None."""

    def is_focused(o):
        # The entries of a closed list keep their focused state: only what is showing counts.
        if o is None or o.getRole() in TREE_ROLES or o.getRole() == pyatspi.ROLE_LIST_ITEM:
            return False
        state = o.getState()
        return state.contains(pyatspi.STATE_FOCUSED) and state.contains(pyatspi.STATE_SHOWING)

    return pyatspi.findDescendant(root, is_focused)


def identity(o):
    parent = o.parent
    return (o.getRoleName(), o.name, o.getIndexInParent(), parent.name if parent is not None else None)


def describe(o):
    return f"{o.getRoleName()} {o.name!r}"


def heading_shows(lang, k):
    """The page of node k is the one on screen: its bold heading (a label with the node's text) is showing."""
    d = dialog(lang)
    return d is not None and find(pyatspi.ROLE_LABEL, NODES[lang][k], root=d) is not None


def walk_pages(lang):
    """From the first node, Down through every node; on each page Tab round to the tree again. Every control that
    takes the focus must be on screen, and the round must pass OK and Cancel."""
    d = wait_for("the settings window", lambda: dialog(lang))
    tree = wait_for("the tree", lambda: find(pyatspi.ROLE_TREE, TREE[lang], root=d) or
                    find(pyatspi.ROLE_TREE_TABLE, TREE[lang], root=d))
    click(tree)
    wait_for("the focus in the tree", lambda: tree.getState().contains(pyatspi.STATE_FOCUSED))
    xdotool("key", "Home")
    for k, node in enumerate(NODES[lang]):
        if k:
            xdotool("key", "Down")
        wait_for(f"page {k} ({node})", lambda: heading_shows(lang, k))
        seen = []
        previous = None
        for _ in range(40):
            xdotool("key", "Tab")

            def moved():
                f = focused_control(d)
                if f is not None and identity(f) != previous:
                    return f
                if f is None and tree.getState().contains(pyatspi.STATE_FOCUSED):
                    return "tree"
                return None

            f = wait_for(f"the focus to move on page {node!r} after {seen}", moved)
            if f == "tree":
                break
            previous = identity(f)
            if f.getState().contains(pyatspi.STATE_SENSITIVE) is False:
                fail(f"Tab on page {node!r} reached a disabled control: {describe(f)}")
            seen.append(describe(f))
        else:
            fail(f"Tab on page {node!r} never came back to the tree: {seen}")
        if not any("OK" in s for s in seen) or not any(("Annuleren" if lang == "nl" else "Cancel") in s for s in seen):
            fail(f"Tab on page {node!r} passed neither OK nor Cancel: {seen}")
        # The tree keeps its node after the round.
        wait_for(f"page {k} still shown", lambda: heading_shows(lang, k))
        print(f"  {lang} page {k} {node}: " + ", ".join(seen))
    return d, tree


def main():
    cfg = sys.argv[1]
    wait_for("the main window", lambda: find(pyatspi.ROLE_FRAME, "Rudavadu [new file]"), timeout=40)

    # Options > Instellingen by keyboard.
    xdotool("key", "alt+o")
    wait_for("the Options menu", lambda: find(pyatspi.ROLE_MENU_ITEM, "Instellingen"))
    xdotool("key", "Down", "Return")
    d, tree = walk_pages("nl")
    ok("Dutch: every page reached from the tree by the arrow keys, Tab walks each page round to the tree")

    # A change on the pause page dropped by Escape; the page stays for the next opening.
    click(wait_for("the node Standaard pauze", lambda: find(pyatspi.ROLE_TREE_ITEM, "Standaard pauze", root=d) or
                   find(pyatspi.ROLE_TABLE_CELL, "Standaard pauze", root=d)))
    wait_for("the pause page", lambda: heading_shows("nl", 1))
    # A list is named by its entry: the one showing on the page is the pause list.
    pause = wait_for("the pause list", lambda: find(pyatspi.ROLE_COMBO_BOX, "1 s", root=d))
    click(pause)
    xdotool("key", "Down", "Return")  # the list opened by the click: one entry further, chosen
    xdotool("key", "Escape")
    wait_for("the settings window to close", lambda: dialog("nl") is None)
    if os.path.exists(cfg):
        fail("Escape wrote the settings file")
    xdotool("key", "alt+o")
    wait_for("the Options menu", lambda: find(pyatspi.ROLE_MENU_ITEM, "Instellingen"))
    xdotool("key", "Down", "Return")
    d = wait_for("the settings window again", lambda: dialog("nl"))
    wait_for("the pause page kept", lambda: heading_shows("nl", 1))
    wait_for("the pause as it was", lambda: find(pyatspi.ROLE_COMBO_BOX, "1 s", root=d))
    ok("Escape closed the window without writing; it opened again on the pause page")

    # Clicks on empty space: on the page beside the pause list, and in the tree below its last node; the window
    # stays as it was.
    box = d.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    common.move_pointer(box.x + box.width - 30, box.y + box.height // 2)
    xdotool("click", 1)
    tree = wait_for("the tree", lambda: find(pyatspi.ROLE_TREE, TREE["nl"], root=d) or
                    find(pyatspi.ROLE_TREE_TABLE, TREE["nl"], root=d))
    t = tree.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    common.move_pointer(t.x + t.width // 2, t.y + t.height - 4)
    xdotool("click", 1)
    wait_for("the pause page still shown", lambda: heading_shows("nl", 1))
    if dialog("nl") is None:
        fail("a click on empty space closed the window")
    ok("a click on empty space changes nothing")

    # The language chosen in the window, confirmed with Enter (the default button): English at once.
    click(wait_for("the node Taal", lambda: find(pyatspi.ROLE_TREE_ITEM, "Taal", root=d) or
                   find(pyatspi.ROLE_TABLE_CELL, "Taal", root=d)))
    wait_for("the language page", lambda: heading_shows("nl", 5))
    language = wait_for("the language list", lambda: find(pyatspi.ROLE_COMBO_BOX, "Nederlands", root=d))
    click(language)
    xdotool("key", "Down", "Return")
    xdotool("key", "Return")
    wait_for("the settings window to close", lambda: dialog("nl") is None)
    wait_for("the English menu", lambda: find(pyatspi.ROLE_MENU_ITEM, "File"))
    wait_for("the settings file", lambda: os.path.exists(cfg))
    if "Taal=UK" not in open(cfg, encoding="utf-8", errors="replace").read():
        fail("OK did not write the language")
    ok("English chosen in the window and confirmed with Enter: the window is English and the file written")

    # A double-click on the stealth panel opens the window on the Stealth page, in English; walk it again.
    panel = wait_for("the stealth panel", lambda: find(pyatspi.ROLE_LABEL, "StealthMode = Off"))
    x, y = common.centre(panel)
    common.move_pointer(x, y)
    xdotool("click", "--repeat", 2, "--delay", 80, 1)
    wait_for("the settings window", lambda: dialog("en"))
    wait_for("the Stealth page", lambda: heading_shows("en", 14))
    ok("a double-click on the stealth panel opened the Stealth page")
    d, tree = walk_pages("en")
    ok("English: every page reached from the tree by the arrow keys, Tab walks each page round to the tree")
    xdotool("key", "Escape")
    wait_for("the settings window to close", lambda: dialog("en") is None)
    ok("Escape closed the English window")


if __name__ == "__main__":
    main()
