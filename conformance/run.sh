#!/usr/bin/env bash
# The API conformance suite on both implementations: the cases of conformance/cases_*.cpp against
# the stand-in (host build) and against Wine (the Windows build's cascato_conformance.exe in a fresh
# prefix, on an Xvfb display, with the fixture drives mapped). Prints a line per family and side,
# the known differences with their reasons, every failure, and a closing line "N passed, M failed";
# exits non-zero on any failure.
#
#   conformance/run.sh            both sides
#   conformance/run.sh --host     the stand-in only
#   conformance/run.sh --wine     Wine only
#
# Build folders: the host build, build/host (the stand-in's side), and the Windows build,
# build/windows; Wine's work folder (prefix, fixture drives, output) build/conformance-wine
# (CASCATO_CONFORMANCE_WORK to change it).
set -uo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
# shellcheck source=../tools/common.sh
source tools/common.sh
work=${CASCATO_CONFORMANCE_WORK:-$root/build/conformance-wine}
wine_seconds=${CASCATO_CONFORMANCE_WINE_SECONDS:-300}   # the bound of the Wine run, start-up included

run_host=1
run_wine=1
case "${1:-}" in
    --host) run_wine=0 ;;
    --wine) run_host=0 ;;
    "") ;;
    *) echo "usage: conformance/run.sh [--host|--wine]" >&2; exit 2 ;;
esac

passed=0
failed=0
# Adds a side's closing line to the totals; a side that ended without one counts as one failure.
tally() {
    local side=$1 output=$2 line
    printf '%s\n' "$output" | grep -v -E '^[0-9]+ passed, [0-9]+ failed$'
    line=$(printf '%s\n' "$output" | grep -E '^[0-9]+ passed, [0-9]+ failed$' | tail -n1)
    if [ -z "$line" ]; then
        echo "conformance: the $side run ended without its tally"
        failed=$((failed + 1))
        return
    fi
    read -r p _ f _ <<<"$line"
    passed=$((passed + p))
    failed=$((failed + f))
}

if [ "$run_host" = 1 ]; then
    log=$root/build/conformance-host.log
    mkdir -p build
    if cascato_host_build conformance_host >"$log" 2>&1; then
        output=$(ASAN_OPTIONS=detect_leaks=1 build/host/conformance/conformance_host 2>&1)
        status=$?
        tally stand-in "$output"
        if [ $status -ne 0 ] && ! printf '%s\n' "$output" | grep -q -E '^[0-9]+ passed, [1-9][0-9]* failed$'; then
            echo "conformance: the stand-in run exited with $status"
            failed=$((failed + 1))
        fi
    else
        tail -n 30 "$log"
        echo "conformance: the host build failed (see $log)"
        failed=$((failed + 1))
    fi
fi

if [ "$run_wine" = 1 ]; then
    exe=
    mkdir -p "$work"
    if cascato_windows_build cascato_conformance >"$work/build.log" 2>&1; then
        exe=$CASCATO_WINDOWS_BUILD/conformance/cascato_conformance.exe
    else
        tail -n 30 "$work/build.log"
        echo "conformance: the Windows build failed (see $work/build.log)"
        failed=$((failed + 1))
    fi
    if [ -n "$exe" ]; then
        (
            # shellcheck source=../tools/wine-env.sh
            source "$root/tools/wine-env.sh"
            wine_env_init "$work" || exit 3
            wine_env_display 1024x768x24 || exit 3
            # The fixture drives (conformance/fixture.h): Q: with a label, R: without one and
            # empty, S: with a Japanese label, T: an empty CD-ROM drive, U: an empty removable
            # drive. Each is a folder linked from dosdevices; Wine reads a drive's label from the
            # .windows-label file in its root and a drive's type from the registry.
            drives=$WINE_ENV_DIR/drives
            rm -rf "$drives"
            mkdir -p "$drives/q" "$drives/r" "$drives/s" "$drives/t" "$drives/u"
            printf 'CONF DATA\n' >"$drives/q/.windows-label"
            printf '\xe3\x83\x87\xe3\x83\xbc\xe3\x82\xbf\n' >"$drives/s/.windows-label"  # データ in UTF-8
            for letter in q r s t u; do
                rm -f "$WINEPREFIX/dosdevices/$letter:"
                ln -s "$drives/$letter" "$WINEPREFIX/dosdevices/$letter:"
            done
            timeout 60 wine reg add 'HKLM\Software\Wine\Drives' /v t: /d cdrom /f >/dev/null 2>&1 || exit 3
            timeout 60 wine reg add 'HKLM\Software\Wine\Drives' /v u: /d floppy /f >/dev/null 2>&1 || exit 3
            # The mount manager reads the types when Wine starts: let this session end first.
            timeout 60 wineserver -w || exit 3
            cp "$exe" "$WINE_ENV_DIR/cascato_conformance.exe"
            cd "$WINE_ENV_DIR" && timeout --kill-after=10 "$wine_seconds" wine cascato_conformance.exe
        ) >"$work/run.out" 2>"$work/run.err"
        status=$?
        output=$(tr -d '\r' <"$work/run.out")
        tally wine "$output"
        if [ $status -eq 124 ] || [ $status -eq 137 ]; then
            echo "conformance: the Wine run did not end within $wine_seconds s"
            failed=$((failed + 1))
        elif [ $status -eq 3 ]; then
            cat "$work/run.err"
            echo "conformance: no Wine prefix or display (see $work/run.err)"
        elif [ $status -ne 0 ] && ! printf '%s\n' "$output" | grep -q -E '^[0-9]+ passed, [1-9][0-9]* failed$'; then
            echo "conformance: the Wine run exited with $status (see $work/run.err)"
            failed=$((failed + 1))
        fi
    fi
fi

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
