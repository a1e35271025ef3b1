# Sourced by the build and test scripts (tools/, conformance/, e2e/). Bash only; sets nothing up by
# itself. Expects the current folder to be the checkout's root.
#
#   CASCATO_WINDOWS_BUILD
#       The Windows build's folder (default build/windows): Cascato.exe, the conformance suite's
#       cascato_conformance.exe and the end-to-end test programs (e2e/programs/ in it).
#   cascato_host_build [TARGET...]
#       Configures the host build, build/host (the stand-in, Debug, AddressSanitizer and
#       UndefinedBehaviorSanitizer), then builds the targets named (everything without one).
#   cascato_windows_build [TARGET...]
#       Configures the Windows build with the mingw-w64 toolchain file when it is not configured
#       yet, then builds the targets named (everything without one).
#   cascato_user_files EXE FOLDER
#       Puts into FOLDER what a Windows user takes away: EXE as Cascato.exe, the guide
#       (Cascato.html) and the example list files (CASCATO_USER_FILES names them, in the
#       package's order).
#   cascato_version
#       Prints the program's version as the version block gives it: 2.2.6.2.
#   cascato_step TEXT
#       Prints a heading for a step of a longer run.

CASCATO_WINDOWS_BUILD=${CASCATO_WINDOWS_BUILD:-build/windows}

_cascato_generator=()
if command -v ninja >/dev/null 2>&1; then _cascato_generator=(-G Ninja); fi

_cascato_build() {  # _cascato_build FOLDER [TARGET...]
    local folder=$1 targets=()
    shift
    if [ $# -gt 0 ]; then targets=(--target "$@"); fi
    cmake --build "$folder" "${targets[@]}"
}

cascato_host_build() {
    cmake -S . -B build/host "${_cascato_generator[@]}" -DCMAKE_BUILD_TYPE=Debug -DCASCATO_SANITIZE=ON \
        >/dev/null || return 1
    _cascato_build build/host "$@"
}

cascato_windows_build() {
    if [ ! -f "$CASCATO_WINDOWS_BUILD/CMakeCache.txt" ]; then
        cmake -S . -B "$CASCATO_WINDOWS_BUILD" "${_cascato_generator[@]}" \
            -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-i686.cmake" >/dev/null || return 1
    fi
    _cascato_build "$CASCATO_WINDOWS_BUILD" "$@"
}

CASCATO_USER_FILES=(Cascato.exe Cascato.html CascaVF-example-UTF8.TXT CascaVF-example-ShiftJIS.TXT
    CascaPG-example.TXT)

_cascato_put() {  # _cascato_put FILE: stdin into FILE, through a temporary name
    cat > "$1.part" && mv -f "$1.part" "$1"
}

cascato_user_files() {
    local exe=$1 out=$2
    mkdir -p "$out"
    # Through a temporary name, so that no one ever starts a half-copied file.
    _cascato_put "$out/Cascato.exe" < "$exe" || return 1
    chmod 755 "$out/Cascato.exe"
    # The guide as one page a browser opens (F1 names it when there is no help file).
    python3 tools/make_guide.py README.md "$out/Cascato.html" || return 1
    # The example lists as Notepad saves them, with CR LF: the favourites once as "UTF-8 with BOM"
    # and once as "ANSI" on a Japanese system (code page 932); the programs in code page 932.
    { printf '\xef\xbb\xbf'; sed 's/$/\r/' res/CascaVF-example.txt; } \
        | _cascato_put "$out/CascaVF-example-UTF8.TXT" || return 1
    iconv -f UTF-8 -t CP932 res/CascaVF-example.txt | sed 's/$/\r/' \
        | _cascato_put "$out/CascaVF-example-ShiftJIS.TXT" || return 1
    iconv -f UTF-8 -t CP932 res/CascaPG-example.txt | sed 's/$/\r/' \
        | _cascato_put "$out/CascaPG-example.TXT" || return 1
}

cascato_version() {
    sed -n 's/^FILEVERSION *\([0-9]*\), *\([0-9]*\), *\([0-9]*\), *\([0-9]*\).*/\1.\2.\3.\4/p' res/cascato.rc
}

cascato_step() { printf '\n=== %s\n' "$*"; }
