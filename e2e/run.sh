#!/usr/bin/env bash
# Runs the end-to-end scenarios: the real Cascato.exe under Wine in a virtual X display, driven by
# mouse and keyboard input, with the outcome read from outside the program. Prints one line per
# scenario and a last line "N passed, M failed"; the exit code is non-zero on any failure.
#
#   e2e/run.sh                      all scenarios
#   e2e/run.sh NAME...              only the scenarios named (e2e/run.sh --list names them)
#   e2e/run.sh --screenshots        also rewrites the committed pictures in e2e/screenshots/
#
# Uses dist/Cascato.exe (or $CASCATO_EXE), building it with tools/build-windows.sh when missing.
# Scratch files (prefix, fixtures, traces, pictures of failures) go to build-e2e/run.
set -uo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
work=${CASCATO_E2E_WORK:-$root/build-e2e/run}

for arg in "$@"; do
    if [ "$arg" = --list ]; then
        exec python3 e2e/scenarios.py --list
    fi
done

exe=${CASCATO_EXE:-$root/dist/Cascato.exe}
if [ ! -f "$exe" ]; then
    tools/build-windows.sh >/dev/null || { echo "e2e: cannot build Cascato.exe"; exit 1; }
fi
programs=$(e2e/programs/build.sh "$root/build-e2e/programs") || { echo "e2e: cannot build the test programs"; exit 1; }

# shellcheck source=../tools/wine-env.sh
source tools/wine-env.sh
mkdir -p "$work"
WINE_ENV_DIR=$work wine_env_display || exit 1
wine_env_init "$work" || exit 1

# The whole suite has a bound of its own, on top of the bound of every scenario.
timeout --kill-after=30 "${CASCATO_E2E_SUITE_SECONDS:-2400}" \
    python3 e2e/scenarios.py --work "$work" --exe "$exe" --programs "$programs" "$@"
status=$?
[ $status -eq 124 ] && echo "e2e: the suite ran out of time"
exit $status
