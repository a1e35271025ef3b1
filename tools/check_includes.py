#!/usr/bin/env python3
"""The includes of the sources are the map of the code: each file includes the headers of what it
uses, and nothing else. This checks that they do, and prints or checks DEVELOPING.md's map.

    tools/check_includes.py            checks every source (the `style` part runs this)
    tools/check_includes.py --fix      rewrites the includes of the program's headers to what each file uses
    tools/check_includes.py --map      prints the map of the code (the table in DEVELOPING.md)
    tools/check_includes.py --write-map   puts that table into DEVELOPING.md

The program's headers are the headers of src/ and texts.h (whose names are res/texts.txt's); the
fixtures' headers are tests/support's. For every C++ source of src/, tests/, bench/, fuzz/ and
conformance/ it checks:
  - each program or fixture header the file includes declares a name the file uses;
  - each name the file uses that a header of src/ or texts.h declares is declared by a header the
    file includes itself (a header that another header happens to include does not count);
  - each routine a source of src/ offers (defined outside an anonymous namespace) is declared in the
    header beside it, and that header declares nothing the source does not define, except for the
    shared headers (launcher_state.h, text.h, handles.h, procedure_lookup.h), which are not one
    source's;
and that DEVELOPING.md's map is the one the includes draw.

The names are found by regular expressions over the sources with their comments, strings and
preprocessor lines taken out: a header declares the names of its top-level functions, variables,
types, typedefs and enumerators; a file uses every identifier it spells, except those after `.`,
`->` or `::` (members, and names of other namespaces).
"""
import argparse
import os
import re
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CHECKED = ("src/", "tests/", "bench/", "fuzz/", "conformance/")
INCLUDE_PATH = ("src", "tests/support")
PROGRAM_FOLDERS = ("core", "menu", "sources", "launch")
TEXTS_HEADER = "texts.h"  # generated from res/texts.txt
# The header of a source whose name is not the source's own.
HOME = {}
SHARED = {
    "src/core/launcher_state.h",
    "src/core/text.h",
    "src/core/handles.h",
    "src/core/procedure_lookup.h",
}
MAP_BEGIN = "<!-- map of the code: tools/check_includes.py --write-map -->"
MAP_END = "<!-- end of the map -->"

KEYWORDS = {
    "static_assert", "alignas", "alignof", "decltype", "sizeof", "noexcept", "return", "if", "while",
    "for", "switch", "operator", "__attribute__", "defined",
}
TOKEN = re.compile(r"[A-Za-z_]\w*|\d[\w.']*|::|->|.", re.S)


def strip(text):
    """The text with comments, string and character literals and preprocessor lines blanked."""
    out = []
    i, n = 0, len(text)
    line_start = True
    while i < n:
        c = text[i]
        if line_start and c == "#":
            # A preprocessor line, with its continuations.
            while i < n and text[i] != "\n":
                if text[i] == "\\" and i + 1 < n and text[i + 1] == "\n":
                    i += 1
                i += 1
            continue
        if c == "\n":
            out.append(c)
            line_start = True
            i += 1
            continue
        if not c.isspace():
            line_start = False
        if text.startswith("//", i):
            while i < n and text[i] != "\n":
                i += 1
            continue
        if text.startswith("/*", i):
            end = text.find("*/", i + 2)
            end = n if end < 0 else end + 2
            out.append("\n" * text.count("\n", i, end))
            i = end
            continue
        raw = re.match(r'(?:u8|u|U|L)?R"([^(\s]*)\(', text[i:i + 24])
        if raw and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == "_")):
            end = text.find(")" + raw.group(1) + '"', i)
            end = n if end < 0 else end + len(raw.group(1)) + 2
            out.append(' "" ' + "\n" * text.count("\n", i, end))
            i = end
            continue
        if c in "\"'" and not (c == "'" and i > 0 and text[i - 1].isalnum()):
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            out.append(' "" ')
            i = j + 1
            continue
        out.append(c)
        i += 1
    return "".join(out)


def tokens(text):
    return [t for t in TOKEN.findall(text) if not t.isspace()]


def is_name(token):
    return token[0].isalpha() or token[0] == "_"


def used_names(stripped):
    """Every identifier spelled, but members and names qualified by a namespace or class."""
    toks = tokens(stripped)
    names = set()
    for k, t in enumerate(toks):
        if is_name(t) and (k == 0 or toks[k - 1] not in (".", "->", "::")):
            names.add(t)
    return names


