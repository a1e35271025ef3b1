#!/usr/bin/env bash
# Builds Cascato.exe and starts it under Wine with the given argument text, as Windows would start
# it: tools/run.sh 'C:\windows' /.ini /200*300
# The words are joined with blanks and follow the program's full name on its command line byte for
# byte (put double quotes inside the words where the program should see them).
#
# With a display ($DISPLAY set) the menu appears there and the script waits until the program
# ends. Without one it runs on Xvfb: it waits for the menu, saves a picture of the screen in
# build/wine-run/screen.png, closes the menu with Escape and reports the exit code.
# Installs what the machine lacks first (tools/install-deps.sh). The Wine prefix in
# build/wine-run/prefix is kept between runs (delete the folder for a fresh one).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

tools/install-deps.sh
tools/build-windows.sh >/dev/null

# shellcheck source=wine-env.sh
source tools/wine-env.sh
if [ -n "${DISPLAY:-}" ]; then
    export WINE_ENV_REAL_DISPLAY=1
fi
WINE_ENV_KEEP_PREFIX=1 wine_env_init build/wine-run
wine_env_display

exe=$root/dist/Cascato.exe
line="\"$(wine_env_windows_path "$exe")\""
if [ $# -gt 0 ]; then
    line+=" $*"
fi
echo "run: $line"
wine_env_start_line "$exe" "$line"

if [ "${WINE_ENV_REAL_DISPLAY:-0}" = 1 ]; then
    wait "$WINE_ENV_PID" && code=0 || code=$?
    echo "run: Cascato.exe ended with exit code $code"
    exit 0
fi

if ! wait_until 60 wine_env_menu_windows >/dev/null; then
    echo "run: no menu appeared within 60 s (see $WINE_ENV_DIR/wine.log)" >&2
    wine_env_stop
    exit 1
fi
import -window root "$WINE_ENV_DIR/screen.png" 2>/dev/null && echo "run: screen saved in $WINE_ENV_DIR/screen.png"
wine_env_key Escape
if ! wine_env_wait_exit 30; then
    echo "run: Cascato.exe is still running 30 s after Escape" >&2
    wine_env_stop
    exit 1
fi
echo "run: Cascato.exe ended with exit code $WINE_ENV_EXIT"
