#!/usr/bin/python3
"""Drives the running program: the sequence editor in Dutch, then the recorder in English, a recorded login into the
local site, and a login with the recorded sequence. See program-record.sh.

Usage: program-record.py SITE_LOG VAULT_FILE_NAME PASSWORD USER ITEM_PASSWORD
USER and ITEM_PASSWORD are typed into the page while recording (characters of the US keyboard only).
RV_BROWSERS is the start of the command line of every browser the program opened, RV_PROGRAM the program's process
id."""

import importlib.util
import os
import re
import subprocess
import sys
import time

here = os.path.dirname(os.path.abspath(__file__))
module_spec = importlib.util.spec_from_file_location("login", os.path.join(here, "program-login.py"))
login = importlib.util.module_from_spec(module_spec)
module_spec.loader.exec_module(login)
drive = login.drive
pyatspi = drive.pyatspi
wait_for, find, click, xdotool, fail, ok = drive.wait_for, drive.find, drive.click, drive.xdotool, drive.fail, drive.ok

FIELD, PAUSE = 0, 1  # the editor's choices


def find_where(condition, root=None, role=None):
    """The first showing control below root (the program) for which condition(control) holds."""
    root = root or drive.application()
    if root is None:
        return None

    def matches(o):
        return (o is not None and (role is None or o.getRole() == role) and
                o.getState().contains(pyatspi.STATE_SHOWING) and condition(o))

    return pyatspi.findDescendant(root, matches)


def dialog(name):
    return wait_for(f"the window {name!r}", lambda: find(pyatspi.ROLE_DIALOG, name))


def button(window, name):
    return wait_for(f"the button {name!r}",
                    lambda: find_where(lambda o: o.name == name and o.getRole() in (
                        pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_TOGGLE_BUTTON, pyatspi.ROLE_CHECK_BOX), root=window))


def press(window, name):
    click(button(window, name))


def lines(window, list_name):
    lst = find(pyatspi.ROLE_LIST, list_name, root=window)
    return None if lst is None else drive.children(lst)


def list_is(window, list_name, expected):
    """Waits until the list shows exactly these lines, in this order."""
    got = []

    def check():
        try:
            got[:] = lines(window, list_name) or []
        except drive.TRANSIENT_ERRORS:
            return False
        return got == expected

    end = time.monotonic() + drive.TIMEOUT
    while not check():
        if time.monotonic() > end:
            fail(f"the list {list_name!r} shows {got}, not {expected}")
        time.sleep(0.05)


def select(window, list_name, line):
    lst = wait_for(f"the list {list_name!r}", lambda: find(pyatspi.ROLE_LIST, list_name, root=window))
    for i in range(lst.childCount):
        entry = lst.getChildAtIndex(i)
        if entry.name == line:
            click(entry)
            wait_for(f"{line!r} selected", lambda: entry.getState().contains(pyatspi.STATE_SELECTED))
            return entry
    fail(f"no line {line!r} in the list {list_name!r}")


def choose(window, which, entry_name):
    """Opens the window's drop-down choice number which (0 the first) by mouse and takes the entry by keyboard: Down
    to it, Return. A choice is named after what it shows."""
    combo = wait_for("the choice", lambda: (c := pyatspi.findAllDescendants(
        window, lambda o: o.getRole() == pyatspi.ROLE_COMBO_BOX)) and len(c) > which and c[which])
    click(combo)
    popup = wait_for("the drop-down list", lambda: combo.childCount > 0 and combo.getChildAtIndex(0).getState(
    ).contains(pyatspi.STATE_SHOWING) and combo.getChildAtIndex(0))
    names = drive.children(popup)
    for _ in range(names.index(entry_name) - names.index(combo.name)):
        xdotool("key", "Down")
    xdotool("key", "Return")
    wait_for(f"{entry_name!r} chosen", lambda: combo.name == entry_name)


def text_of(role, name, root=None):
    f = find(role, name, root=root)
    if f is None:
        return None
    t = f.queryText()
    return t.getText(0, t.characterCount)


