# Sourced by the scripts that run Cascato.exe under Wine (tools/run.sh, tests/wine/smoke.sh, the
# end-to-end harness). Bash only. It sets nothing up by itself: call the functions.
#
#   wine_env_init DIR
#       A fresh Wine prefix in DIR/prefix (DIR is created; an old prefix there is removed), 32-bit
#       unless WINE_ENV_ARCH=win64 asks for a 64-bit one (Debian's wine64 beside wine32), where
#       Cascato runs under WOW64 as on 64-bit Windows. Exports WINEPREFIX, WINEARCH (win32 or
#       win64), WINEDEBUG=-all, LC_ALL=ja_JP.UTF-8 (so the ANSI code
#       page is 932), WINEDLLOVERRIDES (no Mono or Gecko installer), then runs `wineboot -i` once
#       and waits for the wine server to go idle, at most WINE_ENV_BOOT_SECONDS (default 120).
#       Registers wine_env_cleanup to run on exit. Returns non-zero when the boot fails or times out.
#       With WINE_ENV_KEEP_PREFIX=1 a prefix that booted before is kept and used again (tools/run.sh
#       does this for a quick start; tests always take a fresh one).
#   wine_env_display [GEOMETRY]
#       Exports DISPLAY. With WINE_ENV_REAL_DISPLAY=1 and DISPLAY set, keeps that display;
#       otherwise starts Xvfb on a free display number (GEOMETRY default 1024x768x24), waits until
#       it answers (bounded) and stops it on exit. Returns non-zero when no display comes up.
#   wait_until SECONDS COMMAND [ARGS...]
#       Runs COMMAND every 0.1 s until it succeeds (returns 0) or SECONDS have passed (returns 1).
#       The only way these scripts wait: always for a condition, always with a bound.
#   wine_env_start EXE [WORD...]
#       Starts `wine EXE WORD...` in the background from EXE's folder; its output goes to
#       DIR/wine.log. Sets WINE_ENV_PID. Wine joins the words into the command line with blanks,
#       putting a word in double quotes when it holds a blank or a tab or is empty; with no words
#       the argument text is empty.
#   wine_env_start_line EXE LINE
#       Like wine_env_start, but the program gets LINE as its whole command line, byte for byte
#       (program name included, e.g. '"Cascato.exe" "C:\My Docs\" /.txt.doc'; UTF-8 text arrives
#       in code page 932). It goes through raw_launch.exe (tests/wine/raw_launch.cpp), which the
#       Windows build makes (WINE_ENV_RAW_LAUNCH, default build/windows/e2e/programs/raw_launch.exe);
#       the exit status is still the program's exit code (255: it could not be started). An empty
#       LINE gives the program its own full name in double quotes, as CreateProcess does.
#   wine_env_windows_path UNIXPATH
#       Prints the Windows name of a Unix path through drive Z: (Z:\work\... for /work/...).
#   wine_env_wait_exit SECONDS
#       Waits for the program started by wine_env_start or wine_env_start_line to end, at most SECONDS. Sets
#       WINE_ENV_EXIT to wine's exit status, which is the program's exit code. Returns 1 on
#       timeout (the program is still running).
#   wine_env_stop
#       Ends the program started by wine_env_start (and everything else in the prefix, with
#       wineserver -k) and reaps it, within a bound. For a test that gives up on a case.
#   wine_env_menu_windows [CLASS]
#       Prints the X window ids of the visible popup-menu windows of the program (one a line, the
#       order xdotool gives); succeeds only when there is at least one. Wine names every X window of
#       a program by the executable's file name in lower case (WM_CLASS, default CLASS cascato.exe);
#       its popup menus are the visible override-redirect ones (the hidden tool window is never
#       mapped). Use with wait_until to wait for the menu.
#   wine_env_key KEY...
#       Sends the keys (xdotool key names: Escape, Return, Down, ctrl+c ...) to the window that has
#       the keyboard focus.
#   wine_env_cleanup
#       Kills what is still running in the prefix (wineserver -k), stops the Xvfb started here.
#       Runs on exit by itself; safe to call twice.
#
# Variables read: WINE_ENV_ARCH, WINE_ENV_BOOT_SECONDS, WINE_ENV_REAL_DISPLAY, WINE_ENV_KEEP_PREFIX,
# WINE_ENV_RAW_LAUNCH.
# Variables set: WINE_ENV_DIR, WINE_ENV_PID, WINE_ENV_EXIT, WINE_ENV_XVFB_PID.
#
# Measured with Wine 8.0 (Debian, wine32 and wine64) on Xvfb: `wineboot -i` takes 11-15 s in a
# win32 prefix and about 18 s in a win64 one; the first program start in a new prefix shows its
# menu after about 5 s, later starts after about 1 s; wine's exit status is the program's exit code. Wine 8's GetEnvironmentVariableA cuts a
# double-byte text short, which is why the raw launcher reads its variables in UTF-16.

