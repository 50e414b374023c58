#!/usr/bin/env bash
# Runs a command on a private X server (Xvfb) with openbox as window manager, Qt on the xcb platform. With
# --no-window-manager first, without a window manager.
set -uo pipefail
wm=1
if [[ ${1:-} == --no-window-manager ]]; then
    wm=0
    shift
fi
tmp=$(mktemp -d)
pids=()
cleanup() {
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
    wait 2>/dev/null
    rm -rf "$tmp"
}
trap cleanup EXIT
exec 3>"$tmp/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 100); do [[ -s $tmp/display ]] && break; sleep 0.1; done
[[ -s $tmp/display ]] || { echo "FAIL: Xvfb did not start" >&2; exit 1; }
exec 3>&-
mkdir -m 700 "$tmp/run"
export DISPLAY=":$(head -1 "$tmp/display")" QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR=$tmp/run HOME=$tmp
unset DBUS_SESSION_BUS_ADDRESS
if [[ $wm == 1 ]]; then
    openbox >/dev/null 2>&1 &
    pids+=($!)
    for _ in $(seq 100); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
        sleep 0.1
    done
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' || { echo "FAIL: openbox did not start" >&2; exit 1; }
fi
"$@"