def visible_windows():
    """The program's windows that are on the screen now."""
    out = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", os.environ["RV_PROGRAM"]],
                         capture_output=True, text=True).stdout
    return set(out.split())


def site_events(log, kind):
    with open(log, encoding="utf-8") as f:
        return [line.split()[1:] for line in f if line.startswith(kind + " ") or line.strip() == kind]


def main():
    log, vault, password, user, item_password = sys.argv[1:6]
    frame = f"Rudavadu [{vault}]"

    drive.open_vault(vault, password)
    click(drive.entry("Groepen", "Web"))
    click(drive.entry("Items", "Sequence"))
    wait_for("the item's user name", lambda: text_of(pyatspi.ROLE_TEXT, "Gebruikersnaam (of email-adres)") == "oud.naam")
    ok("the vault reopened, the item chosen")

    def wizard():
        click(wait_for("the Wz button", lambda: find_where(lambda o: "wizard" in o.name, role=pyatspi.ROLE_PUSH_BUTTON)))

    def editor_with_username():
        """The editor opened afresh on the item, with the user name field added after "<URL>"."""
        wizard()
        editor = dialog("Login sequence maken")
        list_is(editor, "Opdrachten", ["<URL>"])
        choose(editor, FIELD, "Username")
        press(editor, "Voeg toe")
        list_is(editor, "Opdrachten", ["<URL>", "<Username>"])
        return editor

    # The editor in Dutch, by mouse and keyboard.
    editor = editor_with_username()
    press(editor, "Ctrl")
    press(editor, "Tab")
    count = wait_for("the count", lambda: find(pyatspi.ROLE_SPIN_BUTTON, "Aantal", root=editor))
    click(count)
    xdotool("key", "ctrl+a")
    xdotool("type", "3")
    wait_for("the count 3", lambda: count.queryValue().currentValue == 3)
    press(editor, "Voeg toe")
    list_is(editor, "Opdrachten", ["<URL>", "<Username>", "[CTRL+TAB 3]"])
    ok("a field and a key with a modifier and a count added")

    select(editor, "Opdrachten", "<URL>")
    choose(editor, PAUSE, "1 s")
    press(editor, "Voeg toe voor -->")  # nothing goes before the first command
    choose(editor, PAUSE, "1 s")
    press(editor, "Voeg toe na -->")
    list_is(editor, "Opdrachten", ["<URL>", "{1 s}", "<Username>", "[CTRL+TAB 3]"])
    select(editor, "Opdrachten", "[CTRL+TAB 3]")
    choose(editor, FIELD, "Password")
    press(editor, "Voeg toe voor -->")
    list_is(editor, "Opdrachten", ["<URL>", "{1 s}", "<Username>", "<Password>", "[CTRL+TAB 3]"])
    wait_for("the sequence text", lambda: text_of(pyatspi.ROLE_TEXT, "Login sequence", root=editor) ==
             "<URL>{1 s}<Username><Password>[CTRL+TAB 3]")
    press(editor, "Undo")
    list_is(editor, "Opdrachten", ["<URL>", "{1 s}", "<Username>", "<Password>"])
    select(editor, "Opdrachten", "{1 s}")
    press(editor, "Delete opdracht")
    list_is(editor, "Opdrachten", ["<URL>", "<Username>", "<Password>"])
    press(editor, "Legen sequence")
    list_is(editor, "Opdrachten", ["<empty>"])
    ok("add before and after, undo, delete and empty")

    press(editor, "Annuleren")
    wait_for("the editor to close", lambda: find(pyatspi.ROLE_DIALOG, "Login sequence maken") is None)
    if text_of(pyatspi.ROLE_TEXT, "Login sequence"):
        fail("Cancel stored a sequence")
    editor = editor_with_username()
    xdotool("key", "Escape")
    wait_for("Escape to close the editor", lambda: find(pyatspi.ROLE_DIALOG, "Login sequence maken") is None)
    if text_of(pyatspi.ROLE_TEXT, "Login sequence"):
        fail("Escape stored a sequence")
    ok("Cancel and Escape store nothing")

    # In English from here on: the recorder.
    click(wait_for("the English tool button", lambda: find(pyatspi.ROLE_PUSH_BUTTON, "Engels")))
    wait_for("the English group list", lambda: find(pyatspi.ROLE_LIST, "Groups"))
    wizard()
    editor = dialog("Make logon sequence")
    list_is(editor, "Commands", ["<URL>"])
    press(editor, "Sequence Recorder")
    recorder = dialog("Sequence Recorder")
    wait_for("the ready status", lambda: find(pyatspi.ROLE_LABEL, "Status: Ready for recording", root=recorder))
    xdotool("key", "Escape")
    wait_for("Escape to close the recorder", lambda: find(pyatspi.ROLE_DIALOG, "Sequence Recorder") is None)
    editor = dialog("Make logon sequence")
    list_is(editor, "Commands", ["<URL>"])
    ok("the recorder opened from the editor in English; Escape closed it and left the editor as it was")

    press(editor, "Sequence Recorder")
    recorder = dialog("Sequence Recorder")
    relative = wait_for("the mode Relative", lambda: find(pyatspi.ROLE_RADIO_BUTTON, "Relative", root=recorder))
    if not relative.getState().contains(pyatspi.STATE_CHECKED):
        fail("the recorder does not start in relative mode")
    click(find(pyatspi.ROLE_RADIO_BUTTON, "Absolute", root=recorder))
    wait_for("the mode Absolute", lambda: not relative.getState().contains(pyatspi.STATE_CHECKED))
    click(relative)
    wait_for("the mode Relative again", lambda: relative.getState().contains(pyatspi.STATE_CHECKED))
    minimise = wait_for("the minimise box",
                        lambda: find(pyatspi.ROLE_CHECK_BOX, "Minimamize on recording", root=recorder))
    click(minimise)
    wait_for("the minimise box ticked", lambda: minimise.getState().contains(pyatspi.STATE_CHECKED))
    places = len(site_events(log, "place"))
    press(recorder, "Start")

    # The browser comes up maximised with the page: click into the user name field, type the login.
    def maximised_place():
        found = [p for p in site_events(log, "place")[places:] if p[2] == "1280"]
        return found[-1] if found else None

    wait_for("the recording to run",
             lambda: find(pyatspi.ROLE_LABEL, "Status: Recording...", root=recorder, showing=False), timeout=30)
    x, y = map(int, wait_for("the page in a maximised browser", maximised_place, timeout=30)[:2])
    drive.move_pointer(x, y)
    xdotool("click", 1)
    armed = len(site_events(log, "armed"))
    end = time.monotonic() + 20
    while len(site_events(log, "armed")) == armed:  # keys typed now arrive in the field
        if time.monotonic() > end:
            fail("the user name field takes no keys")
        xdotool("key", "shift")
        time.sleep(0.1)
    posted = len(login.posted(log))
    xdotool("type", "--delay", 40, user)
    xdotool("key", "Tab")
    xdotool("type", "--delay", 40, item_password)
    xdotool("key", "Return")
    got = wait_for("the typed login at the site", lambda: login.posted(log)[posted:])[0]
    if got != {"user": user, "password": item_password}:
        fail(f"the typing during the recording arrived as user {got['user']!r}, password "
             f"{'exactly' if got['password'] == item_password else 'WRONG'}")
    xdotool("key", "Escape")
    recorder = dialog("Sequence Recorder")
    wait_for("the recording to end", lambda: find(pyatspi.ROLE_PUSH_BUTTON, "Start", root=recorder))
    recorded = wait_for("the recorded commands", lambda: lines(recorder, "Record"))
    if (len(recorded) != 6 or recorded[0] != "<URL>" or not re.fullmatch(r"\[MOUSE LEFT REL \(\d+, \d+\)\]", recorded[1])
            or recorded[2:] != [f"<{user}>", "[TAB]", f"<{item_password}>", "[ENTER]"]):
        fail(f"the recorder shows {recorded}")
    click_command = recorded[1]
    ok(f"recorded a click, the user name, Tab, the password, Enter: {click_command}")

    # Mark the text lines through the context menu (Treat as Username, Treat as Password, Treat as Extra), taken by
    # keyboard: the password first, while every entry can be taken; then the user name, the first entry.
    for line, downs in ((f"<{item_password}>", 2), (f"<{user}>", 1)):
        target = select(recorder, "Record", line)
        drive.move_pointer(*drive.centre(target))
        before = visible_windows()
        xdotool("click", 3)
        # The menu is a window of its own, out of reach of the accessibility tree.
        wait_for("the context menu", lambda: visible_windows() - before)
        for _ in range(downs):
            xdotool("key", "Down")
        xdotool("key", "Return")
        wait_for("the context menu to close", lambda: not visible_windows() - before)
    expected = ["<URL>", click_command, "<Username>", "[TAB]", "<Password>", "[ENTER]"]
    list_is(recorder, "Record", expected)
    press(recorder, "OK")
    question = wait_for("the question to overwrite the user name", lambda: find(pyatspi.ROLE_ALERT, "QUESTION"))
    if find(pyatspi.ROLE_LABEL, f"Username already filled. Overwrite with {user}?", root=question) is None:
        fail("the question does not offer the recorded user name")
    click(wait_for("the Yes button", lambda: find(pyatspi.ROLE_PUSH_BUTTON, "Yes", root=question)))
    editor = dialog("Make logon sequence")
    list_is(editor, "Commands", expected)
    press(editor, "OK")
    wait_for("the editor to close", lambda: find(pyatspi.ROLE_DIALOG, "Make logon sequence") is None)
    wait_for("the stored sequence", lambda: text_of(pyatspi.ROLE_TEXT, "Login sequence") == "".join(expected))
    wait_for("the recorded user name in the item",
             lambda: text_of(pyatspi.ROLE_TEXT, "Username (or email-address)") == user)
    ok("marked, confirmed, the user name overwritten after the question, the sequence stored")

    # Save over the vault's file (the file dialog proposes it), under the same password typed twice.
    login.close_browsers()
    wait_for("the main window", lambda: find(pyatspi.ROLE_FRAME, f"Rudavadu [{vault}*]"))
    xdotool("key", "ctrl+s")
    wait_for("the save dialog", lambda: find(pyatspi.ROLE_DIALOG, "Save As"))
    xdotool("key", "Return")
    overwrite = wait_for("the question to replace the file", lambda: (a := find(pyatspi.ROLE_ALERT)) and find(
        pyatspi.ROLE_PUSH_BUTTON, "Yes", root=a))
    click(overwrite)
    for name in ("Input password", "Input password again"):
        field = wait_for("the password field " + repr(name), lambda: find(pyatspi.ROLE_PASSWORD_TEXT, name))
        click(field)
        wait_for("the focus in " + repr(name), lambda: field.getState().contains(pyatspi.STATE_FOCUSED))
        xdotool("type", "--delay", 20, password)
    xdotool("key", "Return")
    saved = wait_for("the message that the vault was saved", lambda: (a := find(pyatspi.ROLE_ALERT, "Rudavadu")) and find_where(
        lambda o: o.name.endswith(vault + " safed."), root=a) and a)
    click(find(pyatspi.ROLE_PUSH_BUTTON, "OK", root=saved))
    wait_for("the saved vault", lambda: find(pyatspi.ROLE_FRAME, frame))
    ok("saved")

    # The login with the recorded sequence: a double-click on the item.
    posted = len(login.posted(log))
    target = drive.entry("Items", "Sequence")
    drive.move_pointer(*wait_for("a place on screen for the item", lambda: drive.centre(target)))
    xdotool("click", "--repeat", 2, "--delay", 80, 1)
    got = wait_for("the login at the site", lambda: login.posted(log)[posted:], timeout=60)[0]
    if got != {"user": user, "password": item_password}:
        fail(f"the recorded login arrived as user {got['user']!r}, password "
             f"{'exactly' if got['password'] == item_password else 'WRONG'}")
    login.close_browsers()
    ok("the recorded sequence logged in with exactly the recorded user name and password")


if __name__ == "__main__":
    main()
