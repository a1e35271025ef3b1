#!/usr/bin/env bash
# Smoke test of the real program: starts Cascato.exe under Wine in a fresh prefix on an Xvfb
# display, once per case below. Each time the popup menu must appear, Escape must close it, and
# the program must end with exit code 0, each step within its bound. The position case also checks
# where the menu stands: left edge at X, vertically centred on Y.
# Usage: tests/wine/smoke.sh [EXE]   (default dist/Cascato.exe; build it with tools/build-windows.sh)
# Work folder: build/wine-smoke (CASCATO_SMOKE_DIR to change it); its wine.log helps on failure.
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
exe=$(realpath "${1:-$root/dist/Cascato.exe}")
work=${CASCATO_SMOKE_DIR:-$root/build/wine-smoke}
# Bounds for a loaded two-core machine; the first start in a new prefix is the slow one (5 s
# against 1 s later on an idle machine).
menu_seconds=60
exit_seconds=30

# shellcheck source=../../tools/wine-env.sh
source "$root/tools/wine-env.sh"

[ -f "$exe" ] || { echo "smoke: $exe is missing (tools/build-windows.sh builds it)" >&2; exit 2; }
wine_env_init "$work" || exit 2
# A copy of its own: the program creates its list files beside itself.
mkdir -p "$work/program"
cp "$exe" "$work/program/Cascato.exe"
exe=$work/program/Cascato.exe
wine_env_display 1024x768x24 || exit 2

failures=0
fail() {
    echo "smoke: FAIL [$case_name] $*" >&2
    failures=$((failures + 1))
}

# Sends Escape and waits for the program to end; sends it again while the menu is still up, for
# the case that the first key came before the menu loop took the keyboard.
close_menu_and_wait() {
    local deadline=$((SECONDS + exit_seconds))
    while [ "$SECONDS" -lt "$deadline" ]; do
        wine_env_key Escape
        if wine_env_wait_exit 3; then
            return 0
        fi
    done
    return 1
}

# The menu window's left edge and vertical centre: "x centre".
menu_place() {
    local id=$1 info
    info=$(xwininfo -id "$id") || return 1
    local x y h
    x=$(sed -n 's/.*Absolute upper-left X: *//p' <<<"$info")
    y=$(sed -n 's/.*Absolute upper-left Y: *//p' <<<"$info")
    h=$(sed -n 's/.*Height: *//p' <<<"$info")
    echo "$x $((y + h / 2))"
}

# name | argument text (what follows the program name on the command line) | expected x y or -
cases=(
    "no argument text||-"
    "a folder|C:\\windows|-"
    "a quoted folder, a filter and a position|\"C:\\windows\\\" /.ini /200*300|200 300"
)

for row in "${cases[@]}"; do
    IFS='|' read -r case_name argument_text expected <<<"$row"
    failures_before=$failures
    line='"Cascato.exe"'
    [ -n "$argument_text" ] && line+=" $argument_text"
    wine_env_start_line "$exe" "$line"
    if ! wait_until "$menu_seconds" wine_env_menu_windows >/dev/null; then
        fail "no popup menu within $menu_seconds s"
        wine_env_stop
        continue
    fi
    if [ "$expected" != "-" ]; then
        read -r want_x want_y <<<"$expected"
        read -r got_x got_y < <(menu_place "$(wine_env_menu_windows | head -n1)")
        if [ "${got_x:-}" != "$want_x" ] || [ $((got_y - want_y)) -gt 2 ] || [ $((want_y - got_y)) -gt 2 ]; then
            fail "menu at left edge ${got_x:-?}, centre ${got_y:-?}; expected $want_x, $want_y"
        fi
    fi
    if ! close_menu_and_wait; then
        fail "still running $exit_seconds s after Escape"
        wine_env_stop
        continue
    fi
    if [ "$WINE_ENV_EXIT" != 0 ]; then
        fail "exit code $WINE_ENV_EXIT, expected 0"
    fi
    if [ "$failures" -eq "$failures_before" ]; then
        echo "smoke: ok   [$case_name]"
    fi
done

if [ "$failures" -gt 0 ]; then
    echo "smoke: $failures failure(s); Wine's output is in $work/wine.log" >&2
    exit 1
fi
echo "smoke: all ${#cases[@]} cases passed"
