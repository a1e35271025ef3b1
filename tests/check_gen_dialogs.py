#!/usr/bin/env python3
"""Checks tools/gen_dialogs.py against the build's resource compiler: each row is a resource
script compiled by both, and every dialog template must come out the same, byte for byte; the
scripts the generator refuses must be refused with a reason.

Usage: check_gen_dialogs.py --windres i686-w64-mingw32-windres
Prints one line per failed row and exits 1 when any failed."""
import argparse
import os
import struct
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(os.path.dirname(HERE), "tools"))
import gen_dialogs  # noqa: E402

SAME = [
    ("no STYLE: a popup with a border and a system menu; CAPTION adds WS_CAPTION", """
1 DIALOG 1, 2, 30, 40
CAPTION "Caption ""q"" \xe9 \u30ab"
BEGIN
END
"""),
    ("STYLE gives the whole style, NOT clears bits, FONT adds DS_SETFONT", """
2 DIALOG DISCARDABLE 0, 0, 10, 10
STYLE 0x80000000 | 0x00080000 | NOT 0x00080000 | 0x4
EXSTYLE 0x8
FONT 8, "MS Shell Dlg"
BEGIN
END
"""),
    ("menu and class by number and by name, in upper case", """
3 DIALOG 0, 0, 10, 10
MENU 9
CLASS "MyClass"
BEGIN
END
4 DIALOG 0, 0, 10, 10
MENU MyMenu
CLASS 7
BEGIN
END
"""),
    ("controls: classes by atom and by name, texts by string and by number, extended styles", """
5 DIALOG 0, 0, 100, 50
STYLE 0x80C809E1
FONT 9, L"\\xFF2D\\xFF33 \\xFF30\\x30B4\\x30B7\\x30C3\\x30AF"
BEGIN
    CONTROL "OK", 1, 0x80, 0x50000001, 146, 30, 26, 12
    CONTROL "a", 5, "button", 0x1, 1, 2, 3, 4
    CONTROL "bc", 6, "Edit", NOT 0x10000000 | 0x80, -1, -2, 3, 4, 0x200
    CONTROL 107, 7, "STATIC", 3, 1, 2, 3, 4
    CONTROL "x\\ty\\x41", 0xFFFF, "SysListView32", 0, 1, 2, 3, 4
    CONTROL "", 1002, 0x85, 0x50210042, 4, 30, 138, 136
END
"""),
    ("numbers: decimal, hexadecimal, the L suffix, sums and differences", """
6 DIALOG 10 + 5, 0x20 - 1, 100L, 50
STYLE (0x80000000 | 0x40000) | 1
LANGUAGE 0x11, 1
BEGIN
    CONTROL "\u4e00\u4e8c", 3 + 4, 0x82, 0x100 | 0x2, 1, 2, 3, 4
END
"""),
    ("the rest of a script is passed over", """
// a comment
/* a block
   comment 10 DIALOG */
#pragma code_page(65001)
STRINGTABLE
BEGIN
    1, L"a DIALOG in a string"
END
7 DIALOG 0, 0, 1, 1
BEGIN
END
"""),
]

REFUSED = [
    ("an extended dialog", "8 DIALOGEX 0, 0, 1, 1\nBEGIN\nEND\n"),
    ("a named dialog", "NAMED DIALOG 0, 0, 1, 1\nBEGIN\nEND\n"),
    ("a U suffix", "12 DIALOG 0, 0, 1, 1U\nBEGIN\nEND\n"),
    ("a sum in a style", "13 DIALOG 0, 0, 1, 1\nSTYLE 0x80000000 + 1\nBEGIN\nEND\n"),
    ("a symbol", "9 DIALOG 0, 0, 1, 1\nSTYLE WS_POPUP\nBEGIN\nEND\n"),
    ("a control statement other than CONTROL", '10 DIALOG 0, 0, 1, 1\nBEGIN\n LTEXT "a", 1, 0, 0, 1, 1\nEND\n'),
    ("a script that ends inside a dialog", "11 DIALOG 0, 0, 1, 1\nBEGIN\n"),
]


def compiled_dialogs(windres, script):
    """{id: bytes} of the dialogs the resource compiler writes into a .res file."""
    with tempfile.TemporaryDirectory() as tmp:
        rc, res = os.path.join(tmp, "t.rc"), os.path.join(tmp, "t.res")
        with open(rc, "w", encoding="utf-8") as f:
            f.write(script)
        subprocess.run([windres, "-c", "65001", rc, "-O", "res", "-o", res], check=True, capture_output=True, cwd=tmp)
        with open(res, "rb") as f:
            data = f.read()
    found, pos = {}, 0
    while pos + 8 <= len(data):
        size, header = struct.unpack_from("<II", data, pos)
        rtype = struct.unpack_from("<HH", data, pos + 8)
        name = struct.unpack_from("<HH", data, pos + 12)
        if rtype == (0xFFFF, 5) and name[0] == 0xFFFF:
            found[name[1]] = data[pos + header:pos + header + size]
        pos = (pos + header + size + 3) & ~3
    return found


def generated_dialogs(script):
    with tempfile.TemporaryDirectory() as tmp:
        rc = os.path.join(tmp, "t.rc")
        with open(rc, "w", encoding="utf-8") as f:
            f.write(script)
        return gen_dialogs.dialog_templates(rc)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--windres", required=True)
    args = parser.parse_args()
    failures = []
    for name, script in SAME:
        try:
            theirs = compiled_dialogs(args.windres, script)
        except subprocess.CalledProcessError as error:
            failures.append("%s: the resource compiler refused it: %s" % (name, error.stderr.decode(errors="replace").strip()))
            continue
        try:
            mine = generated_dialogs(script)
        except gen_dialogs.ScriptError as error:
            failures.append("%s: gen_dialogs refused it: %s" % (name, error))
            continue
        if sorted(mine) != sorted(theirs) or not theirs:
            failures.append("%s: dialogs %s, the resource compiler's %s" % (name, sorted(mine), sorted(theirs)))
        for did in sorted(set(mine) & set(theirs)):
            if mine[did] != theirs[did]:
                failures.append("%s: dialog %d is\n  %s\nnot\n  %s" % (name, did, mine[did].hex(), theirs[did].hex()))
    for name, script in REFUSED:
        try:
            generated_dialogs(script)
            failures.append("%s: gen_dialogs wrote it" % name)
        except gen_dialogs.ScriptError:
            pass
    for failure in failures:
        print("check_gen_dialogs: " + failure, file=sys.stderr)
    if not failures:
        print("check_gen_dialogs: %d scripts as the resource compiler writes them, %d refused" % (len(SAME), len(REFUSED)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
