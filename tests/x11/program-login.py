#!/usr/bin/python3
"""Drives the running program through logins into the local site: reopens the vault, chooses the item in the group
Web and double-clicks it COUNT times; after each login the browser that was opened for it is closed again.

Usage: program-login.py SITE_LOG VAULT_FILE_NAME PASSWORD MODE ITEM USER ITEM_PASSWORD COUNT
SITE_LOG is the event log of login-site.py; MODE (typing or paste) only names the run in the output; RV_BROWSERS is
the start of the command line of every browser the program opened (they are closed after each login)."""

import importlib.util
import json
import os
import subprocess
import sys
import time

here = os.path.dirname(os.path.abspath(__file__))
module_spec = importlib.util.spec_from_file_location("drive", os.path.join(here, "drive-lists.py"))
drive = importlib.util.module_from_spec(module_spec)
module_spec.loader.exec_module(drive)
pyatspi = drive.pyatspi


def posted(log):
    """The logins the site has recorded so far."""
    with open(log, encoding="utf-8") as f:
        return [json.loads(line[len("posted "):]) for line in f if line.startswith("posted ")]


def close_browsers():
    subprocess.run(["pkill", "-f", "--", os.environ["RV_BROWSERS"]], check=False)
    drive.wait_for("the browsers to close", lambda: subprocess.run(
        ["pgrep", "-f", "--", os.environ["RV_BROWSERS"]], capture_output=True).returncode != 0)


def main():
    log, vault, password, mode, item, user, item_password, count = sys.argv[1:9]
    count = int(count)

    drive.open_vault(vault, password)
    drive.click(drive.entry("Groepen", "Web"))
    drive.list_shows("Items", ["Sequence", "Standaard"])

    exact = 0
    for n in range(count):
        before = len(posted(log))
        target = drive.entry("Items", item)
        x, y = drive.wait_for("a place on screen for " + item, lambda: drive.centre(target))
        drive.move_pointer(x, y)
        drive.xdotool("click", "--repeat", 2, "--delay", 80, 1)
        end = time.monotonic() + 60
        while len(posted(log)) <= before:
            if time.monotonic() > end:
                with open(log, encoding="utf-8") as f:
                    events = [line.split(" ", 1)[0] for line in f]
                drive.fail(f"login {n + 1} did not arrive at the site; its last events: {events[-6:]}")
            time.sleep(0.05)
        got = posted(log)[before]
        if got == {"user": user, "password": item_password}:
            exact += 1
        else:
            print(f"login {n + 1}: user {got.get('user')!r}, password arrived {'exactly' if got.get('password') == item_password else 'WRONG'}", file=sys.stderr)
        close_browsers()
        drive.wait_for("the program's window in front again",
                       lambda: drive.find(pyatspi.ROLE_FRAME, f"Rudavadu [{vault}]"))
    print(f"{mode} {item}: {exact} of {count} logins arrived exactly")
    sys.exit(0 if exact == count else 1)


if __name__ == "__main__":
    main()
