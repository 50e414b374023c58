#!/usr/bin/env bash
# Records a login in the real program and logs in with it, as a user does: the item's sequence editor ("Wz") driven
# by mouse and keyboard in Dutch (every way of placing a command, Undo, Delete, emptying; Cancel and Escape store
# nothing), then in English the recorder opens the local site in chromium, xdotool clicks into the page and types the
# login, Escape stops the recording; the text lines are marked through the list's context menu, the result is stored
# and saved, and a double-click on the item must deliver exactly the recorded user name and password to the site.
#
#   program-record.sh RUDAVADU RUDAVADU_CLI
set -uo pipefail
bin=$1
cli=$2
here=$(cd "$(dirname "$0")" && pwd)
source "$here/desktop.sh"
command -v chromium >/dev/null || fail "chromium is missing (scripts/install-deps.sh installs it)"
start_desktop
start_login_site

# The vault: group Web with the item to record for (a user name already filled, no password, no sequence) and one
# beside it.
vault=record.zvk
password='sesam open'
printf '<Group>\r\t<Name: Web>\r\t<Item>\r\t\t<Name: Sequence>\r\t\t<URL: %s?tall>\r\t\t<UserName: oud.naam>\r\t</Item>\r\t<Item>\r\t\t<Name: Standaard>\r\t\t<URL: %s>\r\t</Item>\r</Group>\r' \
    "$site" "$site" >"$tmp/vault.txt"
printf '%s\n' "$password" | "$cli" import "$tmp/vault.txt" "$tmp/$vault" >/dev/null || fail "could not write the vault"
printf '[FILE]\nName=%s\n\n[TIME]\nSleep=8000\n\n[MODUS]\nSMode=0\n\n[LOGIN]\nBrowser=%s\n' \
    "$tmp/$vault" "$here/../e2e/browser.sh" >"$XDG_CONFIG_HOME/Rudavadu/Rudavadu.cfg"

# With its debug trace on: the recording's processing writes its steps there, never what was typed.
"$bin" -debug >"$tmp/program.log" 2>&1 &
program=$!
pids+=("$program")

user='rec.user'
pass='Rec|~@"{}<>9'
RV_PROGRAM=$program RV_BROWSERS="$tmp/rudavadu-browser" /usr/bin/python3 "$here/program-record.py" "$tmp/site.log" "$vault" \
    "$password" "$user" "$pass" || fail "recording a login and logging in with it"

# The saved file holds the recorded sequence and the marked texts.
item=$(printf '%s\n' "$password" | "$cli" show "$tmp/$vault" Web Sequence --reveal) || fail "could not read the saved vault"
grep -Fqx "UserName: $user" <<<"$item" && grep -Fqx "Password: $pass" <<<"$item" &&
    grep -Eqx 'LoginSequence: <URL>\[MOUSE LEFT REL \([0-9]+, [0-9]+\)\]<Username>\[TAB\]<Password>\[ENTER\]' <<<"$item" ||
    fail "the saved item is not the recorded one: $(grep -v '^Password' <<<"$item")"
echo "ok: the saved vault holds the recorded sequence, user name and password"

debug=$XDG_CONFIG_HOME/Rudavadu/Rudavadu.debug
grep -q ': VerwerkOpname: Lus afgesloten\. opdracht=\[ENTER\]$' "$debug" && grep -q ': VerwerkOpname: AddText=\*\*\*$' "$debug" ||
    fail "the debug trace holds no processing of the recording"
grep -F ': VerwerkOpname: ' "$debug" | grep -Fq -e "$user" -e "$pass" && fail "the recording's trace shows typed text"
grep -Fq -- "$pass" "$debug" && fail "the debug trace shows the password"
echo "ok: the debug trace shows the recording's processing, and never the typed texts"
