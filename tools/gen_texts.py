#!/usr/bin/env python3
"""Turns res/texts.txt into the launcher's texts: a C++ header of code-page-932 byte strings and
string ids, the resource script's string table (UTF-16), and the host build's copy of that table."""
import sys


def read(path):
    strings, consts = [], []
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            if not line or line.startswith("#"):
                continue
            kind, name, text = line.split("\t", 2)
            text = text.replace("\\r\\n", "\r\n").replace("\\0", "\0")
            (strings if kind == "string" else consts).append((name, text))
    return strings, consts


def c_bytes(data):
    out = []
    for b in data:
        ch = chr(b)
        if ch == '"' or ch == "\\":
            out.append("\\" + ch)
        elif 0x20 <= b < 0x7F and ch != "?":
            out.append(ch)
        else:
            out.append("\\%03o" % b)
    return '"' + "".join(out) + '"'


def rc_wide(text):
    out = []
    for ch in text:
        o = ord(ch)
        if ch == '"':
            out.append('""')
        elif ch == "\\":
            out.append("\\\\")
        elif 0x20 <= o < 0x7F:
            out.append(ch)
        else:
            out.append("\\x%04X" % o)
    return 'L"' + "".join(out) + '"'


def main():
    src, header, rc, host = sys.argv[1:5]
    strings, consts = read(src)
    with open(header, "w", encoding="ascii") as h:
        h.write("// Generated from res/texts.txt by tools/gen_texts.py: code-page-932 bytes.\n")
        h.write("#pragma once\n\n")
        for name, text in consts:
            data = text.encode("cp932")
            h.write("inline constexpr char %s[%d] = %s;\n" % (name, len(data) + 1, c_bytes(data)))
        h.write("\n// String table ids, with their texts' sizes in code-page-932 bytes.\n")
        h.write("enum : unsigned {\n")
        for sid, text in strings:
            num, name = sid.split()
            h.write("    %s = %s,  // %d bytes\n" % (name, num, len(text.encode("cp932"))))
        h.write("};\n")
    with open(rc, "w", encoding="ascii") as r:
        r.write("// Generated from res/texts.txt by tools/gen_texts.py.\n")
        r.write("LANGUAGE 0x11, 1\nSTRINGTABLE\nBEGIN\n")
        for sid, text in strings:
            r.write("  %s, %s\n" % (sid.split()[0], rc_wide(text)))
        r.write("END\n")
    with open(host, "w", encoding="ascii") as c:
        c.write("// Generated from res/texts.txt by tools/gen_texts.py: the string table as the\n")
        c.write("// host build's resources, in code-page-932 bytes.\n")
        c.write('#include "standin_resources.h"\n\n')
        c.write("const StandinResourceString standinResourceStrings[] = {\n")
        for sid, text in strings:
            c.write("    {%s, %s},\n" % (sid.split()[0], c_bytes(text.encode("cp932"))))
        c.write("    {0, nullptr},\n};\n")


if __name__ == "__main__":
    main()
