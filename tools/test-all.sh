#!/usr/bin/env bash
# Builds everything and runs every test: the host build's unit tests under AddressSanitizer and
# UndefinedBehaviorSanitizer, the fuzzers for a bounded time, the Windows build with its resource
# check, the API conformance suite on both builds, and the end-to-end tests of Cascato.exe under
# Wine. Installs what a fresh Debian machine lacks first. Exits non-zero on the first failure.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
jobs=$(nproc)

step() { printf '\n=== %s\n' "$*"; }

step "Installing what is missing"
tools/install-deps.sh

step "Host build (AddressSanitizer, UndefinedBehaviorSanitizer) and unit tests"
cmake -S . -B build/host -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCASCATO_SANITIZE=ON >/dev/null
cmake --build build/host -j "$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir build/host --output-on-failure -j "$jobs"

step "Fuzzers (bounded time)"
tools/run-fuzzers.sh "${CASCATO_FUZZ_SECONDS:-30}"

step "Benchmarks build (not run here)"
cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DCASCATO_SANITIZE=OFF \
    -DCASCATO_TESTS=OFF -DCASCATO_BENCHMARKS=ON >/dev/null
cmake --build build/bench -j "$jobs"

step "Windows build, its resource check and the Wine smoke test"
tools/build-windows.sh
ctest --test-dir build/windows --output-on-failure

if [ -x conformance/run.sh ]; then
    step "API conformance suite: stand-in and Wine"
    conformance/run.sh
fi

step "End-to-end tests under Wine"
e2e/run.sh
