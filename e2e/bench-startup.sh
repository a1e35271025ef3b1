#!/usr/bin/env bash
# Start-up benchmark (not a test): under Wine, the time from starting Cascato.exe to its root menu
# on the screen, for folders of 1,000, 10,000 and 100,000 files and of 10,000 sub-folders, on a
# 1024x768 and a 3840x2160 screen, each next to its floors from the same runs: a program that only
# shows one popup menu with one item, and the same after listing the folder once (the listing
# floor). Prints every run and a table of medians per screen; then the drive list, alone and with
# one more drive that cannot be read (its label a pipe nobody writes).
#
#   e2e/bench-startup.sh [--runs N] [--baseline OLD.exe] [--folders F1000,D10000]
#                        [--screens 1024x768,3840x2160]
#
# --baseline times another Cascato.exe in the same runs (before and after a change, same load).
# Uses dist/Cascato.exe (or $CASCATO_EXE), building it when missing; scratch in build-e2e/bench.
set -uo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
work=${CASCATO_E2E_BENCH_WORK:-$root/build-e2e/bench}
exe=${CASCATO_EXE:-$root/dist/Cascato.exe}
screens=1024x768,3840x2160
args=()
while [ $# -gt 0 ]; do
    case $1 in
        --screens) screens=$2; shift 2 ;;
        *) args+=("$1"); shift ;;
    esac
done
if [ ! -f "$exe" ]; then
    tools/build-windows.sh >/dev/null || { echo "bench: cannot build Cascato.exe"; exit 1; }
fi
programs=$(e2e/programs/build.sh "$root/build-e2e/programs") || { echo "bench: cannot build the test programs"; exit 1; }

# shellcheck source=../tools/wine-env.sh
source tools/wine-env.sh
mkdir -p "$work"
status=0
booted=0
for screen in ${screens//,/ }; do
    # One display per screen size; the Wine session is stopped between them (the harness does).
    WINE_ENV_DIR=$work wine_env_display "${screen}x24" || exit 1
    if [ $booted = 0 ]; then
        wine_env_init "$work" || exit 1
        booted=1
    fi
    timeout --kill-after=30 3600 python3 e2e/harness_bench.py --work "$work" --exe "$exe" --programs "$programs" \
        --screen "$screen" "${args[@]}" || status=1
    kill "$WINE_ENV_XVFB_PID" 2>/dev/null
    wait "$WINE_ENV_XVFB_PID" 2>/dev/null
    WINE_ENV_XVFB_PID=
done
exit $status
