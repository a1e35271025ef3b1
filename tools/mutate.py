#!/usr/bin/env python3
"""Plants one-line faults in the program's sources, one at a time, and runs the host unit tests
after each, to show where the tests are blind. Run by hand; it is no gate and keeps no score.

Each mutant changes one spot of one line: a comparison made strict or loose, == and != swapped,
&& and || swapped, a ! dropped, a number one higher or lower, or a call statement deleted. The
source is restored after every mutant (also on Ctrl-C). Mutants that do not compile are skipped.
A comparison that only chooses between its own two sides (`a < b ? a : b`, `if (a < b) { a = b; }`)
is left alone: made strict or loose it is the same program.

    tools/mutate.py src/menu/input_polling.cpp            # every mutant of one file
    tools/mutate.py src/core/*.cpp --lines 40-90 --sample 30 --seed 2
    tools/mutate.py src/sources/folder_menu.cpp --list    # the mutants only, nothing built
    tools/mutate.py src/core/menu_loop.cpp --match TrackPopupMenu   # the lines holding a text
    tools/mutate.py src/core/text.cpp --kind " to <="     # one kind of mutant (its label holds the text)

The mutants are planted in a copy of the checkout's files (build/mutation/tree, taken afresh at
every run, uncommitted changes included), so the checkout and its builds are never touched; the
copy is built in build/mutation/build (ASan and UBSan, as the ordinary host build, so that a
planted overflow fails a test). The surviving mutants are printed at the end, with their line.
"""
import argparse
import os
import random
import re
import signal
import subprocess
import sys
import time

CHECKOUT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
ROOT = os.path.join(CHECKOUT, "build", "mutation", "tree")
BUILD = os.path.join(CHECKOUT, "build", "mutation", "build")

# Lines never mutated: comments, preprocessor lines, static checks, bare braces.
SKIP = re.compile(r"^\s*(//|#|static_assert|\}|\{|$)")

OPERATORS = [
    ("<= to <", re.compile(r"(?<![<>=!])<=(?!=)"), lambda m: "<"),
    (">= to >", re.compile(r"(?<![<>=!-])>=(?!=)"), lambda m: ">"),
    ("< to <=", re.compile(r"(?<![<])\s<\s(?![<=])"), lambda m: " <= "),
    ("> to >=", re.compile(r"(?<![>\-])\s>\s(?![>=])"), lambda m: " >= "),
    ("== to !=", re.compile(r"=="), lambda m: "!="),
    ("!= to ==", re.compile(r"!="), lambda m: "=="),
    ("&& to ||", re.compile(r"&&"), lambda m: "||"),
    ("|| to &&", re.compile(r"\|\|"), lambda m: "&&"),
    ("drop !", re.compile(r"!(?=[\w(])"), lambda m: ""),
    ("number + 1", re.compile(r"(?<![\w.])(0x[0-9A-Fa-f]+|\d+)(?![\w.])"),
     lambda m: Bump(m.group(1), 1)),
    ("number - 1", re.compile(r"(?<![\w.])(0x[0-9A-Fa-f]+|[1-9]\d*)(?![\w.])"),
     lambda m: Bump(m.group(1), -1)),
]
# A whole statement that is a call: `Name(...);` or `launcher.x = ...;` is left alone.
CALL_STATEMENT = re.compile(r"^\s*(if \(.*\) )?[A-Z]\w*\(.*\);\s*$")


def Bump(text, delta):
    value = int(text, 16) + delta if text.lower().startswith("0x") else int(text) + delta
    if value < 0:
        return None
    return hex(value).upper().replace("X", "x") if text.lower().startswith("0x") else str(value)


COMPARISONS = ("< to <=", "> to >=", "<= to <", ">= to >")
OPERAND = r"[A-Za-z_0-9.]+(?:->[A-Za-z_0-9.]+)*"


