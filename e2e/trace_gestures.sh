#!/usr/bin/env bash
# Records the menu-loop traces of e2e/trace_gestures.py under Wine in a fresh prefix and display.
#   e2e/trace_gestures.sh [GESTURE...] > traces.md
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
work=$root/build-e2e/trace
programs=$(e2e/programs/build.sh "$root/build-e2e/programs")
# shellcheck source=../tools/wine-env.sh
source tools/wine-env.sh
mkdir -p "$work"
WINE_ENV_DIR=$work wine_env_display >&2
wine_env_init "$work" >&2
cp "$programs/menutrace.exe" "$WINEPREFIX/drive_c/menutrace.exe"
python3 e2e/trace_gestures.py "$WINEPREFIX/drive_c/menutrace.exe" "$@"
