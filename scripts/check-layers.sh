#!/usr/bin/env bash
# Fails on an #include that points against the layers of src/:
#
#   base  <-  platform (ports)  <-  vault  <-  login passwords protection exchange online  <-  app  <-  gui, cli
#
# A folder includes its own layer and the layers to its left. The subsystems in the middle do not include each
# other. The adapters under platform/<name>/ (x11, curl, keychain, qt) include ports and base only, and only a
# composition root (gui/main/main.cpp, cli/main.cpp) names them. gui and cli do not include each other.
#
#   scripts/check-layers.sh [SOURCE FOLDER]      default: src/ of this checkout
set -euo pipefail
src=${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/src}
cd "$src"

rank() { # rank of a path inside src/; empty for what is not ours (generated headers)
    case $1 in
    base/*) echo 0 ;;
    platform/*/*) echo adapter ;;
    platform/*) echo 1 ;;
    vault/*) echo 2 ;;
    login/* | passwords/* | protection/* | exchange/* | online/*) echo 3 ;;
    app/*) echo 4 ;;
    gui/* | cli/*) echo 5 ;;
    esac
}

faults=0
while IFS= read -r hit; do
    file=${hit%%:*}
    rest=${hit#*:}
    line=${rest%%:*}
    [[ ${rest#*:} =~ \"([^\"]+)\" ]] || continue
    target=${BASH_REMATCH[1]}
    from=$(rank "$file")
    to=$(rank "$target")
    [ -n "$from" ] && [ -n "$to" ] || continue
    bad=
    if [ "$to" = adapter ]; then
        adapter=${target#platform/}
        adapter=${adapter%%/*}
        if [[ $file != platform/$adapter/* && $file != gui/main/main.cpp && $file != cli/main.cpp ]]; then
            bad="an adapter is named only by its own folder and the composition roots"
        fi
    elif [ "$from" = adapter ]; then
        [ "$to" -le 1 ] || bad="an adapter includes ports and base only"
    elif [ "$to" -gt "$from" ]; then
        bad="includes a higher layer"
    elif [ "$to" = 3 ] && [ "$from" = 3 ] && [ "${file%%/*}" != "${target%%/*}" ]; then
        bad="subsystems do not include each other"
    elif [ "$to" = 5 ] && [ "${file%%/*}" != "${target%%/*}" ]; then
        bad="gui and cli do not include each other"
    fi
    if [ -n "$bad" ]; then
        echo "src/$file:$line: #include \"$target\": $bad" >&2
        faults=$((faults + 1))
    fi
done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' --include='*.h' --include='*.cpp' . | sed 's|^\./||' | sort)

if [ "$faults" -gt 0 ]; then
    echo "check-layers: $faults include(s) against the layers" >&2
    exit 1
fi
