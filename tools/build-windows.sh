#!/usr/bin/env bash
# Builds the Windows program: configures build/windows with the mingw-w64 toolchain file, builds
# Cascato.exe there and copies it to dist/Cascato.exe, the file a Windows user takes away, with the
# guide (dist/Cascato.html) and an example favourites list (dist/CascaVF-example.TXT); then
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
mkdir -p dist
# Through a temporary name, so that no one ever starts a half-copied file.
cp "$build/Cascato.exe" dist/.Cascato.exe.part
mv -f dist/.Cascato.exe.part dist/Cascato.exe
echo "build-windows: dist/Cascato.exe ($(stat -c %s dist/Cascato.exe) bytes)"
# Beside it: the guide as one page a browser opens (F1 names it when there is no help file), and
# an example favourites list as Notepad saves it on a Japanese system: code page 932, CR LF.
python3 tools/make_guide.py README.md dist/Cascato.html
iconv -f UTF-8 -t CP932 res/CascaVF-example.txt | sed 's/$/\r/' > dist/.CascaVF-example.TXT.part
mv -f dist/.CascaVF-example.TXT.part dist/CascaVF-example.TXT
echo "build-windows: dist/Cascato.html, dist/CascaVF-example.TXT"
cascato_windows_build