wait_until() {
    local seconds=$1
    shift
    local deadline=$((SECONDS + seconds))
    # Bash's SECONDS has whole-second steps; the count of tries ends a short bound in time too.
    local tries=$((seconds * 10 + 1))
    while :; do
        if "$@"; then
            return 0
        fi
        tries=$((tries - 1))
        if [ "$tries" -le 0 ] || [ "$SECONDS" -gt "$deadline" ]; then
            return 1
        fi
        sleep 0.1
    done
}

_wine_env_exited() {
    ! kill -0 "$WINE_ENV_PID" 2>/dev/null
}

wine_env_init() {
    local dir=$1
    mkdir -p "$dir"
    WINE_ENV_DIR=$(cd "$dir" && pwd)
    export WINEPREFIX="$WINE_ENV_DIR/prefix"
    case "${WINE_ENV_ARCH:-win32}" in
        win32|win64) export WINEARCH=${WINE_ENV_ARCH:-win32} ;;
        *) echo "wine-env: WINE_ENV_ARCH must be win32 or win64" >&2; return 1 ;;
    esac
    export WINEDEBUG=-all
    export LC_ALL=ja_JP.UTF-8
    export WINEDLLOVERRIDES="mscoree,mshtml="
    trap wine_env_cleanup EXIT
    if [ "${WINE_ENV_KEEP_PREFIX:-0}" = 1 ] && [ "$(cat "$WINEPREFIX/.booted" 2>/dev/null)" = "$WINEARCH" ]; then
        return 0
    fi
    rm -rf "$WINEPREFIX"
    wineboot -i >"$WINE_ENV_DIR/wineboot.log" 2>&1 &
    local boot=$!
    if ! wait_until "${WINE_ENV_BOOT_SECONDS:-120}" _wine_env_boot_done "$boot"; then
        echo "wine-env: wineboot did not finish within ${WINE_ENV_BOOT_SECONDS:-120} s" >&2
        return 1
    fi
    wait "$boot" || { echo "wine-env: wineboot failed (see $WINE_ENV_DIR/wineboot.log)" >&2; return 1; }
    # wineboot returns while the server still writes the registry; wait for it to end.
    timeout "${WINE_ENV_BOOT_SECONDS:-120}" wineserver -w || return 1
    echo "$WINEARCH" >"$WINEPREFIX/.booted"  # a kept prefix is used again only for the same WINEARCH
}

_wine_env_boot_done() {
    ! kill -0 "$1" 2>/dev/null
}

_wine_env_display_up() {
    xdpyinfo -display "$DISPLAY" >/dev/null 2>&1 || xwininfo -root -display "$DISPLAY" >/dev/null 2>&1
}

_wine_env_display_number() {
    [ -s "$WINE_ENV_DISPLAY_FILE" ]
}

