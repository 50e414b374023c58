#!/usr/bin/env bash
# Starts the real program on a private desktop (Xvfb, openbox, a session bus and the accessibility bus) without a
# settings file, and drives its settings window by keyboard and mouse in both languages (drive-settings.py).
# Usage: drive-settings.sh RUDAVADU
set -uo pipefail
bin=$1
here=$(cd "$(dirname "$0")" && pwd)
source "$here/desktop.sh"
start_desktop


"$bin" >"$tmp/program.log" 2>&1 &
pids+=($!)

/usr/bin/python3 "$here/drive-settings.py" "$XDG_CONFIG_HOME/Rudavadu/Rudavadu.cfg" || fail "driving the settings window failed"
