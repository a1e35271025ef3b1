#!/usr/bin/env bash
# The real Cascato.exe under Wine in a virtual X display, driven by mouse and keyboard input, with
# the outcome read from outside the program.
#
#   e2e/run.sh                      all scenarios: one line each, last line "N passed, M failed";
#                                   the exit code is non-zero on any failure
#   e2e/run.sh NAME...              only the scenarios named (e2e/run.sh --list names them)
#   e2e/run.sh --screenshots        also rewrites the committed pictures in e2e/screenshots/
#   e2e/run.sh --bench-startup [--runs N] [--baseline OLD.exe] [--folders F1000,D10000]
#                              [--screens 1024x768,3840x2160]
#                                   the start-up benchmark (not a test, e2e/harness_bench.py)
#   e2e/run.sh --bench-tree [--runs N] [--baseline OLD.exe] [--trees T1x1,T20x1000,T4x10000,T2000x10,TShare]
#                                   the tree-copy benchmark beside it (1024x768, e2e/harness_bench.py)
#   e2e/run.sh --trace-gestures [GESTURE...] > traces.md
#                                   records the menu loop's traces (e2e/trace_gestures.py)
#
# Uses dist/Cascato.exe (or $CASCATO_EXE), building it with tools/build-windows.sh when missing,
# the package dist/Cascato-<version>.zip (tools/package.sh when missing or older than
# dist/Cascato.exe), and the test programs of the Windows build (build/windows/e2e/programs,
# brought up to date here). Each run makes a fresh Wine prefix and an Xvfb display
# (tools/wine-env.sh). Scratch files (prefix, fixtures, traces, pictures of failures) go to
# build/e2e/run, build/e2e/bench or build/e2e/trace (CASCATO_E2E_WORK to change it).
#
# CASCATO_E2E_ARCH=win64 runs it all in a 64-bit prefix (Cascato under WOW64, as on 64-bit
# Windows), its scratch files in build/e2e/run-win64 (and so on); the default is win32.
set -uo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
# shellcheck source=../tools/common.sh
source tools/common.sh

mode=run
trees=
case "${1:-}" in
    --bench-startup) mode=bench; shift ;;
    --bench-tree) mode=bench; trees=T1x1,T20x1000,T4x10000,T2000x10,TShare; shift ;;
    --trace-gestures) mode=trace; shift ;;
esac
for arg in "$@"; do
    if [ "$mode" = run ] && [ "$arg" = --list ]; then
        exec python3 e2e/scenarios.py --list
    fi
done
arch=${CASCATO_E2E_ARCH:-win32}
case $arch in
    win32) suffix= ;;
    win64) suffix=-win64 ;;
    *) echo "e2e: CASCATO_E2E_ARCH must be win32 or win64" >&2; exit 2 ;;
esac
export WINE_ENV_ARCH=$arch
work=${CASCATO_E2E_WORK:-$root/build/e2e/$mode$suffix}

exe=${CASCATO_EXE:-$root/dist/Cascato.exe}
# What is built is told on stderr: the traces' Markdown is the output of --trace-gestures.
if [ ! -f "$exe" ]; then
    tools/build-windows.sh >&2 || { echo "e2e: cannot build Cascato.exe" >&2; exit 1; }
fi
# The package the scenarios the-package-* unpack, made when missing or older than the program.
package=dist/Cascato-$(cascato_version).zip
if [ ! -f "$package" ] || [ "$package" -ot dist/Cascato.exe ]; then
    tools/package.sh >&2 || { echo "e2e: cannot make the package" >&2; exit 1; }
fi
mkdir -p build/e2e
cascato_windows_build e2e_programs >build/e2e/programs.log 2>&1 \
    || { cat build/e2e/programs.log >&2; echo "e2e: cannot build the test programs" >&2; exit 1; }
programs=$(realpath "$CASCATO_WINDOWS_BUILD/e2e/programs")

# shellcheck source=../tools/wine-env.sh
source tools/wine-env.sh
mkdir -p "$work"

if [ "$mode" = trace ]; then
    WINE_ENV_DIR=$work wine_env_display >&2 || exit 1
    wine_env_init "$work" >&2 || exit 1
    cp "$programs/menutrace.exe" "$WINEPREFIX/drive_c/menutrace.exe"
    # Not exec: the shell's exit runs the clean-up wine_env_init registered (Wine, Xvfb).
    TMPDIR=$work python3 e2e/trace_gestures.py "$WINEPREFIX/drive_c/menutrace.exe" "$@"
    exit $?
fi

if [ "$mode" = bench ]; then
    screens=1024x768,3840x2160
    args=()
    [ -n "$trees" ] && screens=1024x768
    while [ $# -gt 0 ]; do
        case $1 in
            --screens) screens=$2; shift 2 ;;
            --trees) trees=$2; shift 2 ;;
            *) args+=("$1"); shift ;;
        esac
    done
    status=0
    booted=0
    for screen in ${screens//,/ }; do
        # One display per screen size; the Wine session is stopped between them (the harness does).
        WINE_ENV_DIR=$work wine_env_display "${screen}x24" || exit 1
        if [ $booted = 0 ]; then
            wine_env_init "$work" || exit 1
            booted=1
        fi
        timeout --kill-after=30 3600 python3 e2e/harness_bench.py --work "$work" --exe "$exe" \
            --programs "$programs" --screen "$screen" ${trees:+--trees "$trees"} "${args[@]}" || status=1
        kill "$WINE_ENV_XVFB_PID" 2>/dev/null
        wait "$WINE_ENV_XVFB_PID" 2>/dev/null
        WINE_ENV_XVFB_PID=
    done
    exit $status
fi

WINE_ENV_DIR=$work wine_env_display || exit 1
wine_env_init "$work" || exit 1
# The whole suite has a bound of its own, on top of the bound of every scenario.
timeout --kill-after=30 "${CASCATO_E2E_SUITE_SECONDS:-2400}" \
    python3 e2e/scenarios.py --work "$work" --exe "$exe" --programs "$programs" "$@"
status=$?
[ $status -eq 124 ] && echo "e2e: the suite ran out of time"
exit $status