def skip_group(toks, k, open_, close):
    """The index after the group that opens at toks[k]."""
    depth = 0
    while k < len(toks):
        if toks[k] == open_:
            depth += 1
        elif toks[k] == close:
            depth -= 1
            if depth == 0:
                return k + 1
        k += 1
    return k


def statements(toks):
    """The top-level statements (token lists), looking into namespaces; each statement's braced
    bodies are kept in it. Each comes with its scope: "global", "anonymous" (an anonymous namespace
    at the top) or "named" (inside a named namespace, not seen unqualified from outside it)."""
    out = []

    def walk(k, end, scope):
        current = []
        while k < end:
            t = toks[k]
            if t == "namespace" and not current:
                j = k + 1
                name = None
                while j < end and toks[j] != "{" and toks[j] != ";":
                    name = toks[j] if is_name(toks[j]) else name
                    j += 1
                if j < end and toks[j] == "{":
                    close = skip_group(toks, j, "{", "}")
                    if name is not None:
                        inner = ("named", name)
                    else:
                        inner = scope if scope[0] == "named" else ("anonymous", None)
                    walk(j + 1, close - 1, inner)
                    k = close
                    continue
            if t == "extern" and k + 2 < end and toks[k + 1] == '""' and toks[k + 2] == "{":
                close = skip_group(toks, k + 2, "{", "}")
                walk(k + 3, close - 1, scope)
                k = close
                continue
            if t == "{":
                close = skip_group(toks, k, "{", "}")
                # A function body ends its statement; a type's or an initializer's does not.
                ends = not any(x in ("enum", "struct", "class", "union", "typedef", "using", "=") for x in current)
                current.extend(toks[k:close])
                k = close
                if ends:
                    out.append((current, scope))
                    current = []
                continue
            if t == ";":
                if current:
                    out.append((current, scope))
                current = []
                k += 1
                continue
            current.append(t)
            k += 1
        if current:
            out.append((current, scope))

    walk(0, len(toks), ("global", None))
    return out


def declared_in(statement):
    """The names a top-level statement declares, and whether it defines a function."""
    toks = statement
    names = set()
    # Leading attributes and template heads.
    k = 0
    while k < len(toks):
        if toks[k] == "[" and k + 1 < len(toks) and toks[k + 1] == "[":
            k = skip_group(toks, k, "[", "]")
        elif toks[k] == "template" and k + 1 < len(toks) and toks[k + 1] == "<":
            k = skip_group(toks, k + 1, "<", ">")
        else:
            break
    toks = toks[k:]
    if not toks:
        return names, False
    if toks[0] in ("static_assert", "using") and toks[0] == "static_assert":
        return names, False
    if toks[0] == "using":
        if len(toks) > 2 and toks[1] != "namespace" and toks[2] == "=":
            names.add(toks[1])
        return names, False
    if toks[0] == "typedef":
        # typedef R(WINAPI* Name)(...), or typedef T Name
        for k in range(len(toks) - 2):
            if toks[k] == "*" and is_name(toks[k + 1]) and toks[k + 2] == ")":
                names.add(toks[k + 1])
                return names, False
        body_free = [t for t in toks if is_name(t)]
        names.add(body_free[-1])
        return names, False
    for k, t in enumerate(toks):
        if t == "enum":
            j = k + 1
            if j < len(toks) and toks[j] in ("class", "struct"):
                j += 1
            if j < len(toks) and is_name(toks[j]):
                names.add(toks[j])
            while j < len(toks) and toks[j] != "{":
                j += 1
            close = skip_group(toks, j, "{", "}")
            item_start = True
            depth = 0
            for x in toks[j + 1:close - 1]:
                if x in "({<":
                    depth += 1
                elif x in ")}>":
                    depth -= 1
                elif x == "," and depth == 0:
                    item_start = True
                    continue
                if item_start and is_name(x):
                    names.add(x)
                item_start = False
            return names, False
        if t in ("struct", "class", "union") and k + 1 < len(toks) and is_name(toks[k + 1]):
            j = k + 1
            # struct Name { ... } or struct Name : Base { ... }
            if j + 1 >= len(toks) or toks[j + 1] in ("{", ":", "final"):
                names.add(toks[j])
                return names, False
        if t in ("struct", "class", "union") and k + 1 < len(toks) and toks[k + 1] == "{":
            return names, False  # an anonymous type's body
        if t == "(" or t == "{" or t == "=":
            break
    # A function: the first name before a parenthesis at the top level.
    depth = 0
    for k, t in enumerate(toks):
        if t in ("<",):
            depth += 1
        elif t in (">",):
            depth -= 1
        elif t == "(" and depth <= 0:
            if k > 0 and is_name(toks[k - 1]) and toks[k - 1] not in KEYWORDS:
                if k > 1 and toks[k - 2] == "::":
                    return names, False  # a member defined outside its class
                names.add(toks[k - 1])
                return names, ("{" in toks) or "prototype"
            break
        elif t in ("=", "[", "{"):
            break
    # A variable: the name before its initializer, bounds or end.
    cut = len(toks)
    for k, t in enumerate(toks):
        if t in ("=", "[", "{"):
            cut = k
            break
    named = [t for t in toks[:cut] if is_name(t)]
    if named and named[-1] not in ("const", "constexpr", "extern", "static", "inline"):
        names.add(named[-1])
    return names, False


