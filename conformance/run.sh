#!/usr/bin/env bash
# The API conformance suite on both implementations: the cases of conformance/cases_*.cpp against
# the stand-in (host build) and against Wine (the Windows build's cascato_conformance.exe in a fresh
# prefix, on an Xvfb display, with the fixture drives mapped). Each side runs twice: as a 32-bit
# machine and as a 64-bit one, where the suite, a 32-bit program, runs under WOW64 (the stand-in's
# WOW64 model; a 64-bit Wine prefix). Prints a line per family and side, the known differences with
# their reasons, every failure, and a closing line "N passed, M failed"; exits non-zero on any
# failure.
#
#   conformance/run.sh            both sides
#   conformance/run.sh --host     the stand-in only
#   conformance/run.sh --wine     Wine only
#
# CASCATO_CONFORMANCE_ARCHES names the machines (default "win32 win64"). Build folders: the host
# build, build/host (the stand-in's side), and the Windows build, build/windows; Wine's work
# folders (prefix, fixture drives, output) build/conformance-wine for the 32-bit prefix and
# build/conformance-wine-win64 for the 64-bit one (CASCATO_CONFORMANCE_WORK to change the first;
# the second is its name with "-win64").
set -uo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
# shellcheck source=../tools/common.sh
source tools/common.sh
work=${CASCATO_CONFORMANCE_WORK:-$root/build/conformance-wine}
wine_seconds=${CASCATO_CONFORMANCE_WINE_SECONDS:-300}   # the bound of the Wine run, start-up included
arches=${CASCATO_CONFORMANCE_ARCHES:-win32 win64}
for arch in $arches; do
    case $arch in win32|win64) ;; *) echo "CASCATO_CONFORMANCE_ARCHES: win32 or win64, not $arch" >&2; exit 2 ;; esac
done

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
        for arch in $arches; do
            option=
            [ "$arch" = win64 ] && option=--wow64
            echo "--- the stand-in as a ${arch#win}-bit machine"
            output=$(ASAN_OPTIONS=detect_leaks=1 build/host/conformance/conformance_host $option 2>&1)
            status=$?
            tally "stand-in ($arch)" "$output"
            if [ $status -ne 0 ] && ! printf '%s\n' "$output" | grep -q -E '^[0-9]+ passed, [1-9][0-9]* failed$'; then
                echo "conformance: the stand-in run ($arch) exited with $status"
                failed=$((failed + 1))
            fi
        done
    else
        tail -n 30 "$log"
        echo "conformance: the host build failed (see $log)"
        failed=$((failed + 1))
    fi
fi

# One Wine run in a fresh prefix of the kind `arch` names, in the work folder `dir`.
run_wine() {
    local arch=$1 dir=$2 status output
    mkdir -p "$dir"
    echo "--- Wine, a ${arch#win}-bit prefix"
    (
        # shellcheck source=../tools/wine-env.sh
        source "$root/tools/wine-env.sh"
        WINE_ENV_ARCH=$arch wine_env_init "$dir" || exit 3
        wine_env_display 1024x768x24 || exit 3
        # The fixture drives (conformance/fixture.h): Q: with a label, R: without one and
        # empty, S: with a Japanese label, T: an empty CD-ROM drive, U: an empty removable
        # drive. Each is a folder linked from dosdevices; Wine reads a drive's label from the
        # .windows-label file in its root and a drive's type from the registry.
        drives=$WINE_ENV_DIR/drives
        rm -rf "$drives"
        mkdir -p "$drives/q" "$drives/r" "$drives/s" "$drives/t" "$drives/u"
        printf 'CONF DATA\n' >"$drives/q/.windows-label"
        # The names one path cannot tell apart (kNamesEntries): made here, on the Unix side, since
        # the Win32 calls cannot make case twins or names that end in a dot or a blank.
        mkdir -p "$drives/q/conf/Names/trail" "$drives/q/conf/Names/trail."
        while IFS='|' read -r name contents; do
            printf '%s' "$contents" >"$drives/q/conf/Names/$name"
        done <<'NAMES'
Long File Name.txt|sentinel long
a.b.c.txt|sentinel abc
Readme.text|sentinel Readme
readme.text|sentinel readme
a.ctx|sentinel a
a.ctx.|sentinel a dot
b.ctx |sentinel b blank
trail/plain.ctx|sentinel plain
trail./dotted.ctx|sentinel dotted
NAMES
        printf '\xe3\x83\x87\xe3\x83\xbc\xe3\x82\xbf\n' >"$drives/s/.windows-label"  # データ in UTF-8
        for letter in q r s t u; do
            rm -f "$WINEPREFIX/dosdevices/$letter:"
            ln -s "$drives/$letter" "$WINEPREFIX/dosdevices/$letter:"
        done
        # The system folder's files (fixture.h): the native ones in the real system folder, the
        # other one in the folder a 32-bit program sees there under WOW64 (64-bit prefix only).
        for name in cascato-native-1.txt cascato-native-2.txt; do
            printf 'sentinel system' >"$WINEPREFIX/drive_c/windows/system32/$name"
        done
        if [ "$arch" = win64 ]; then
            printf 'sentinel system' >"$WINEPREFIX/drive_c/windows/syswow64/cascato-wow64.txt"
        fi
        # `wine reg` is a 32-bit program here too: in a 64-bit prefix it writes the 32-bit view of
        # the registry unless told otherwise, and the mount manager, a 64-bit program, reads the other.
        view=()
        [ "$arch" = win64 ] && view=(/reg:64)
        timeout 60 wine reg add 'HKLM\Software\Wine\Drives' /v t: /d cdrom /f "${view[@]}" >/dev/null 2>&1 || exit 3
        timeout 60 wine reg add 'HKLM\Software\Wine\Drives' /v u: /d floppy /f "${view[@]}" >/dev/null 2>&1 || exit 3
        # The mount manager reads the types when Wine starts: let this session end first.
        timeout 60 wineserver -w || exit 3
        cp "$exe" "$WINE_ENV_DIR/cascato_conformance.exe"
        cd "$WINE_ENV_DIR" && CASCATO_CONFORMANCE_ARCH=$arch \
            timeout --kill-after=10 "$wine_seconds" wine cascato_conformance.exe
    ) >"$dir/run.out" 2>"$dir/run.err"
    status=$?
    output=$(tr -d '\r' <"$dir/run.out")
    tally "wine ($arch)" "$output"
    if [ $status -eq 124 ] || [ $status -eq 137 ]; then
        echo "conformance: the Wine run ($arch) did not end within $wine_seconds s"
        failed=$((failed + 1))
    elif [ $status -eq 3 ]; then
        cat "$dir/run.err"
        echo "conformance: no Wine prefix or display (see $dir/run.err)"
        failed=$((failed + 1))
    elif [ $status -ne 0 ] && ! printf '%s\n' "$output" | grep -q -E '^[0-9]+ passed, [1-9][0-9]* failed$'; then
        echo "conformance: the Wine run ($arch) exited with $status (see $dir/run.err)"
        failed=$((failed + 1))
    fi
}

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
        for arch in $arches; do
            dir=$work
            [ "$arch" = win64 ] && dir=$work-win64
            run_wine "$arch" "$dir"
        done
    fi
fi

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
