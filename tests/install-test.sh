#!/usr/bin/env bash
# cmake --install into a fresh prefix puts both programs, the menu entry and the icon where desktops look for them,
# and the installed programs run.
set -euo pipefail
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
for f in bin/rudavadu bin/rudavadu-cli share/applications/rudavadu.desktop \
    share/icons/hicolor/scalable/apps/rudavadu.svg; do
    [[ -e $prefix/$f ]] || { echo "FAIL: $f not installed" >&2; exit 1; }
done
[[ -x $prefix/bin/rudavadu && -x $prefix/bin/rudavadu-cli ]] || { echo "FAIL: programs not executable" >&2; exit 1; }
grep -qx 'Exec=rudavadu' "$prefix/share/applications/rudavadu.desktop"
grep -qx 'Icon=rudavadu' "$prefix/share/applications/rudavadu.desktop"
"$prefix/bin/rudavadu-cli" --version | grep -q 'Version 5.0'
echo "ok: installed under $prefix"