class Source:
    def __init__(self, path):
        self.path = path
        with open(os.path.join(ROOT, path), encoding="utf-8", errors="replace") as f:
            self.text = f.read()
        stripped = strip(self.text)
        self.used = used_names(stripped)
        self.declared = set()  # outside anonymous namespaces (a header's names)
        self.defined = set()  # routines defined outside any namespace
        self.prototypes = set()  # routines declared there without their body
        self.own = set()  # every name it declares that is seen unqualified: in anonymous namespaces too
        toks = tokens(stripped)
        qualified = {(toks[k - 2], toks[k]) for k in range(2, len(toks)) if toks[k - 1] == "::"}
        for statement, (scope, namespace) in statements(toks):
            names, is_definition = declared_in(statement)
            # A name of a named namespace that the file also spells qualified (earlier::Parse) is
            # not the one it means unqualified.
            self.own |= {n for n in names if scope != "named" or (namespace, n) not in qualified}
            if scope == "anonymous":
                continue
            self.declared |= names
            if scope != "global":
                continue
            if is_definition == "prototype":
                self.prototypes |= names
            elif is_definition:
                self.defined |= names
        self.includes = []  # (line index, written name, resolved path or None)
        self.local = []  # the checkout's other headers it includes (the conformance suite's, ...)
        for index, line in enumerate(self.text.split("\n")):
            m = re.match(r'\s*#\s*include\s+"([^"]+)"', line)
            if m:
                header = resolve(path, m.group(1))
                self.includes.append((index, m.group(1), header))
                other = os.path.normpath(os.path.join(os.path.dirname(path), m.group(1)))
                if header is None and os.path.isfile(os.path.join(ROOT, other)):
                    self.local.append(other)


def resolve(source, name):
    """The checkout path of the header `source` includes as `name`: TEXTS_HEADER for the generated
    texts, None for a header outside the program and its fixtures."""
    if name == TEXTS_HEADER:
        return TEXTS_HEADER
    for folder in (os.path.dirname(source),) + INCLUDE_PATH:
        candidate = os.path.normpath(os.path.join(folder, name))
        if os.path.isfile(os.path.join(ROOT, candidate)):
            if candidate.startswith("src/") or candidate.startswith("tests/support/"):
                return candidate
            return None
    if name.split("/")[0] in PROGRAM_FOLDERS:
        return "src/" + name  # a header of the program that is not there (any more)
    return None


def texts_names():
    names = set()
    if not os.path.isfile(os.path.join(ROOT, "res", "texts.txt")):
        return names
    with open(os.path.join(ROOT, "res", "texts.txt"), encoding="utf-8") as f:
        for line in f:
            fields = line.rstrip("\n").split("\t")
            if len(fields) >= 2 and not line.startswith("#"):
                names.add(fields[1].split()[-1])  # a string's field is its id and its name
    return names


def sources():
    if not os.path.isdir(os.path.join(ROOT, ".git")) and not os.path.isfile(os.path.join(ROOT, ".git")):
        # Not a checkout (the checker's own tests): every source under the folders.
        found = []
        for folder in CHECKED:
            for top, _, names in os.walk(os.path.join(ROOT, folder)):
                found += [os.path.relpath(os.path.join(top, n), ROOT) for n in names if n.endswith((".cpp", ".h"))]
        return sorted(found)
    listed = subprocess.run(["git", "ls-files", "--", "*.cpp", "*.h"], cwd=ROOT, capture_output=True, text=True,
                            check=True).stdout.split()
    listed += subprocess.run(["git", "ls-files", "--others", "--exclude-standard", "--", "*.cpp", "*.h"], cwd=ROOT,
                             capture_output=True, text=True, check=True).stdout.split()
    return sorted(p for p in set(listed) if p.startswith(CHECKED) and os.path.isfile(os.path.join(ROOT, p)))


