#!/usr/bin/env bash
# The one layout of the C++ sources: .clang-format's, with braces around every statement body, and
# includes of exactly the headers each file uses (tools/check_includes.py).
#
#   tools/style.sh check   lists what differs and exits non-zero when anything does
#   tools/style.sh fix     puts the braces and the includes in and lays the sources out
#
# The layout is clang-format's alone. The braces come from clang-tidy, which must see each file
# compiled, so it reads the compile commands of the host build (build/host: the stand-in, the
# unit tests, the conformance suite's host side), the fuzz targets' build (build/fuzz), the
# benchmarks' build (build/bench) and the Windows build (CASCATO_WINDOWS_BUILD: the Windows-only
# sources, the end-to-end programs); each must have been built first (tools/test-all.sh host fuzz
# bench windows), since some sources include generated headers.
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=common.sh
source tools/common.sh
mode=${1:-}
case "$mode" in
    check|fix) ;;
    *) echo "usage: tools/style.sh check|fix" >&2; exit 2 ;;
esac
jobs=${CASCATO_JOBS:-$(nproc)}

mapfile -t sources < <(git ls-files -- '*.cpp' '*.h' | grep -E '^(src|platform|tests|conformance|bench|fuzz|e2e)/')

# The mingw-w64 compiler's own C++ headers, which clang does not find by itself for that target.
mingw_includes=()
if command -v i686-w64-mingw32-g++ >/dev/null 2>&1; then
    while read -r folder; do
        mingw_includes+=("-extra-arg=-isystem$folder")
    done < <(echo | i686-w64-mingw32-g++ -xc++ -E -v - 2>&1 |
        sed -n '/#include <...> search starts here/,/End of search list/p' | grep '^ /' | sed 's/^ //')
fi

# braces BUILD FILTER [EXTRA...]: clang-tidy's readability-braces-around-statements over the
# project's files compiled in BUILD whose paths match FILTER.
braces() {
    local build=$1 filter=$2
    shift 2
    if [ ! -f "$build/compile_commands.json" ]; then
        echo "style: $build has no compile commands; build it first (tools/test-all.sh host fuzz bench windows)" >&2
        return 1
    fi
    local fix=()
    if [ "$mode" = fix ]; then fix=(-fix); fi
    local log
    log=$(mktemp)
    run-clang-tidy -p "$build" -j "$jobs" -quiet "${fix[@]}" "$@" \
        -checks='-*,readability-braces-around-statements' \
        -header-filter="^$PWD/(src|platform|tests|conformance|bench|e2e)/" \
        "^$PWD/($filter)" 2>&1 | sed 's/\x1b\[[0-9;]*m//g' >"$log" || true
    if grep -q 'error:' "$log"; then
        grep 'error:' "$log" | head -20 >&2
        rm -f "$log"
        echo "style: clang-tidy could not read every source" >&2
        return 1
    fi
    local missing
    missing=$(grep -c 'warning: statement should be inside braces' "$log" || true)
    if [ "$mode" = check ] && [ "$missing" != 0 ]; then
        grep -A2 'warning: statement should be inside braces' "$log" | head -40 >&2
        rm -f "$log"
        echo "style: $missing statement bodies without braces (tools/style.sh fix puts them in)" >&2
        return 1
    fi
    rm -f "$log"
}

status=0
# The includes: each file includes the headers of what it uses, and DEVELOPING.md's map of the code
# is the one they draw (tools/check_includes.py).
if [ "$mode" = fix ]; then
    python3 tools/check_includes.py --fix
    python3 tools/check_includes.py --write-map
fi
python3 tools/check_includes.py || status=1

braces build/host 'src|platform/standin|tests/|conformance/' || status=1
braces build/fuzz 'fuzz/' || status=1
braces build/bench 'bench/' || status=1
braces "$CASCATO_WINDOWS_BUILD" 'platform/win32|e2e/programs|tests/wine' "${mingw_includes[@]}" || status=1

if [ "$mode" = fix ]; then
    clang-format -i "${sources[@]}"
    echo "style: ${#sources[@]} sources laid out"
elif ! clang-format --dry-run -Werror "${sources[@]}" 2>/dev/null; then
    clang-format --dry-run "${sources[@]}" 2>&1 | grep -E '^[^ ].*: warning' | cut -d: -f1 | sort -u | sed 's/^/style: not laid out: /' >&2
    status=1
fi
if [ "$status" = 0 ]; then echo "style: ${#sources[@]} sources follow the layout"; fi
exit "$status"