wine_env_display() {
    local geometry=${1:-1024x768x24}
    if [ "${WINE_ENV_REAL_DISPLAY:-0}" = 1 ] && [ -n "${DISPLAY:-}" ]; then
        return 0
    fi
    local base=${WINE_ENV_DIR:-$(mktemp -d)}
    WINE_ENV_DISPLAY_FILE="$base/xvfb.display"
    rm -f "$WINE_ENV_DISPLAY_FILE"
    # -displayfd lets Xvfb choose a free display number and tell it once it listens.
    Xvfb -displayfd 3 -screen 0 "$geometry" -nolisten tcp 3>"$WINE_ENV_DISPLAY_FILE" \
        >"$base/xvfb.log" 2>&1 &
    WINE_ENV_XVFB_PID=$!
    if ! wait_until 20 _wine_env_display_number; then
        echo "wine-env: Xvfb did not start (see $base/xvfb.log)" >&2
        return 1
    fi
    export DISPLAY=":$(head -n1 "$WINE_ENV_DISPLAY_FILE" | tr -d '[:space:]')"
    if ! wait_until 20 _wine_env_display_up; then
        echo "wine-env: display $DISPLAY does not answer" >&2
        return 1
    fi
    if [ -z "$(trap -p EXIT)" ]; then
        trap wine_env_cleanup EXIT
    fi
}

wine_env_start() {
    local exe=$1
    shift
    local folder
    folder=$(cd "$(dirname "$exe")" && pwd)
    (cd "$folder" && exec wine "$folder/$(basename "$exe")" "$@") >>"${WINE_ENV_DIR:-.}/wine.log" 2>&1 &
    WINE_ENV_PID=$!
    WINE_ENV_EXIT=
}

wine_env_windows_path() {
    local full
    full=$(realpath -m "$1")
    printf 'Z:%s\n' "${full//\//\\}"
}

_wine_env_raw_launcher() {
    local build=${CASCATO_WINDOWS_BUILD:-build/windows}
    case $build in /*) ;; *) build=$(dirname "${BASH_SOURCE[0]}")/../$build ;; esac
    local exe=${WINE_ENV_RAW_LAUNCH:-$build/e2e/programs/raw_launch.exe}
    [ -f "$exe" ] || return 1
    printf '%s\n' "$(realpath "$exe")"
}

wine_env_start_line() {
    local exe=$1 line=$2 launcher folder
    launcher=$(_wine_env_raw_launcher) || { echo "wine-env: no raw_launch.exe (tools/build-windows.sh builds it)" >&2; return 1; }
    folder=$(cd "$(dirname "$exe")" && pwd)
    (cd "$folder" && WINE_ENV_APPLICATION=$(wine_env_windows_path "$exe") WINE_ENV_COMMAND_LINE=$line \
        exec wine "$launcher") >>"${WINE_ENV_DIR:-.}/wine.log" 2>&1 &
    WINE_ENV_PID=$!
    WINE_ENV_EXIT=
}

wine_env_wait_exit() {
    local seconds=$1
    if ! wait_until "$seconds" _wine_env_exited; then
        return 1
    fi
    wait "$WINE_ENV_PID"
    WINE_ENV_EXIT=$?
    return 0
}

wine_env_stop() {
    [ -n "${WINE_ENV_PID:-}" ] || return 0
    kill "$WINE_ENV_PID" 2>/dev/null || true
    wineserver -k >/dev/null 2>&1 || true
    wine_env_wait_exit 20 || kill -9 "$WINE_ENV_PID" 2>/dev/null || true
}

wine_env_menu_windows() {
    local class=${1:-cascato.exe} id found=1
    for id in $(xdotool search --onlyvisible --classname "^${class}\$" 2>/dev/null); do
        # Wine maps popup menus as override-redirect windows; its other windows are managed.
        if xwininfo -id "$id" 2>/dev/null | grep -q 'Override Redirect State: yes'; then
            printf '%s\n' "$id"
            found=0
        fi
    done
    return $found
}

wine_env_key() {
    xdotool key --clearmodifiers "$@"
}

wine_env_cleanup() {
    if [ -n "${WINEPREFIX:-}" ] && [ -d "$WINEPREFIX" ]; then
        wineserver -k >/dev/null 2>&1 || true
    fi
    if [ -n "${WINE_ENV_XVFB_PID:-}" ]; then
        kill "$WINE_ENV_XVFB_PID" 2>/dev/null || true
        wait "$WINE_ENV_XVFB_PID" 2>/dev/null || true
        WINE_ENV_XVFB_PID=
    fi
}
