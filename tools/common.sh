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

cascato_step() { printf '\n=== %s\n' "$*"; }