class Tree:
    def __init__(self):
        self.files = {p: Source(p) for p in sources()}
        # What each program or fixture header declares.
        self.declares = {p: s.declared for p, s in self.files.items() if p.endswith(".h") and
                         (p.startswith("src/") or p.startswith("tests/support/"))}
        self.declares[TEXTS_HEADER] = texts_names()
        # The header that declares each of the program's names (src/ and texts.h).
        self.owner = {}
        for header, names in self.declares.items():
            if header.startswith("tests/"):
                continue
            for name in names:
                self.owner.setdefault(name, set()).add(header)

    def own_names(self, source):
        """The names `source` declares itself or takes from the checkout's other headers; a source
        of src/ includes the header of what it offers all the same."""
        own = source.own - source.defined
        for local in source.local:
            if local in self.files:
                own |= self.files[local].own
        return own

    def needed(self, source):
        """The program's headers `source` uses a name of, but its own declarations."""
        out = set()
        for name in source.used - self.own_names(source):
            owners = self.owner.get(name, set()) - {source.path}
            if owners and not (owners & self.included(source)):
                out.add(min(owners))
            elif owners:
                out |= owners & self.included(source)
        return out

    def included(self, source):
        return {r for _, _, r in source.includes if r}

    def problems(self):
        out = []
        for path, source in self.files.items():
            included = self.included(source)
            for _, name, header in source.includes:
                if header and header != path and not (self.declares.get(header, set()) & source.used):
                    out.append(f"{path}: includes {name} but uses nothing it declares")
            missing = {}
            for name in sorted(source.used - self.own_names(source)):
                owners = self.owner.get(name, set()) - {path}
                if owners and not owners & included:
                    missing.setdefault(", ".join(sorted(owners)), []).append(name)
            for header, names in sorted(missing.items()):
                out.append(f"{path}: uses {', '.join(names)} but does not include {short(header)}")
            if path.startswith("src/") and path.endswith(".cpp"):
                out += self.offer_problems(source)
        return out

    def offer_problems(self, source):
        out = []
        header = HOME.get(source.path, source.path[:-4] + ".h")
        declared_elsewhere = {}
        for h, names in self.declares.items():
            for name in names & source.defined:
                declared_elsewhere.setdefault(name, set()).add(h)
        for name in sorted(source.defined):
            homes = declared_elsewhere.get(name, set())
            if header in homes or homes & SHARED:
                continue
            if homes:
                out.append(f"{source.path}: offers {name}, declared in {', '.join(sorted(homes))}, not in {header}")
            elif any(name in s.used for p, s in self.files.items() if p != source.path):
                out.append(f"{source.path}: offers {name}, which others use, but no header declares it")
        if header in self.files and header not in SHARED:
            # Its types, constants and inline routines are the header's own; a routine it declares
            # without a body is this source's.
            for name in sorted(self.files[header].prototypes - source.defined):
                out.append(f"{short(header)}: declares {name}, which {source.path} does not define")
        return out

    def fix(self, source):
        """The source's text with its includes of the program's headers made the ones it uses (and a
        fixture header it does not use dropped). They go into the run of quoted includes that held
        the first of them, which is then sorted (system_api.h, which comes first, stays first)."""
        lines = source.text.split("\n")
        program = [(i, r) for i, _, r in source.includes if r and not r.startswith("tests/")]
        unused = {i for i, _, r in source.includes if r and r.startswith("tests/") and
                  not self.declares.get(r, set()) & source.used}
        wanted = set(self.needed(source))
        for i, r in program:
            if r != source.path and self.declares.get(r, set()) & source.used:
                wanted.add(r)
        if wanted == {r for _, r in program} and not unused:
            return source.text  # nothing to put right: the includes stay as they are written
        quoted = {i for i, _, _ in source.includes}
        anchor = program[0][0] if program else max(quoted, default=None)
        if anchor is not None:
            first = last = anchor
            while first - 1 in quoted:
                first -= 1
            while last + 1 in quoted:
                last += 1
        else:
            first = self.insertion_point(lines)
            last = first - 1
        removed = {i for i, _ in program} | unused
        run = [lines[i] for i in range(first, last + 1) if i not in removed]
        head = [line for line in run if '"system_api.h"' in line]
        written = {r: lines[i] for i, r in program}
        run = [line for line in run if line not in head]
        run += [written.get(h, f'#include "{self.spelling(source.path, h)}"') for h in wanted]
        run = head + sorted(run, key=lambda line: re.search(r'"([^"]+)"', line).group(1))
        out = [line for i, line in enumerate(lines[:first]) if i not in removed]
        if anchor is None and run and out and out[-1].strip():
            out.append("")
        out += run
        if anchor is None and run and first < len(lines) and lines[first].strip():
            out.append("")
        for i in range(last + 1, len(lines)):
            if i in removed:
                continue
            # No two blank lines where an include went.
            if lines[i].strip() == "" and out and out[-1].strip() == "" and i - 1 in removed:
                continue
            out.append(lines[i])
        return "\n".join(out)

    @staticmethod
    def insertion_point(lines):
        last = None
        for i, line in enumerate(lines):
            if re.match(r"\s*#\s*include", line):
                last = i
        if last is None:
            for i, line in enumerate(lines):
                if line.startswith("#pragma once"):
                    return i + 2
            return 0
        return last + 1

    @staticmethod
    def spelling(source, header):
        if header == TEXTS_HEADER:
            return header
        if header.startswith("tests/support/"):
            return header[len("tests/support/"):]
        if os.path.dirname(source) == os.path.dirname(header) and not source.startswith("src/"):
            return os.path.basename(header)
        return header[len("src/"):]

    def map_table(self):
        rows = ["| Header | What it offers | Included by (in `src/`) |", "|---|---|---|"]
        headers = sorted(h for h in self.declares if h.startswith("src/"))
        for header in headers:
            summary = first_sentence(self.files[header].text)
            own = {p for p, h in HOME.items() if h == header} | {header[:-2] + ".cpp"}
            others = sorted(p for p in self.files if p.startswith("src/") and p.endswith(".cpp") and p not in own)
            users = [p for p in others if header in self.included(self.files[p])]
            named = ", ".join(f"`{short(p)}`" for p in users) or "—"
            if len(users) > 2 * len(others) // 3:
                named = "every source but " + ", ".join(f"`{short(p)}`" for p in others if p not in users)
            rows.append(f"| `{short(header)}` | {summary} | {named} |")
        return "\n".join(rows)


