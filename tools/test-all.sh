#!/usr/bin/env bash
# Builds everything and runs every test, part by part; installs what a fresh Debian machine lacks
# first. Exits non-zero on the first failure.
#
#   tools/test-all.sh               every part, in this order
#   tools/test-all.sh PART...       only the parts named:
#     host         the host build's unit tests under AddressSanitizer and UndefinedBehaviorSanitizer
#                  (build/host), the end-to-end harness's own tests among them
#     fuzz         the libFuzzer targets (clang, build/fuzz), each for CASCATO_FUZZ_SECONDS
#                  (default 30); a crash leaves its input in build/fuzz/artifacts/, each target's
#                  corpus grows in build/fuzz/corpus/<target>/ (seeds: fuzz/seeds/<target>/)
#     bench        the benchmarks' build (build/bench; run bench/... by hand)
#     windows      the Windows build (tools/build-windows.sh: dist/, build/windows), its resource
#                  check and the Wine smoke test; the package (tools/package.sh:
#                  dist/Cascato-<version>.zip), built a second time from a copy of the checkout in
#                  another folder (build/repro) and compared byte for byte
#     style        the sources' layout, braces and includes (tools/style.sh check); reads the compile
#                  commands of the host, fuzz, bench and windows builds, so it runs after them
#     conformance  the API conformance suite on the stand-in and on Wine, each as a 32-bit and as a
#                  64-bit machine (conformance/run.sh)
#     e2e          the end-to-end tests of Cascato.exe under Wine, in a 32-bit prefix and in a
#                  64-bit one (e2e/run.sh, build/e2e/run and build/e2e/run-win64)
#
# CASCATO_JOBS limits the parallel build and test jobs (default: one per processor).
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=common.sh
source tools/common.sh
jobs=${CASCATO_JOBS:-$(nproc)}
export CMAKE_BUILD_PARALLEL_LEVEL=$jobs
sanitizers=(ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1)
parts=(host fuzz bench windows style conformance e2e)

part_host() {
    cascato_step "Host build (AddressSanitizer, UndefinedBehaviorSanitizer) and unit tests"
    cascato_host_build
    env "${sanitizers[@]}" ctest --test-dir build/host --output-on-failure -j "$jobs"
}

part_fuzz() {
    local seconds=${CASCATO_FUZZ_SECONDS:-30} target name found=0
    case "$seconds" in
        ''|*[!0-9]*) echo "CASCATO_FUZZ_SECONDS must be a number of seconds" >&2; return 2 ;;
    esac
    cascato_step "Fuzzers (${seconds} s each)"
    CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCASCATO_FUZZ=ON -DCASCATO_SANITIZE=OFF -DCASCATO_TESTS=OFF >/dev/null
    cmake --build build/fuzz
    mkdir -p build/fuzz/artifacts
    for target in build/fuzz/fuzz/fuzz_*; do
        [ -f "$target" ] && [ -x "$target" ] || continue
        found=1
        name=$(basename "$target")
        mkdir -p "build/fuzz/corpus/$name"
        local seeds=()
        if [ -d "fuzz/seeds/$name" ]; then seeds=("fuzz/seeds/$name"); fi
        echo "--- $name for ${seconds}s"
        env "${sanitizers[@]}" "$target" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
            -artifact_prefix=build/fuzz/artifacts/"$name"- "build/fuzz/corpus/$name" "${seeds[@]}"
    done
    if [ "$found" = 0 ]; then
        echo "no fuzz targets were built" >&2
        return 1
    fi
}

part_bench() {
    cascato_step "Benchmarks build (not run here)"
    cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DCASCATO_SANITIZE=OFF \
        -DCASCATO_TESTS=OFF -DCASCATO_BENCHMARKS=ON >/dev/null
    cmake --build build/bench
}

part_windows() {
    cascato_step "Windows build, its resource check and the Wine smoke test"
    tools/build-windows.sh
    ctest --test-dir "$CASCATO_WINDOWS_BUILD" --output-on-failure
    cascato_step "The package, and the same package built again elsewhere"
    tools/package.sh
    check_package_reproducible
}

# The same sources, copied to another folder and built in a build folder of their own, must give
# the same bytes: the executable and the zip.
check_package_reproducible() {
    local again=build/repro version file status=0
    version=$(cascato_version)
    rm -rf "$again"
    mkdir -p "$again/checkout"
    tar -c --exclude=./build --exclude=./build-* --exclude=./dist --exclude=./.git . | tar -x -C "$again/checkout"
    (cd "$again/checkout" && CASCATO_WINDOWS_BUILD=build/windows tools/package.sh) >"$again/package.log" 2>&1 \
        || { cat "$again/package.log"; echo "package: the second build failed" >&2; return 1; }
    for file in "$CASCATO_WINDOWS_BUILD/Cascato.exe:$again/checkout/build/windows/Cascato.exe" \
        "dist/Cascato-$version.zip:$again/checkout/dist/Cascato-$version.zip"; do
        if cmp "${file%%:*}" "${file#*:}"; then
            echo "reproducible: ${file%%:*}"
        else
            echo "NOT reproducible: ${file%%:*} and ${file#*:} differ" >&2
            status=1
        fi
    done
    return $status
}

part_style() {
    cascato_step "The sources' layout (clang-format), braces (clang-tidy) and includes"
    tools/style.sh check
}

part_conformance() {
    cascato_step "API conformance suite: stand-in and Wine"
    conformance/run.sh
}

part_e2e() {
    local status=0
    cascato_step "End-to-end tests under Wine, 32-bit prefix"
    CASCATO_E2E_ARCH=win32 e2e/run.sh || status=1
    # Where the users are: a 64-bit Windows, on which Cascato runs under WOW64.
    cascato_step "End-to-end tests under Wine, 64-bit prefix"
    CASCATO_E2E_ARCH=win64 e2e/run.sh || status=1
    return $status
}

chosen=("$@")
if [ ${#chosen[@]} -eq 0 ]; then chosen=("${parts[@]}"); fi
for part in "${chosen[@]}"; do
    case " ${parts[*]} " in
        *" $part "*) ;;
        *) echo "usage: tools/test-all.sh [PART...]   parts: ${parts[*]}" >&2; exit 2 ;;
    esac
done

cascato_step "Installing what is missing"
tools/install-deps.sh
for part in "${chosen[@]}"; do
    "part_$part"
done
