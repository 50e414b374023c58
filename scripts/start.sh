#!/usr/bin/env bash
# Installs what is needed, builds and starts Rudavadu. Arguments go to the program (e.g. -log, -debug).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
exec build/bin/rudavadu "$@"
