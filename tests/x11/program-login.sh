#!/usr/bin/env bash
# Logs into a local web site from the real program, as a user does: a double-click on an item, the address opened in
# a real browser (chromium, through the [LOGIN] Browser setting), the keys played into it. The site records what is
# posted; every login must arrive exactly. Typing mode (the standard login and a sequence with a click and a pause),
# then paste mode (stealth mode on).
#
#   program-login.sh RUDAVADU RUDAVADU_CLI [LOGINS]
#
# LOGINS (default 1): how many times the standard login runs in typing mode; the script reports how many arrived
# exactly. `program-login.sh build/bin/rudavadu build/bin/rudavadu-cli 50` gives the reliability figure.
set -uo pipefail
bin=$1
cli=$2
logins=${3:-1}
here=$(cd "$(dirname "$0")" && pwd)
source "$here/desktop.sh"
command -v chromium >/dev/null || fail "chromium is missing (scripts/install-deps.sh installs it)"
start_desktop

start_login_site

# The vault: group Web with an item for the standard login (a password with characters that trip up fixed key
# tables) and one with a login sequence: a click into the page, a pause, Tab into the form, the fields.
vault=login.zvk
password='sesam open'
user1='jan.de.vries'
pass1='p|~@"{}<>é1'
user2='piet'
pass2='geheim-2'
sequence='<URL>[MOUSE LEFT REL (640,700)]{0.5 s}[TAB]<Username>[TAB]<Password>[ENTER]'
printf '<Group>\r\t<Name: Web>\r\t<Item>\r\t\t<Name: Standaard>\r\t\t<URL: %s>\r\t\t<UserName: %s>\r\t\t<Password: %s>\r\t</Item>\r\t<Item>\r\t\t<Name: Sequence>\r\t\t<URL: %s>\r\t\t<UserName: %s>\r\t\t<Password: %s>\r\t\t<LoginSequence: %s>\r\t</Item>\r</Group>\r' \
    "$site" "$user1" "$pass1" "$site" "$user2" "$pass2" "$sequence" >"$tmp/vault.txt"
printf '%s\n' "$password" | "$cli" import "$tmp/vault.txt" "$tmp/$vault" >/dev/null || fail "could not write the vault"

run_program() { # STEALTH: the program started with that stealth mode; the vault reopened
    printf '[FILE]\nName=%s\n\n[TIME]\nSleep=8000\n\n[MODUS]\nSMode=0\n\n[STEALTH]\nStealthMode=%s\n\n[LOGIN]\nBrowser=%s\n' \
        "$tmp/$vault" "$1" "$here/../e2e/browser.sh" >"$XDG_CONFIG_HOME/Rudavadu/Rudavadu.cfg"
    "$bin" >>"$tmp/program.log" 2>&1 &
    program=$!
}

stop_program() {
    kill "$program" 2>/dev/null
    wait "$program" 2>/dev/null
    pkill -f -- "$tmp/rudavadu-browser" 2>/dev/null || true
}

drive() { # ARGS of program-login.py
    RV_BROWSERS="$tmp/rudavadu-browser" /usr/bin/python3 "$here/program-login.py" "$tmp/site.log" "$vault" "$password" "$@"
}

run_program 0
drive typing "Standaard" "$user1" "$pass1" "$logins" || fail "the standard login in typing mode"
drive typing "Sequence" "$user2" "$pass2" 1 || fail "the sequence login in typing mode"
stop_program

run_program 1
drive paste "Standaard" "$user1" "$pass1" 1 || fail "the standard login in paste mode"
stop_program
