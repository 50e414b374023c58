#!/usr/bin/env bash
# Installs the Debian 12 packages that building, running and testing Rudavadu need. Safe to run again.
set -euo pipefail

PACKAGES=(
    # build
    cmake ninja-build pkg-config g++ ccache clang-format
    # libraries
    qt6-base-dev qt6-base-dev-tools qtkeychain-qt6-dev libcurl4-openssl-dev libsodium-dev
    # Qt's SVG icon engine and image plugin: the tool bar's icons and the flags are SVG drawings
    libqt6svg6
    libx11-dev libxtst-dev
    # tests and benchmarks
    libgtest-dev libgmock-dev libbenchmark-dev time
    # fuzzing the readers (libFuzzer)
    clang-14 libclang-rt-14-dev
    # a desktop for the tests that need one; a session bus, the accessibility bus and pyatspi to find controls by
    # name as a screen reader does
    xvfb xauth xdotool openbox dbus-daemon dbus-bin at-spi2-core python3-pyatspi
    # keyboard layouts switched by the input tests (setxkbmap), xprop to see the window manager start
    x11-xkb-utils xkb-data x11-utils
    # local HTTPS servers with a CA made at test time; a real SMTP server with STARTTLS and AUTH
    openssl python3 python3-aiosmtpd
    # a real browser to log into a local test site
    chromium
    # Qt's own texts in Dutch
    qt6-translations-l10n
)

missing=()
for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=()
[ "$(id -u)" -eq 0 ] || SUDO=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${SUDO[@]}" apt-get update -qq
"${SUDO[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
