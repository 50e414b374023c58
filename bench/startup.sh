#!/usr/bin/env bash
# Start-up of the desktop program on the offscreen platform, 5 runs each, medians: the bare window (no settings
# file) and the window reopening a vault of 10,000 items at start. For comparison, rudavadu-cli's export of the
# same vault. "in-process" runs from main() to the start-up sequence done; "process" is the whole run from launch
# to exit, measured outside.
#
#   bench/startup.sh [build folder]        default: build/ of this checkout
#   DISPLAY=:N QT_QPA_PLATFORM=xcb bench/startup.sh      the same on a real X server
set -euo pipefail
export LC_ALL=C QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bin=${1:-$repo/build}/bin
runs=5
password=bench-password
work=$(mktemp -d "${TMPDIR:-/tmp}/startup.XXXXXX")
trap 'rm -rf "$work"' EXIT
export XDG_RUNTIME_DIR=$work/run
mkdir -m 700 "$XDG_RUNTIME_DIR"

"$repo/bench/make-vault-text.sh" >"$work/vault.txt"
# The compatible format: its open costs no key derivation (a sealed vault adds the derivation, see rv_bench).
printf '%s\n' "$password" | "$bin/rudavadu-cli" import "$work/vault.txt" "$work/vault.zvk" --force --format zvk >/dev/null

median() { sort -n | awk -v n="$runs" 'NR == int((n + 1) / 2) { print }'; }

# run CONFIGFOLDER: appends "in-process-ms process-ms" to $work/times
run() {
    local t0 t1 output
    t0=$EPOCHREALTIME
    output=$(printf '%s\n' "$password" | "$bin/rv_bench_startup" "$1")
    t1=$EPOCHREALTIME
    awk -v u="$output" -v a="$t0" -v b="$t1" 'BEGIN { split(u, r, /[ \n]/); printf "%s %.1f %s\n", r[2], (b - a) * 1000, r[4] }' >>"$work/times"
}

report() {
    printf '%-22s in-process %7.1f ms   process %7.1f ms   items %s\n' "$1" \
        "$(cut -d' ' -f1 "$work/times" | median)" "$(cut -d' ' -f2 "$work/times" | median)" \
        "$(cut -d' ' -f3 "$work/times" | head -1)"
    : >"$work/times"
}

mkdir -p "$work/bare" "$work/reopen"
printf '[FILE]\nName=%s\n' "$work/vault.zvk" >"$work/reopen.cfg"
: >"$work/times"
for ((n = 0; n < runs; n++)); do
    rm -f "$work/bare/Rudavadu.cfg"
    run "$work/bare"
done
report "bare window"
for ((n = 0; n < runs; n++)); do
    cp "$work/reopen.cfg" "$work/reopen/Rudavadu.cfg"
    run "$work/reopen"
done
report "reopen 10,000 items"

for ((n = 0; n < runs; n++)); do
    t0=$EPOCHREALTIME
    printf '%s\n' "$password" | "$bin/rudavadu-cli" export "$work/vault.zvk" -o "$work/export.txt"
    t1=$EPOCHREALTIME
    awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.1f\n", (b - a) * 1000 }' >>"$work/times"
done
printf '%-22s process %7.1f ms\n' "cli export (same vault)" "$(median <"$work/times")"