def short(path):
    return path[len("src/"):] if path.startswith("src/") else path


def first_sentence(text):
    """The first sentence of the comment a header begins with; a long one up to its colon."""
    words = []
    for line in text.split("\n"):
        if not line.startswith("//"):
            break
        words.append(line[2:].strip())
    comment = " ".join(words)
    m = re.match(r"(.*?[.])(\s|$)", comment)
    sentence = m.group(1) if m else comment
    if len(sentence) > 130 and ": " in sentence:
        sentence = sentence[:sentence.index(": ")] + "."
    return sentence.replace("|", "\\|") or "(no summary)"


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    group = parser.add_mutually_exclusive_group()
    group.add_argument("--fix", action="store_true")
    group.add_argument("--map", action="store_true")
    group.add_argument("--write-map", action="store_true")
    parser.add_argument("--root", help="the checkout to check (this one by default)")
    args = parser.parse_args()
    if args.root:
        global ROOT
        ROOT = os.path.abspath(args.root)
    tree = Tree()
    if args.map:
        print(tree.map_table())
        return 0
    developing = os.path.join(ROOT, "DEVELOPING.md")
    with open(developing, encoding="utf-8") as f:
        guide = f.read()
    table = tree.map_table()
    placed = re.search(re.escape(MAP_BEGIN) + r"\n(.*?)" + re.escape(MAP_END), guide, re.S)
    table = "\n" + table + "\n\n"  # blank lines around it, so that the table is a block of its own
    if args.write_map:
        if not placed:
            print(f"check_includes: DEVELOPING.md has no '{MAP_BEGIN}' ... '{MAP_END}'", file=sys.stderr)
            return 1
        with open(developing, "w", encoding="utf-8") as f:
            f.write(guide[:placed.start(1)] + table + guide[placed.end(1):])
        return 0
    if args.fix:
        for path, source in tree.files.items():
            fixed = tree.fix(source)
            if fixed != source.text:
                with open(os.path.join(ROOT, path), "w", encoding="utf-8") as f:
                    f.write(fixed)
                print(f"check_includes: fixed {path}")
        return 0
    problems = tree.problems()
    if not placed:
        problems.append(f"DEVELOPING.md: no map of the code between '{MAP_BEGIN}' and '{MAP_END}'")
    elif placed.group(1) != table:
        problems.append("DEVELOPING.md: the map of the code differs from the includes "
                        "(tools/check_includes.py --write-map puts it right)")
    for problem in problems:
        print(f"check_includes: {problem}", file=sys.stderr)
    if problems:
        return 1
    print(f"check_includes: {len(tree.files)} sources include what they use")
    return 0


if __name__ == "__main__":
    sys.exit(main())