def IsClamp(code, m, following):
    """Whether the comparison at m only chooses between its own two sides: `a < b ? a : b`, or
    `if (a < b) {` whose one statement is `a = b;`. At equality both choices are one value, so a
    strict or loose comparison there is the same program."""
    left = re.search(r"(?:^|[=(,?:]|return)\s*(" + OPERAND + r")\s*$", code[:m.start()])
    right = re.match(r"\s*(" + OPERAND + r")", code[m.end():])
    if not left or not right or re.search(r"[=!<>]=\s*" + re.escape(left.group(1)) + r"\s*$", code[:m.start()]):
        return False
    a, b = left.group(1), right.group(1)
    arms = re.match(r"\s*\?\s*(" + OPERAND + r")\s*:\s*(?:\w+\{(" + OPERAND + r")\}|(" + OPERAND + r"))\s*(?:[;),]|$)",
                    code[m.end() + right.end():])
    if arms and {arms.group(1), arms.group(2) or arms.group(3)} == {a, b}:
        return True
    condition = "if (%s %s %s) {" % (a, m.group(0).strip(), b)
    body = [text.split("//")[0].strip() for text in following]
    return code.strip() == condition and body == ["%s = %s;" % (a, b), "}"]


def Mutants(path, line_range):
    with open(path, encoding="utf-8") as f:
        lines = f.read().split("\n")
    for number, line in enumerate(lines, 1):
        if line_range and not (line_range[0] <= number <= line_range[1]):
            continue
        code = line.split("//")[0]
        if SKIP.match(code) or '"' in code and code.count('"') % 2:
            continue
        for name, pattern, replace in OPERATORS:
            for m in pattern.finditer(code):
                if InString(code, m.start()):
                    continue
                if name in COMPARISONS and IsClamp(code, m, lines[number:number + 2]):
                    continue
                new = replace(m)
                if new is None:
                    continue
                mutated = code[:m.start()] + new + code[m.end():] + line[len(code):]
                yield number, name, line, mutated
        if CALL_STATEMENT.match(code):
            yield number, "delete call", line, ""


def Selected(mutants, match, kind):
    """The mutants of lines holding match and of a label holding kind (either may be None)."""
    return [m for m in mutants if (not match or match in m[2]) and (not kind or kind in m[1])]


def InString(code, position):
    return code[:position].count('"') % 2 == 1 or code[:position].count("'") % 2 == 1


def CopyCheckout():
    files = subprocess.run(["git", "ls-files", "-z", "--cached", "--others", "--exclude-standard"],
                           cwd=CHECKOUT, stdout=subprocess.PIPE, check=True).stdout.split(b"\0")
    for name in files:
        if not name:
            continue
        source = os.path.join(CHECKOUT, name.decode())
        target = os.path.join(ROOT, name.decode())
        if not os.path.isfile(source):
            continue
        with open(source, "rb") as f:
            data = f.read()
        if os.path.exists(target):
            with open(target, "rb") as f:
                if f.read() == data:
                    continue  # unchanged: keep its time, so that ninja does not rebuild it
        os.makedirs(os.path.dirname(target), exist_ok=True)
        with open(target, "wb") as f:
            f.write(data)


def Configure():
    if not os.path.exists(os.path.join(BUILD, "build.ninja")):
        subprocess.run(["cmake", "-S", ROOT, "-B", BUILD, "-G", "Ninja", "-DCMAKE_BUILD_TYPE=Debug",
                        "-DCASCATO_SANITIZE=ON"], check=True, stdout=subprocess.DEVNULL)


def Build():
    r = subprocess.run(["cmake", "--build", BUILD, "-j", "4"], stdout=subprocess.PIPE,
                       stderr=subprocess.STDOUT)
    return r.returncode == 0


