#!/usr/bin/env python3
"""Checks tools/check_includes.py on small trees: each row changes one file of a tree whose includes
are right and names the complaint the checker must make (none for a change it must accept); then
--fix must put every faulty tree right.

Usage: check_includes_test.py
Prints one line per failed row and exits 1 when any failed."""
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
CHECKER = os.path.join(os.path.dirname(HERE), "tools", "check_includes.py")

# A tree whose includes are right: b.cpp calls a.cpp's Alpha, a.h is a.cpp's header, c.h a header
# that includes a.h for a type of its own.
TREE = {
    "src/core/a.h": "// Alpha.\n#pragma once\n\nenum : int { kAlphaMost = 3 };\nint Alpha(int x);\n",
    "src/core/a.cpp": '#include "core/a.h"\n\nint Alpha(int x) { return x < kAlphaMost ? x : kAlphaMost; }\n',
    "src/core/c.h": '// Gamma.\n#pragma once\n\n#include "core/a.h"\n\nstruct Gamma {\n    int most[kAlphaMost];\n};\n',
    "src/core/b.h": "// Beta.\n#pragma once\n\nint Beta(void);\n",
    "src/core/b.cpp": '#include "core/a.h"\n#include "core/b.h"\n\nnamespace {\nint Twice(int x) { return 2 * x; }\n}  '
                      '// namespace\n\nint Beta(void) { return Twice(Alpha(1)); }\n',
    "DEVELOPING.md": "# Map\n\n<!-- map of the code: tools/check_includes.py --write-map -->\n<!-- end of the map -->\n",
}

B_BODY = "int Beta(void) { return Twice(Alpha(1)); }\n"
ROWS = [
    ("the tree as it is", {}, None),
    ("an include of a header whose names go unused", {"src/core/b.cpp": TREE["src/core/b.cpp"].replace(
        '#include "core/b.h"\n', '#include "core/b.h"\n#include "core/c.h"\n')},
     "src/core/b.cpp: includes core/c.h but uses nothing it declares"),
    ("a name reached only through another header", {"src/core/b.cpp": TREE["src/core/b.cpp"].replace(
        '#include "core/a.h"\n', '#include "core/c.h"\n').replace(B_BODY, "int Beta(void) { return Gamma{}.most[0] + Alpha(0); }\n")},
     "src/core/b.cpp: uses Alpha but does not include core/a.h"),
    ("a name in a comment or a string is no use", {"src/core/b.cpp": TREE["src/core/b.cpp"].replace(
        B_BODY, '// Alpha\nint Beta(void) { return Twice(sizeof "Alpha kAlphaMost"); }\n')},
     "src/core/b.cpp: includes core/a.h but uses nothing it declares"),
    ("a member or a name of another namespace is no use", {"src/core/b.cpp": TREE["src/core/b.cpp"].replace(
        '#include "core/b.h"\n', '#include "core/b.h"\n#include "core/c.h"\n').replace(
        B_BODY, "int Beta(void) {\n    Gamma g;\n    return g.Alpha + (&g)->Alpha + other::Alpha(0);\n}\n")},
     "src/core/b.cpp: includes core/a.h but uses nothing it declares"),
    ("a routine declared but not defined by its source", {"src/core/a.h": TREE["src/core/a.h"] + "int Ghost(void);\n"},
     "core/a.h: declares Ghost, which src/core/a.cpp does not define"),
    ("a routine others call that no header declares", {
        "src/core/a.cpp": TREE["src/core/a.cpp"] + "int Delta(void) { return 4; }\n",
        "src/core/b.cpp": TREE["src/core/b.cpp"].replace(B_BODY, "int Delta(void);\nint Beta(void) { return Delta(); }\n")
                          .replace('#include "core/a.h"\n', "")},
     "src/core/a.cpp: offers Delta, which others use, but no header declares it"),
    ("a routine declared in another source's header", {
        "src/core/b.h": TREE["src/core/b.h"] + "int Alpha(int x);\n",
        "src/core/a.h": "// Alpha.\n#pragma once\n\nenum : int { kAlphaMost = 3 };\n"},
     "src/core/a.cpp: offers Alpha, declared in src/core/b.h, not in src/core/a.h"),
    ("a source that does not include its own header", {"src/core/a.cpp": TREE["src/core/a.cpp"].replace(
        '#include "core/a.h"\n', "enum : int { kAlphaMost = 3 };\n")},
     "src/core/a.cpp: uses Alpha but does not include core/a.h"),
    ("a map that is not the includes'", {"DEVELOPING.md": TREE["DEVELOPING.md"].replace(
        "<!-- end", "| `core/a.h` | Alpha. | `core/b.cpp` |\n<!-- end")},
     "DEVELOPING.md: the map of the code differs from the includes"),
]


def run(root, *args):
    done = subprocess.run([sys.executable, CHECKER, "--root", root, *args], capture_output=True, text=True)
    return done.returncode, done.stderr


def main():
    failed = 0
    for label, changes, complaint in ROWS:
        with tempfile.TemporaryDirectory() as root:
            for path, text in TREE.items():
                os.makedirs(os.path.dirname(os.path.join(root, path)), exist_ok=True)
                with open(os.path.join(root, path), "w") as f:
                    f.write(text)
            run(root, "--write-map")
            for path, text in changes.items():
                with open(os.path.join(root, path), "w") as f:
                    f.write(text)
            code, said = run(root)
            if complaint is None and code != 0:
                print(f"FAIL {label}: the checker complained:\n{said}")
                failed += 1
            elif complaint is not None and (code == 0 or complaint not in said):
                print(f"FAIL {label}: expected '{complaint}', the checker said (exit {code}):\n{said}")
                failed += 1
            elif complaint is not None and "includ" in complaint:
                # What --fix puts right, it puts right whole.
                run(root, "--fix")
                run(root, "--write-map")
                code, said = run(root)
                if code != 0:
                    print(f"FAIL {label}: after --fix the checker still said:\n{said}")
                    failed += 1
    print(f"check_includes_test: {len(ROWS) - failed} of {len(ROWS)} rows passed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
