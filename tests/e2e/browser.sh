#!/usr/bin/env bash
# Opens an address in Debian's chromium with a fresh profile of its own, removed again when the browser ends: no
# first-run pages, no background traffic, no password saving prompts that get in the way. Usable as the browser
# command of the login settings ([LOGIN] Browser), which adds the address as the last argument.
#
#   browser.sh [CHROMIUM OPTION...] ADDRESS
set -uo pipefail
profile=$(mktemp -d "${TMPDIR:-/tmp}/rudavadu-browser.XXXXXX") || exit 1
flags=(
    --user-data-dir="$profile" --no-first-run --no-default-browser-check --disable-background-networking
    --disable-sync --disable-component-update --disable-features=Translate,PasswordManagerOnboarding
    --password-store=basic --disable-gpu --disable-dev-shm-usage
)
# No offer to save the password that was just typed: its bubble would take the keyboard focus for a moment.
mkdir -p "$profile/Default"
printf '%s\n' '{"credentials_enable_service": false, "profile": {"password_manager_enabled": false}}' \
    >"$profile/Default/Preferences"
# Chromium refuses to run as root with its sandbox.
[[ $(id -u) -eq 0 ]] && flags+=(--no-sandbox)
chromium "${flags[@]}" "$@" >"$profile.log" 2>&1 &
pid=$!
trap 'kill "$pid" 2>/dev/null' TERM INT HUP
wait "$pid"
status=$?
# A signal ends the wait early; the browser gets time to end before its profile goes.
while kill -0 "$pid" 2>/dev/null; do wait "$pid"; done
rm -rf "$profile" "$profile.log"
exit "$status"
