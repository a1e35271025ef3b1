#!/usr/bin/env bash
# Checks a built Cascato.exe: PE headers, imports and every resource, and the program's objects
# when the build's object list is there (tools/check-resources.py).
# Usage: tools/check-resources.sh [EXE [OBJECT-LIST]]
#   (defaults dist/Cascato.exe and build/windows/cascato_objects.txt)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
exe=${1:-$here/../dist/Cascato.exe}
objects=${2:-$here/../build/windows/cascato_objects.txt}
args=("$exe")
if [ -f "$objects" ]; then args+=(--objects "$objects"); fi
exec python3 "$here/check-resources.py" "${args[@]}"
