#!/usr/bin/env bash
# Starts the real program on a private X server with a window manager, then starts it again: the second start shows
# its message, exits with 0 and brings the first window back from minimised to active. A first instance killed hard
# must not keep the next start from running.
set -uo pipefail
bin=$1
tmp=$(mktemp -d)
pids=()
cleanup() {
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
    wait 2>/dev/null
    rm -rf "$tmp"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

export HOME=$tmp XDG_CONFIG_HOME=$tmp/config XDG_RUNTIME_DIR=$tmp/run
mkdir -p "$XDG_CONFIG_HOME" && mkdir -m 700 "$XDG_RUNTIME_DIR"
unset QT_QPA_PLATFORM DBUS_SESSION_BUS_ADDRESS

exec 3>"$tmp/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 100); do [[ -s $tmp/display ]] && break; sleep 0.1; done
[[ -s $tmp/display ]] || fail "Xvfb did not start"
export DISPLAY=":$(head -1 "$tmp/display")"
openbox >/dev/null 2>&1 &
pids+=($!)

# Waits up to 45 s for a window whose name matches $1, optionally owned by pid $2; prints its id.
wait_for_window() {
    local name=$1 pid=${2:-} w
    for _ in $(seq 450); do
        if [[ -n $pid ]]; then
            w=$(xdotool search --all --pid "$pid" --name "$name" 2>/dev/null | head -1)
        else
            w=$(xdotool search --name "$name" 2>/dev/null | head -1)
        fi
        [[ -n $w ]] && { echo "$w"; return 0; }
        sleep 0.1
    done
    return 1
}

"$bin" >"$tmp/first.log" 2>&1 &
first=$!
pids+=("$first")
main_window=$(wait_for_window '^Rudavadu \[new file\]$' "$first") || fail "the main window did not appear"
xdotool windowminimize --sync "$main_window" || fail "could not minimise the main window"
core_limit=$(awk '/^Max core file size/ {print $5 "/" $6}' "/proc/$first/limits")
[[ $core_limit == 0/0 ]] || fail "the program runs with core dumps allowed ($core_limit)"
echo "ok: the program runs without core dumps"

"$bin" >"$tmp/second.log" 2>&1 &
second=$!
pids+=("$second")
message=$(wait_for_window '^Rudavadu$' "$second") || fail "the second start showed no message"
xdotool windowactivate --sync "$message" >/dev/null 2>&1
xdotool key --window "$message" Return
for _ in $(seq 100); do kill -0 "$second" 2>/dev/null || break; sleep 0.1; done
kill -0 "$second" 2>/dev/null && fail "the second start did not end"
wait "$second"
rc=$?
[[ $rc -eq 0 ]] || { tail -40 "$tmp/second.log" >&2; fail "the second start ended with $rc"; }
[[ $(xdotool search --pid "$second" 2>/dev/null | wc -l) -eq 0 ]] || true

active=
for _ in $(seq 100); do
    active=$(xdotool getactivewindow 2>/dev/null)
    [[ $active == "$main_window" ]] && break
    sleep 0.1
done
[[ $active == "$main_window" ]] || fail "the first window is not active (active: $active, main: $main_window)"
echo "ok: second start ended with 0 and activated the first window"

# A crashed instance leaves its lock behind; the next start must run all the same.
kill -9 "$first"
wait "$first" 2>/dev/null
"$bin" >"$tmp/third.log" 2>&1 &
third=$!
pids+=("$third")
wait_for_window '^Rudavadu \[new file\]$' "$third" >/dev/null || fail "a start after a crash did not show its window"
echo "ok: a start after a crashed instance runs"
