#!/usr/bin/python3
"""Finds the controls of the item's details by role and accessible name over the accessibility bus, in Dutch and
in English, and drives a small flow by those names: choose an item, edit a field, show the password, switch the
language, search.

Usage: drive-names.py VAULT_FILE_NAME PASSWORD
The program has been started with a vault of group Bank (items ABN and ING) and asks the vault's password."""

import importlib.util
import os
import sys

import pyatspi

# The helpers of the other script that drives the program: find, click, wait_for, entry, xdotool ...
_spec = importlib.util.spec_from_file_location("drive_lists", os.path.join(os.path.dirname(__file__), "drive-lists.py"))
drive = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(drive)
find, click, wait_for, entry, xdotool, fail, ok = (
    drive.find, drive.click, drive.wait_for, drive.entry, drive.xdotool, drive.fail, drive.ok)

TEXT_ROLES = (pyatspi.ROLE_TEXT, pyatspi.ROLE_PASSWORD_TEXT)
BUTTON_ROLES = (pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_TOGGLE_BUTTON, pyatspi.ROLE_CHECK_BOX)

# What a screen reader announces in each language: the lists, the detail fields and the detail buttons.
NAMES = {
    "nl": {
        "groups": "Groepen",
        "items": "Items",
        "search": "Zoeken in alle groepen",
        "hits": "Zoekresultaten",
        "fields": ["URL", "Gebruikersnaam (of email-adres)", "Wachtwoord", "Uitgezonderde tekens", "Extra",
                   "Login sequence", "Notities"],
        "buttons": ["URL: Naar klemblok", "Gebruikersnaam (of email-adres): Naar klemblok",
                    "Wachtwoord: Naar klemblok (max. 30 sec)", "Wachtwoord: Toggle Zichtbaar/Onzichtbaar",
                    "Wachtwoord: Maak random wachtwoord", "Extra: Naar klemblok",
                    "Login sequence: Start wizard voor Login sequence", "Login sequence: Probeer in URL in te loggen",
                    "Kies datum", "Verwijder verloopdatum"],
        "english": "Engels",
    },
    "en": {
        "groups": "Groups",
        "items": "Items",
        "search": "Search all groups",
        "hits": "Search hits",
        "fields": ["URL", "Username (or email-address)", "Password", "Excepted characters", "Extra",
                   "Login sequence", "Notes"],
        "buttons": ["URL: To clipboard", "Username (or email-address): To clipboard",
                    "Password: To clipboard (max. 30 sec.)", "Password: Toggle Visible/Invisible",
                    "Password: Create random password", "Extra: To clipboard",
                    "Login sequence: Open wizard for Login sequence", "Login sequence: Try to logon on URL",
                    "Choose date", "Delete expire date"],
    },
}


def named(roles, name):
    """The showing control of one of the roles with this name."""
    for role in roles:
        found = find(role, name)
        if found is not None:
            return found
    return None


def any_role(name):
    """A button by name that is not showing (on the page not in front), or any control so named, for the message."""
    app = drive.application()
    if app is None:
        return None
    found = pyatspi.findDescendant(app, lambda o: o is not None and o.name == name)
    if found is not None and found.getRole() not in BUTTON_ROLES:
        fail(f"{name!r} is a {found.getRoleName()}, not a button")
    return found


def text_of(name):
    f = named(TEXT_ROLES, name)
    if f is None:
        return None
    t = f.queryText()
    return t.getText(0, t.characterCount)


def check_names(language):
    n = NAMES[language]
    for name in n["fields"]:
        wait_for(f"the field {name!r} ({language})",
                 lambda name=name: named(TEXT_ROLES, name) or find(pyatspi.ROLE_TEXT, name, showing=False))
    for name in n["buttons"]:
        wait_for(f"the button {name!r} ({language})",
                 lambda name=name: named(BUTTON_ROLES, name) or any_role(name))
    ok(f"every detail field and button found by role and name ({language})")


def main():
    vault, password = sys.argv[1], sys.argv[2]
    drive.open_vault(vault, password)

    # Dutch: choose the item by the lists' names, then find every detail control by its name.
    nl = NAMES["nl"]
    click(entry(nl["groups"], "Bank"))
    click(entry(nl["items"], "ING"))
    wait_for("the URL of ING", lambda: text_of("URL") == "https://ing.nl")
    check_names("nl")

    # The flow by names: the Extra field edited and stored, the password shown and hidden by its button.
    click(wait_for("the Extra field", lambda: named(TEXT_ROLES, "Extra")))
    xdotool("type", "--delay", 20, "klantnummer 7")
    click(entry(nl["items"], "ABN"))
    wait_for("the URL of ABN", lambda: text_of("URL") == "https://abnamro.nl")
    click(entry(nl["items"], "ING"))
    wait_for("the stored Extra of ING", lambda: text_of("Extra") == "klantnummer 7")
    toggle = wait_for("the show-password button",
                      lambda: named(BUTTON_ROLES, "Wachtwoord: Toggle Zichtbaar/Onzichtbaar"))
    before = wait_for("the password field", lambda: named(TEXT_ROLES, "Wachtwoord")).getRole()
    click(toggle)
    wait_for("the password field to change between shown and hidden",
             lambda: (f := named(TEXT_ROLES, "Wachtwoord")) is not None and f.getRole() != before)
    ok("a field edited and the password shown or hidden, all found by name")

    # English: the same controls under their English names; a search by the search field's name finds the item.
    click(wait_for("the English tool button", lambda: find(pyatspi.ROLE_PUSH_BUTTON, nl["english"])))
    en = NAMES["en"]
    wait_for("the English group list", lambda: find(pyatspi.ROLE_LIST, en["groups"]))
    check_names("en")
    if find(pyatspi.ROLE_TEXT, "Gebruikersnaam (of email-adres)", showing=False) is not None:
        fail("a Dutch field name is left in the English window")
    click(wait_for("the search field", lambda: find(pyatspi.ROLE_TEXT, en["search"])))
    xdotool("type", "--delay", 20, "ABN")
    click(entry(en["hits"], "ABN  (Bank)"))
    wait_for("the URL of the hit", lambda: text_of("URL") == "https://abnamro.nl")
    ok("the search, found by its English name, chose the item")


if __name__ == "__main__":
    main()
