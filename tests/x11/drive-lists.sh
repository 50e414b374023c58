#!/usr/bin/env bash
# Starts the real program on a private desktop (Xvfb, openbox, a session bus and the accessibility bus) with a small
# vault reopened at start, and drives it as a screen reader user would (drive-lists.py): the password prompt, the
# group and item lists by mouse, dragging an item onto another group, the language switch of the tool bar.
# Usage: drive-lists.sh RUDAVADU RUDAVADU_CLI
set -uo pipefail
bin=$1
cli=$2
here=$(cd "$(dirname "$0")" && pwd)
source "$here/desktop.sh"
start_desktop

# The vault: groups Bank (ING, ABN), Werk (Mail) and Thuis, written by the command-line tool.
vault=lists.zvk
password='sesam open'
printf '<Group>\r\t<Name: Bank>\r\t<Item>\r\t\t<Name: ING>\r\t\t<URL: https://ing.nl>\r\t\t<UserName: jan>\r\t\t<Password: een>\r\t</Item>\r\t<Item>\r\t\t<Name: ABN>\r\t\t<URL: https://abnamro.nl>\r\t\t<UserName: piet>\r\t\t<Password: twee>\r\t</Item>\r</Group>\r<Group>\r\t<Name: Werk>\r\t<Item>\r\t\t<Name: Mail>\r\t\t<URL: https://mail.example.org>\r\t\t<Password: drie>\r\t</Item>\r</Group>\r<Group>\r\t<Name: Thuis>\r</Group>\r' >"$tmp/vault.txt"
printf '%s\n' "$password" | "$cli" import "$tmp/vault.txt" "$tmp/$vault" >/dev/null || fail "could not write the vault"
printf '[FILE]\nName=%s\n' "$tmp/$vault" >"$XDG_CONFIG_HOME/Rudavadu/Rudavadu.cfg"

"$bin" >"$tmp/program.log" 2>&1 &
pids+=($!)

/usr/bin/python3 "$here/drive-lists.py" "$vault" "$password" || fail "driving the window failed"
