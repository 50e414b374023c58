#!/usr/bin/env bash
# Times rudavadu-cli on a vault of 10,000 items (100 groups of 100): `import` of a plain record text and `export`
# of the vault, in each vault format, 5 runs each, and prints the median wall time, CPU time (user + system) and peak memory of each. Also checks that
# export -> import -> export gives the same text byte for byte, and exits non-zero when it does not.
#
#   bench/vault-10k.sh [path/to/rudavadu-cli]        default: build/bin/rudavadu-cli of this checkout
#
# Needs bash 5 (EPOCHREALTIME), awk and GNU time (/usr/bin/time, Debian package "time"). TMPDIR picks the folder
# the vault is written to; import and export both fsync, so the disk under it shows in the figures.
set -euo pipefail
export LC_ALL=C # a decimal point in EPOCHREALTIME and in awk's output

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cli=${1:-$repo/build/bin/rudavadu-cli}
runs=5
password=bench-password

if [[ ! -x $cli ]]; then
    echo "vault-10k: $cli is not an executable; build rudavadu-cli or pass its path" >&2
    exit 2
fi
if [[ ! -x /usr/bin/time ]]; then
    echo "vault-10k: /usr/bin/time (GNU time) is missing" >&2
    exit 2
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/vault-10k.XXXXXX")
trap 'rm -rf "$work"' EXIT

text=$work/vault-10k.txt
vault=$work/vault-10k.zvk

"$repo/bench/make-vault-text.sh" >"$text"

# Runs "$@" with the password on standard input and appends "wall cpu peak" to $work/times: wall seconds from bash's
# microsecond clock (GNU time's %e has hundredths only), user + system seconds and peak resident KiB from GNU time.
timed() {
    local t0 t1
    t0=$EPOCHREALTIME
    printf '%s\n' "$password" | /usr/bin/time -f '%e %U %S %M' -o "$work/time.out" "$@"
    t1=$EPOCHREALTIME
    awk -v a="$t0" -v b="$t1" 'END { printf "%.6f %.2f %d\n", b - a, $2 + $3, $4 }' "$work/time.out" >>"$work/times"
}

# Median of column $1 of $work/times.
median() {
    sort -n -k"$1","$1" "$work/times" | awk -v c="$1" -v n="$runs" 'NR == int((n + 1) / 2) { print $c }'
}

# Prints the medians of the runs in $work/times, then empties it.
report() {
    printf '%-14s %9.3f s %9.2f s %9.1f MB\n' "$1" "$(median 1)" "$(median 2)" "$(awk -v k="$(median 3)" 'BEGIN { print k / 1024 }')"
    : >"$work/times"
}

items=$(awk -v RS='\r' '$0 == "\t<Item>" { n++ } END { print n + 0 }' "$text")
printf 'vault-10k: %d items, record text %d bytes, %d runs each, %s\n' \
    "$items" "$(wc -c <"$text")" "$runs" "$cli"
printf '%-14s %11s %11s %12s\n' "" "median wall" "median cpu" "median peak"

: >"$work/times"
# Both formats: the compatible .zvk, and sealed at the default key cost (the key derivation included).
for format in zvk sealed; do
    for ((n = 0; n < runs; n++)); do
        timed "$cli" import "$text" "$vault" --force --format "$format"
    done
    report "import $format"

    for ((n = 0; n < runs; n++)); do
        timed "$cli" export "$vault" -o "$work/export.txt"
    done
    report "export $format"
    printf '%s: vault file %d bytes, export %d bytes\n' "$format" "$(wc -c <"$vault")" "$(wc -c <"$work/export.txt")"
done

# The vault must hold every item of the text, and a round trip through the vault must not change a byte. The
# second import goes to the same path, so that FileName and FilePath in the header stay the same.
listed=$(printf '%s\n' "$password" | "$cli" ls "$vault" | wc -l)
if [[ $listed -ne $items ]]; then
    echo "vault-10k: FAIL: the text holds $items items, the vault $listed" >&2
    exit 1
fi
printf '%s\n' "$password" | "$cli" export "$vault" -o "$work/first.txt"
printf '%s\n' "$password" | "$cli" import "$work/first.txt" "$vault" --force
printf '%s\n' "$password" | "$cli" export "$vault" -o "$work/second.txt"
if ! cmp "$work/first.txt" "$work/second.txt"; then
    echo "vault-10k: FAIL: export -> import -> export changed the text" >&2
    exit 1
fi
echo "round trip: export -> import -> export identical ($(wc -c <"$work/first.txt") bytes)"
