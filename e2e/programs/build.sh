#!/usr/bin/env bash
# Builds the end-to-end test programs with mingw-w64 into the folder given (default
# build-e2e/programs). They are test tools with the normal C runtime, linked statically so that
# they need no DLL beside them.
#   EXPLORER.EXE, rundll32.exe, opener.exe, tool.exe  stand-ins for started programs (launched.cpp)
#   velloran.exe                                      the companion window (class "Velloran")
#   backdrop.exe                                      a desktop under everything (keeps keys seen)
#   clipboard.exe, winspy.exe, menuprobe.exe,         console tools that look from outside
#   shortnames.exe
#   iconprobe.exe                                     reads an executable's icon as the system does
#   menutrace.exe                                     the menu-loop tracer (e2e/trace_gestures.py)
#   one_menu.exe                                      the start-up benchmark's floor (no C runtime)
#   raw_launch.exe                                    starts Cascato with an exact command line (no C runtime)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
out=${1:-$here/../../build-e2e/programs}
mkdir -p "$out"
cxx=i686-w64-mingw32-g++
flags=(-O2 -Wall -Wextra -static -static-libgcc -static-libstdc++ -s)

build() {  # build <output> <source> [extra flags...]
    local output=$1 source=$2
    shift 2
    if [ ! -f "$out/$output" ] || [ "$here/$source" -nt "$out/$output" ] || [ "$here/record.h" -nt "$out/$output" ]; then
        "$cxx" "${flags[@]}" "$@" -o "$out/$output" "$here/$source"
    fi
}

for name in EXPLORER rundll32 opener tool; do
    file=$name.exe
    [ "$name" = EXPLORER ] && file=EXPLORER.EXE
    build "$file" launched.cpp -mwindows -DSTANDIN_NAME="\"$name\""
done
build velloran.exe velloran.cpp -mwindows
build backdrop.exe backdrop.cpp -mwindows
build clipboard.exe clipboard.cpp -mconsole
build winspy.exe winspy.cpp -mconsole
build menuprobe.exe menuprobe.cpp -mconsole
build shortnames.exe shortnames.cpp -mconsole
if [ ! -f "$out/iconprobe.exe" ] || [ "$here/iconprobe.cpp" -nt "$out/iconprobe.exe" ]; then
    "$cxx" "${flags[@]}" -mconsole -o "$out/iconprobe.exe" "$here/iconprobe.cpp" -lgdi32
fi
build menutrace.exe menutrace.cpp -mconsole
# raw_launch.exe: starts a program with a command line given byte for byte (tests/wine/raw_launch.cpp).
if [ ! -f "$out/raw_launch.exe" ] || [ "$here/../../tests/wine/raw_launch.cpp" -nt "$out/raw_launch.exe" ]; then
    "$cxx" -Os -fno-exceptions -fno-rtti -fno-asynchronous-unwind-tables -fno-stack-protector -nostartfiles \
        -nostdlib -e _RawLaunchEntry@0 -mwindows -s -o "$out/raw_launch.exe" "$here/../../tests/wine/raw_launch.cpp" \
        -lkernel32 -lgcc
fi
if [ ! -f "$out/one_menu.exe" ] || [ "$here/one_menu.cpp" -nt "$out/one_menu.exe" ]; then
    "$cxx" -Os -Wall -Wextra -fno-exceptions -fno-rtti -fno-asynchronous-unwind-tables -s -mwindows \
        -nostartfiles -nostdlib -e _OneMenuEntry -o "$out/one_menu.exe" "$here/one_menu.cpp" \
        -lkernel32 -luser32 -lgcc
fi
echo "$out"
