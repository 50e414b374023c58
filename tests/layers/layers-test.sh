#!/usr/bin/env bash
# The layer check passes on the sources as they are and fails on each kind of include against the layers.
set -euo pipefail
repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/layers.XXXXXX")
trap 'rm -rf "$work"' EXIT

"$repo/scripts/check-layers.sh" "$repo/src"

# expect_fault FILE INCLUDE REASON: FILE with INCLUDE added must fail the check, naming the file and the reason.
expect_fault() {
    rm -rf "$work/src"
    cp -r "$repo/src" "$work/src"
    mkdir -p "$(dirname "$work/src/$1")"
    printf '#include "%s"\n' "$2" >>"$work/src/$1"
    if "$repo/scripts/check-layers.sh" "$work/src" 2>"$work/out"; then
        echo "not caught: $1 including $2" >&2
        exit 1
    fi
    grep -qF "src/$1:" "$work/out" && grep -qF "$3" "$work/out" || {
        echo "wrong report for $1 including $2:" >&2
        cat "$work/out" >&2
        exit 1
    }
}

expect_fault vault/Vault.h app/Settings.h "includes a higher layer"
expect_fault base/Secret.cpp vault/Vault.h "includes a higher layer"
expect_fault platform/SecretStore.h vault/Vault.h "includes a higher layer"
expect_fault app/Settings.cpp gui/main/MainWindow.h "includes a higher layer"
expect_fault protection/BruteForce.cpp login/Sequence.h "subsystems do not include each other"
expect_fault app/FileCommands.cpp platform/qt/QtClipboard.h "composition roots"
expect_fault gui/vault/ItemEditor.cpp platform/keychain/KeychainSecretStore.h "composition roots"
expect_fault platform/qt/QtClipboard.cpp app/Settings.h "ports and base only"
expect_fault cli/main.cpp gui/UiText.h "gui and cli do not include each other"
echo "layer check: 9 wrong includes caught"
