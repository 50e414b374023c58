#!/usr/bin/env bash
# Starts the real program on a private desktop with a small vault reopened at start and checks, over the
# accessibility bus, that the fields and buttons of the item's details are found by role and name in Dutch and in
# English, driving a small flow by those names alone (drive-names.py).
# Usage: drive-names.sh RUDAVADU RUDAVADU_CLI
set -uo pipefail
bin=$1
cli=$2
here=$(cd "$(dirname "$0")" && pwd)
source "$here/desktop.sh"
start_desktop

# The vault: group Bank with the items ING and ABN, written by the command-line tool.
vault=names.zvk
password='sesam open'
printf '<Group>\r\t<Name: Bank>\r\t<Item>\r\t\t<Name: ING>\r\t\t<URL: https://ing.nl>\r\t\t<UserName: jan>\r\t\t<Password: een>\r\t</Item>\r\t<Item>\r\t\t<Name: ABN>\r\t\t<URL: https://abnamro.nl>\r\t\t<UserName: piet>\r\t\t<Password: twee>\r\t</Item>\r</Group>\r' >"$tmp/vault.txt"
printf '%s\n' "$password" | "$cli" import "$tmp/vault.txt" "$tmp/$vault" >/dev/null || fail "could not write the vault"
printf '[FILE]\nName=%s\n' "$tmp/$vault" >"$XDG_CONFIG_HOME/Rudavadu/Rudavadu.cfg"

"$bin" >"$tmp/program.log" 2>&1 &
pids+=($!)

/usr/bin/python3 "$here/drive-names.py" "$vault" "$password" || fail "driving the window by names failed"
