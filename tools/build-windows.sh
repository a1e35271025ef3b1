#!/usr/bin/env bash
# Builds the Windows program: configures build/windows with the mingw-w64 toolchain file, builds
# Cascato.exe there and copies it to dist/Cascato.exe, the file a Windows user takes away, with the
# guide (dist/Cascato.html) and the example list files (tools/common.sh, cascato_user_files); then
# builds the rest of that build (the conformance suite's program and the end-to-end test programs,
# in build/windows/e2e/programs), so that a failure there still leaves dist/Cascato.exe in place
# but fails the script.
# Usage: tools/build-windows.sh   (CASCATO_WINDOWS_BUILD=folder builds elsewhere)
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=common.sh
source tools/common.sh
build=$CASCATO_WINDOWS_BUILD
cascato_windows_build Cascato
cascato_user_files "$build/Cascato.exe" dist
echo "build-windows: dist/Cascato.exe ($(stat -c %s dist/Cascato.exe) bytes), ${CASCATO_USER_FILES[*]:1}"
cascato_windows_build
