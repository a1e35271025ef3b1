#!/usr/bin/env bash
# Checks a built Cascato.exe: PE headers, imports and every resource (tools/check-resources.py).
# Usage: tools/check-resources.sh [EXE]   (default dist/Cascato.exe)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
exec python3 "$here/check-resources.py" "${1:-$here/../dist/Cascato.exe}"
