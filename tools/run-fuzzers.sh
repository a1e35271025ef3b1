#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, in build/fuzz) and runs each one for a bounded time.
# Usage: tools/run-fuzzers.sh [seconds per target, default 30]
# Fails on the first crash, sanitizer report, leak or time-out; the input that caused it is left in
# build/fuzz/artifacts/. Each target's corpus grows in build/fuzz/corpus/<target>/ across runs;
# the seeds in fuzz/seeds/<target>/, where there are any, are read too and never written.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-30}
case "$seconds" in
    ''|*[!0-9]*) echo "usage: $0 [seconds per target]" >&2; exit 2 ;;
esac

CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCASCATO_FUZZ=ON -DCASCATO_SANITIZE=OFF -DCASCATO_TESTS=OFF >/dev/null
cmake --build build/fuzz -j "$(nproc)"

mkdir -p build/fuzz/artifacts
found=0
for target in build/fuzz/fuzz/fuzz_*; do
    [ -f "$target" ] && [ -x "$target" ] || continue
    found=1
    name=$(basename "$target")
    corpus=build/fuzz/corpus/$name
    mkdir -p "$corpus"
    seeds=()
    if [ -d "fuzz/seeds/$name" ]; then seeds=("fuzz/seeds/$name"); fi
    echo "--- $name for ${seconds}s"
    ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
        "$target" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
        -artifact_prefix=build/fuzz/artifacts/"$name"- "$corpus" "${seeds[@]}"
done
if [ "$found" = 0 ]; then
    echo "no fuzz targets were built" >&2
    exit 1
fi
