#!/usr/bin/env bash
# Start-up benchmark (not a test): under Wine, the time from starting Cascato.exe to its root menu
# on the screen, for the drive list and for a folder of 10,000 files, next to the floor (a program
# that only shows one popup menu with one item). Prints every run and the medians.
# A last row: the drive list with one more drive that cannot be read (its label a pipe).
#
#   e2e/bench-startup.sh [--runs N]       (default 7 runs of each)
#
# Uses dist/Cascato.exe (or $CASCATO_EXE), building it when missing; scratch in build-e2e/bench.
set -uo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
work=${CASCATO_E2E_BENCH_WORK:-$root/build-e2e/bench}
exe=${CASCATO_EXE:-$root/dist/Cascato.exe}
if [ ! -f "$exe" ]; then
    tools/build-windows.sh >/dev/null || { echo "bench: cannot build Cascato.exe"; exit 1; }
fi
programs=$(e2e/programs/build.sh "$root/build-e2e/programs") || { echo "bench: cannot build the test programs"; exit 1; }

# shellcheck source=../tools/wine-env.sh
source tools/wine-env.sh
mkdir -p "$work"
WINE_ENV_DIR=$work wine_env_display || exit 1
wine_env_init "$work" || exit 1
timeout --kill-after=30 1800 python3 e2e/harness_bench.py --work "$work" --exe "$exe" --programs "$programs" "$@"