def TestPrograms(source):
    tests = sorted(os.path.join(BUILD, "tests", t) for t in os.listdir(os.path.join(BUILD, "tests"))
                   if t.startswith("test_") and os.access(os.path.join(BUILD, "tests", t), os.X_OK)
                   and "." not in t and "[" not in t)
    # The tests named after the source first: they usually fail first.
    stem = os.path.splitext(os.path.basename(source))[0]
    return sorted(tests, key=lambda t: 0 if stem in os.path.basename(t) else 1)


def Killed(source):
    """The first test program that fails, or None when all pass."""
    env = dict(os.environ, ASAN_OPTIONS="detect_leaks=0", UBSAN_OPTIONS="halt_on_error=1")
    for test in TestPrograms(source):
        try:
            r = subprocess.run([test, "--gtest_brief=1"], stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL, timeout=120, env=env)
        except subprocess.TimeoutExpired:
            return os.path.basename(test) + " (time-out)"
        if r.returncode != 0:
            return os.path.basename(test)
    return None


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("sources", nargs="+")
    parser.add_argument("--lines", help="only lines A-B")
    parser.add_argument("--match", help="only lines that contain this text")
    parser.add_argument("--kind", help="only mutants whose label contains this text (\" to <=\", \"delete call\")")
    parser.add_argument("--sample", type=int, help="at most this many mutants per file, chosen at random")
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--list", action="store_true", help="print the mutants and stop")
    args = parser.parse_args()
    line_range = tuple(int(x) for x in args.lines.split("-")) if args.lines else None

    # --list reads the checkout itself: the copy may be in use by a run of this tool (refreshing
    # it would take a planted mutant out under that run's build).
    tree = CHECKOUT if args.list else ROOT
    if not args.list:
        CopyCheckout()
        Configure()
        if not Build():
            sys.exit("the unmutated sources do not build in " + BUILD)
        if Killed(args.sources[0]):
            sys.exit("the unmutated sources fail a test: fix that first")

    survivors = []
    counts = {"killed": 0, "survived": 0, "no build": 0}
    for source in args.sources:
        path = os.path.join(tree, os.path.relpath(os.path.abspath(source), CHECKOUT))
        mutants = Selected(Mutants(path, line_range), args.match, args.kind)
        if args.sample and len(mutants) > args.sample:
            mutants = sorted(random.Random(args.seed).sample(mutants, args.sample))
        if args.list:
            for number, name, before, after in mutants:
                print("%s:%d %s\n    %s\n    %s" % (os.path.relpath(path, tree), number, name, before.strip(),
                                                 after.strip() or "(deleted)"))
            continue
        with open(path, encoding="utf-8") as f:
            original = f.read()
        lines = original.split("\n")

        def Restore(*_):
            with open(path, "w", encoding="utf-8") as f:
                f.write(original)
            if _:
                sys.exit(1)

        signal.signal(signal.SIGINT, Restore)
        signal.signal(signal.SIGTERM, Restore)
        try:
            for number, name, before, after in mutants:
                label = "%s:%d %s" % (os.path.relpath(path, tree), number, name)
                changed = lines[:number - 1] + [after] + lines[number:]
                with open(path, "w", encoding="utf-8") as f:
                    f.write("\n".join(changed))
                start = time.time()
                if not Build():
                    counts["no build"] += 1
                    result = "no build"
                else:
                    killer = Killed(source)
                    if killer:
                        counts["killed"] += 1
                        result = "killed by " + killer
                    else:
                        counts["survived"] += 1
                        result = "SURVIVED"
                        survivors.append((label, before.strip(), after.strip() or "(deleted)"))
                print("%-60s %s (%.0fs)" % (label, result, time.time() - start), flush=True)
        finally:
            Restore()
    if not args.list:
        Build()  # leave the build matching the sources
        print("\n%(killed)d killed, %(survived)d survived, %(no build)d did not build" % counts)
        for label, before, after in survivors:
            print("survived: %s\n    %s\n    %s" % (label, before, after))


if __name__ == "__main__":
    main()
