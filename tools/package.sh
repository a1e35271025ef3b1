#!/usr/bin/env bash
# Builds the package a Windows user downloads: OUT/Cascato-<version>.zip (default OUT: dist),
# holding Cascato.exe, the guide, the example list files and SHA256SUMS (their checksums).
#
# Usage: tools/package.sh [OUT]   (CASCATO_WINDOWS_BUILD=folder builds Cascato.exe elsewhere)
#
# The same commit gives the same bytes, in any checkout and build folder: the executable's header
# carries no link time and its objects no folder names (CMakeLists.txt), and the zip holds its
# files in one order, each with the same date (1980-01-01 00:00), the same attributes and no
# extra fields. tools/test-all.sh windows builds it twice, in two build folders, and compares.
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=common.sh
source tools/common.sh
out=${1:-dist}
version=$(cascato_version)
[ -n "$version" ] || { echo "package: no FILEVERSION in res/cascato.rc" >&2; exit 1; }
cascato_windows_build Cascato
stage=$out/.package
rm -rf "$stage"
cascato_user_files "$CASCATO_WINDOWS_BUILD/Cascato.exe" "$stage"
(cd "$stage" && sha256sum -- "${CASCATO_USER_FILES[@]}") > "$stage/SHA256SUMS"
zip=$out/Cascato-$version.zip
python3 - "$stage" "$zip" "${CASCATO_USER_FILES[@]}" SHA256SUMS <<'EOF'
import os
import sys
import zipfile

stage, target, names = sys.argv[1], sys.argv[2], sys.argv[3:]
with zipfile.ZipFile(target + ".part", "w") as archive:
    for name in names:
        info = zipfile.ZipInfo(name, date_time=(1980, 1, 1, 0, 0, 0))
        info.compress_type = zipfile.ZIP_DEFLATED
        info.create_system = 0  # made on "MS-DOS": no Unix owner or mode bits
        info.external_attr = 0x20  # FILE_ATTRIBUTE_ARCHIVE, as Windows' own zips give a file
        with open(os.path.join(stage, name), "rb") as f:
            archive.writestr(info, f.read(), compresslevel=9)
os.replace(target + ".part", target)
EOF
rm -rf "$stage"
echo "package: $zip ($(stat -c %s "$zip") bytes)"
sha256sum "$zip"
