#!/usr/bin/env python3
"""Checks which mutants tools/mutate.py plants on which line: each row is one source line and the
comparison mutants it must get, each with the line as mutated (none where the operator is a shift,
an arrow, a template's brackets, an include, or sits in a comment or a string, nor where the
comparison only chooses between its own two sides); then --kind's filter on one small file.

Usage: mutate_test.py
Prints one line per failed row and exits 1 when any failed."""
import importlib.util
import os
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
found = importlib.util.spec_from_file_location("mutate", os.path.join(os.path.dirname(HERE), "tools", "mutate.py"))
mutate = importlib.util.module_from_spec(found)
found.loader.exec_module(mutate)

COMPARISONS = ("< to <=", "> to >=", "<= to <", ">= to >")
ROWS = [
    ("    for (int i = 0; i < used; ++i) {", [("< to <=", "    for (int i = 0; i <= used; ++i) {")]),
    ("    if (count > max) {", [("> to >=", "    if (count >= max) {")]),
    ("    if (list[i] < 3 && size(x) > n) {", [("< to <=", "    if (list[i] <= 3 && size(x) > n) {"),
                                               ("> to >=", "    if (list[i] < 3 && size(x) >= n) {")]),
    ("    if (a <= b || c >= d) {", [("<= to <", "    if (a < b || c >= d) {"),
                                     (">= to >", "    if (a <= b || c > d) {")]),
    ("    return length < kRoom - 1;  // a > b", [("< to <=", "    return length <= kRoom - 1;  // a > b")]),
    ("    x = a << b;", []),
    ("    x = a >> b;", []),
    ("    x <<= 2;", []),
    ("    p->next = q;", []),
    ("    if (p->next > q) {", [("> to >=", "    if (p->next >= q) {")]),
    ("template <T>", []),
    ("std::vector<int> v;", []),
    ("#include <x>", []),
    ("#if A < B", []),
    ("// i < used", []),
    ('    Print("i < used");', []),
    ("    Print('<', a > b);", [("> to >=", "    Print('<', a >= b);")]),
    # A comparison that only chooses between its two sides is the same program strict or loose.
    ("    int n = lines < kMax ? lines : kMax;", []),
    ("    int n = room <= kRoom ? room : int{kRoom};", []),
    ("    int most = a > b.c ? b.c : a;", []),
    ("    return length < room ? length : room - 1;", [("< to <=", "    return length <= room ? length : room - 1;")]),
    ("    int n = y + lines < kMax ? lines : kMax;", [("< to <=", "    int n = y + lines <= kMax ? lines : kMax;")]),
    ("    if (rows < 1) {\n        rows = 1;  // one row at least\n    }", []),
    ("    if (rows < 1) {\n        rows = 2;\n    }", [("< to <=", "    if (rows <= 1) {")]),
    ("    if (rows < 1) {\n        rows = 1;\n        ++n;\n    }", [("< to <=", "    if (rows <= 1) {")]),
]


def Planted(line):
    with tempfile.NamedTemporaryFile("w", suffix=".cpp", delete=False, encoding="utf-8") as f:
        f.write(line + "\n")
    try:
        return list(mutate.Mutants(f.name, None))
    finally:
        os.unlink(f.name)


def main():
    failed = 0
    for line, expected in ROWS:
        got = [(name, after) for number, name, _, after in Planted(line) if name in COMPARISONS and number == 1]
        if sorted(got) != sorted(expected):
            print("%r: expected %r, got %r" % (line, expected, got))
            failed += 1
    # --kind keeps the mutants whose label holds its text; --match the lines that hold its text.
    text = "if (i < used) {\n    k = n > 1;\n}\n"
    with tempfile.NamedTemporaryFile("w", suffix=".cpp", delete=False, encoding="utf-8") as f:
        f.write(text)
    try:
        every = list(mutate.Mutants(f.name, None))
    finally:
        os.unlink(f.name)
    for kind, match, labels in [(" to <=", None, [(1, "< to <=")]), (" to >=", None, [(2, "> to >=")]),
                                ("number", None, [(2, "number + 1"), (2, "number - 1")]),
                                (None, "used", [(1, "< to <=")]), (" to <=", "k =", [])]:
        got = [(number, name) for number, name, _, _ in mutate.Selected(every, match, kind)]
        if got != labels:
            print("--kind %r --match %r: expected %r, got %r" % (kind, match, labels, got))
            failed += 1
    if failed:
        sys.exit(1)


if __name__ == "__main__":
    main()
