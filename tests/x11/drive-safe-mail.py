#!/usr/bin/python3
"""Saves the reopened vault under a new name through the real dialogs and waits for the message that it was mailed
to the safe; every message on the way is named in the output.

Usage: drive-safe-mail.py VAULT_FILE_NAME PASSWORD NEW_PATH"""

import importlib.util
import os
import sys

import pyatspi

module_spec = importlib.util.spec_from_file_location("drive_lists", os.path.join(os.path.dirname(__file__), "drive-lists.py"))
lists = importlib.util.module_from_spec(module_spec)
module_spec.loader.exec_module(lists)
fail, find, wait_for, xdotool, click, entry, ok = (lists.fail, lists.find, lists.wait_for, lists.xdotool, lists.click,
                                                   lists.entry, lists.ok)

MAILED = "Bestand is verzonden naar Devozod."
NOT_SENT = "Er ging iets fout bij het verzenden van het bestand."


def alert_texts():
    """The texts of the message box on screen, or None."""
    alert = find(pyatspi.ROLE_ALERT)
    if alert is None:
        return None
    labels = pyatspi.findAllDescendants(alert, lambda o: o is not None and o.getRole() == pyatspi.ROLE_LABEL)
    return [label.name for label in labels if label.name]


def main():
    vault, password, new_path = sys.argv[1:4]
    lists.open_vault(vault, password)
    ok("the vault reopened")

    # File > Save by its shortcut, a new name typed into the file dialog, the new password twice.
    click(entry("Groepen", "Bank"))
    xdotool("key", "ctrl+s")
    wait_for("the save dialog", lambda: find(pyatspi.ROLE_FILE_CHOOSER) or find(pyatspi.ROLE_DIALOG))
    xdotool("key", "ctrl+a")
    xdotool("type", "--delay", 10, new_path)
    xdotool("key", "Return")
    fields = [wait_for("the new password field " + repr(name), lambda: find(pyatspi.ROLE_PASSWORD_TEXT, name))
              for name in ("Voer wachtwoord in", "Voer wachtwoord nogmaals in")]
    for field in fields:
        click(field)
        wait_for("the focus in the password field " + repr(field.name),
                 lambda: field.getState().contains(pyatspi.STATE_FOCUSED))
        xdotool("type", "--delay", 20, password)
    xdotool("key", "Return")
    ok("saved through the save dialog and the new password dialog")

    # The messages: the save, then the mail.
    while True:
        texts = wait_for("a message", alert_texts, timeout=60)
        print("message: " + " | ".join(texts))
        xdotool("key", "Return")
        wait_for("the message to close", lambda: alert_texts() != texts)
        if any(NOT_SENT in t for t in texts):
            fail("the mail was not sent")
        if any(MAILED in t for t in texts):
            break
    ok("the window said the vault was mailed to the safe")


if __name__ == "__main__":
    main()
