#!/usr/bin/env python3
"""Turns the DIALOG statements of a resource script into the binary dialog templates the resource
compiler puts into the executable, and writes them as the host build's resources, so that the
stand-in's DialogBoxParamA reads the same bytes as the system's does.

Usage: gen_dialogs.py SCRIPT.rc OUTPUT.cpp [--code-page 65001]

The script is read as the resource compiler reads it (the code page is that of its -c option):
  nameID DIALOG [load options] x, y, width, height
  [STYLE expr] [EXSTYLE expr] [CAPTION "text"] [CLASS name] [MENU name] [FONT points, "face"]
  [LANGUAGE l, s] [CHARACTERISTICS n] [VERSION n]
  BEGIN
      CONTROL text, id, class, style, x, y, width, height [, extended style]
  END
Numbers are written out (decimal, 0x hexadecimal, an L suffix) and joined with |, + and -; a
style takes | only, and NOT clears bits in it. A dialog without STYLE has WS_POPUP | WS_BORDER |
WS_SYSMENU, and STYLE gives the whole style; CAPTION adds WS_CAPTION and FONT adds DS_SETFONT,
whatever STYLE says. A CONTROL's style always has WS_CHILD and WS_VISIBLE unless NOT takes them away. A class or
menu given as a number is an ordinal (the system's atoms 0x80 to 0x85 for its control classes);
given as a string or a word, a name, written in upper case as the build's resource compiler
(windres) writes it. A control text that is a number is an ordinal (a resource id, as for an
icon). Everything else in the script (other resources, preprocessor lines) is passed over; a
DIALOGEX, a named dialog, a symbol or another control statement is an error, since its bytes
would not be those of the executable.

The template (DLGTEMPLATE): style, extended style, control count, x, y, cx, cy; the menu and the
class (0x0000 none, 0xFFFF and an ordinal, or a UTF-16 name), the caption (UTF-16), and with
DS_SETFONT the point size and the face name. Each control (DLGITEMTEMPLATE) starts on a DWORD
boundary: style, extended style, x, y, cx, cy, id; its class and text in the same form; a word of
creation data size (0).
"""
import argparse
import os
import re
import struct
import sys

WS_POPUP, WS_CAPTION, WS_BORDER, WS_SYSMENU = 0x80000000, 0x00C00000, 0x00800000, 0x00080000
WS_CHILD, WS_VISIBLE = 0x40000000, 0x10000000
DS_SETFONT = 0x40
LOAD_OPTIONS = {"PRELOAD", "LOADONCALL", "FIXED", "MOVEABLE", "DISCARDABLE", "PURE", "IMPURE"}

TOKEN = re.compile(r"""
    (?P<space>\s+)
  | (?P<comment>//[^\n]*|/\*.*?\*/)
  | (?P<directive>^[ \t]*\#[^\n]*)
  | (?P<string>L?"(?:[^"]|"")*")
  | (?P<number>(?:0[xX][0-9A-Fa-f]+|[0-9]+)[Ll]?)
  | (?P<word>[A-Za-z_][A-Za-z0-9_]*)
  | (?P<punct>[,|+\-~()={}])
""", re.VERBOSE | re.DOTALL | re.MULTILINE)


def number_value(text):
    """A number as written: 0x and hexadecimal digits, or decimal digits; an L suffix."""
    digits = text.rstrip("Ll")
    return int(digits, 16) if digits[:2] in ("0x", "0X") else int(digits, 10)


class ScriptError(Exception):
    pass


class Token:
    def __init__(self, kind, text, line):
        self.kind, self.text, self.line = kind, text, line

    def is_word(self, *words):
        return self.kind == "word" and self.text.upper() in words


def tokens(source):
    out, pos, line = [], 0, 1
    while pos < len(source):
        m = TOKEN.match(source, pos)
        if not m:
            raise ScriptError("line %d: cannot read %r" % (line, source[pos:pos + 20]))
        kind = m.lastgroup
        if kind not in ("space", "comment", "directive"):
            out.append(Token(kind, m.group(), line))
        line += m.group().count("\n")
        pos = m.end()
    return out


def string_value(token, code_page):
    """The text of a string literal as UTF-16 code units: a narrow literal is bytes in the script's
    code page (its escapes give bytes), a wide one (L"...") gives code units directly."""
    wide = token.text.startswith("L")
    body = token.text[2 if wide else 1:-1]
    units, raw = [], bytearray()
    simple = {"n": 10, "r": 13, "t": 9, "a": 7, "b": 8, "f": 12, "v": 11, "\\": 0x5C, '"': 0x22, "'": 0x27, "0": 0}

    def emit(value, from_escape):
        if wide:
            units.append(value)
        elif from_escape:
            raw.append(value & 0xFF)
        else:
            raw.extend(chr(value).encode(code_page))

    i = 0
    while i < len(body):
        ch = body[i]
        if ch == '"':  # "" stands for one quote
            emit(0x22, False)
            i += 2
        elif ch == "\\" and i + 1 < len(body):
            nxt = body[i + 1]
            if nxt in "xX":
                digits = re.match(r"[0-9A-Fa-f]{1,%d}" % (4 if wide else 2), body[i + 2:])
                if not digits:
                    raise ScriptError("line %d: \\x without digits" % token.line)
                emit(int(digits.group(), 16), True)
                i += 2 + len(digits.group())
            elif nxt in "01234567":
                digits = re.match(r"[0-7]{1,3}", body[i + 1:]).group()
                emit(int(digits, 8), True)
                i += 1 + len(digits)
            else:
                emit(simple.get(nxt, ord(nxt)), True)
                i += 2
        else:
            if wide:
                data = ch.encode("utf-16-le")
                units.extend(struct.unpack("<%dH" % (len(data) // 2), data))
            else:
                emit(ord(ch), False)
            i += 1
    if not wide:
        text = bytes(raw).decode(code_page)
        data = text.encode("utf-16-le")
        units = list(struct.unpack("<%dH" % (len(data) // 2), data))
    return units


class Parser:
    def __init__(self, toks, code_page):
        self.toks, self.pos, self.code_page = toks, 0, code_page

    def peek(self, ahead=0):
        i = self.pos + ahead
        return self.toks[i] if i < len(self.toks) else None

    def take(self):
        t = self.peek()
        if t is None:
            raise ScriptError("the script ends inside a dialog")
        self.pos += 1
        return t

    def expect(self, text):
        t = self.take()
        if t.text != text:
            raise ScriptError("line %d: %r where %r belongs" % (t.line, t.text, text))

    def comma(self):
        self.expect(",")

    def number(self):
        t = self.take()
        if t.kind != "number":
            raise ScriptError("line %d: %r is no number (write numbers out: the script has no symbols)" % (t.line, t.text))
        return number_value(t.text)

    def expression(self, start=0, allow_not=False):
        """Terms joined by |, + and -; each term a number, -term, ~term, (expression) or, in a
        style, NOT term (which clears its bits from what comes before). A style, as the resource
        compiler reads it, joins its parts with | only."""
        value = start
        op = "|" if allow_not else None
        while True:
            t = self.peek()
            if allow_not and t is not None and t.is_word("NOT"):
                self.take()
                value &= ~self.term()
            else:
                term = self.term()
                if op is None:
                    value = term
                elif op == "|":
                    value |= term
                elif op == "+":
                    value += term
                else:
                    value -= term
            t = self.peek()
            if t is None or t.text not in "|+-" or t.kind != "punct":
                return value & 0xFFFFFFFF
            op = self.take().text
            if allow_not and op != "|":
                raise ScriptError("line %d: a style joins its parts with | only" % t.line)

    def term(self):
        t = self.peek()
        if t is not None and t.text == "-":
            self.take()
            return -self.term()
        if t is not None and t.text == "~":
            self.take()
            return ~self.term()
        if t is not None and t.text == "(":
            self.take()
            value = self.expression()
            self.expect(")")
            return value
        return self.number()

    def name_or_ordinal(self):
        """A menu or class name: a number is an ordinal, a string or a word a name, in upper case."""
        t = self.take()
        if t.kind == "number":
            return number_value(t.text)
        if t.kind == "string":
            return [ord(c) for c in "".join(map(chr, string_value(t, self.code_page))).upper()]
        if t.kind == "word":
            return [ord(c) for c in t.text.upper()]
        raise ScriptError("line %d: %r is no name" % (t.line, t.text))

    def dialog(self, line):
        while self.peek() is not None and self.peek().is_word(*LOAD_OPTIONS):
            self.take()
        x = self.expression(); self.comma()
        y = self.expression(); self.comma()
        cx = self.expression(); self.comma()
        cy = self.expression()
        style, exstyle, caption, klass, menu, font = None, 0, [], None, None, None
        while True:
            t = self.take()
            if t.is_word("BEGIN") or t.text == "{":
                break
            if t.is_word("STYLE"):
                style = self.expression(0, allow_not=True)
            elif t.is_word("EXSTYLE"):
                exstyle = self.expression()
            elif t.is_word("CAPTION"):
                caption = string_value(self.take(), self.code_page)
            elif t.is_word("CLASS"):
                klass = self.name_or_ordinal()
            elif t.is_word("MENU"):
                menu = self.name_or_ordinal()
            elif t.is_word("FONT"):
                points = self.expression(); self.comma()
                font = (points, string_value(self.take(), self.code_page))
            elif t.is_word("LANGUAGE"):
                self.expression(); self.comma(); self.expression()
            elif t.is_word("CHARACTERISTICS", "VERSION"):
                self.expression()
            else:
                raise ScriptError("line %d: %r in the dialog at line %d is not understood" % (t.line, t.text, line))
        if style is None:
            style = WS_POPUP | WS_BORDER | WS_SYSMENU
        if caption:
            style |= WS_CAPTION
        if font is not None:
            style |= DS_SETFONT
        controls = []
        while True:
            t = self.take()
            if t.is_word("END") or t.text == "}":
                break
            if not t.is_word("CONTROL"):
                raise ScriptError("line %d: only CONTROL statements are understood, not %r" % (t.line, t.text))
            controls.append(self.control())
        return (style, exstyle, x, y, cx, cy, menu, klass, caption, font, controls)

    def control(self):
        t = self.take()
        if t.kind == "string":
            text = string_value(t, self.code_page)
        elif t.kind == "number":
            text = number_value(t.text)
        else:
            raise ScriptError("line %d: a control's text is a string or a number, not %r" % (t.line, t.text))
        self.comma()
        cid = self.expression(); self.comma()
        klass = self.name_or_ordinal()
        self.comma()
        style = self.expression(WS_CHILD | WS_VISIBLE, allow_not=True); self.comma()
        x = self.expression(); self.comma()
        y = self.expression(); self.comma()
        cx = self.expression(); self.comma()
        cy = self.expression()
        exstyle = 0
        if self.peek() is not None and self.peek().text == ",":
            self.take()
            exstyle = self.expression()
        return (style, exstyle, x, y, cx, cy, cid, klass, text)


def field(value, none_allowed=True):
    """A sz_Or_Ord field: 0x0000 for none, 0xFFFF and the ordinal, or the name and a NUL."""
    if value is None:
        return struct.pack("<H", 0)
    if isinstance(value, int):
        return struct.pack("<HH", 0xFFFF, value & 0xFFFF)
    return struct.pack("<%dH" % (len(value) + 1), *value, 0)


def words(*values):
    """Positions, sizes and ids as the 16 bits the template keeps of them (-1 is 0xFFFF)."""
    return [v & 0xFFFF for v in values]


def template_bytes(dialog):
    style, exstyle, x, y, cx, cy, menu, klass, caption, font, controls = dialog
    out = bytearray(struct.pack("<IIHHHHH", style, exstyle, len(controls), *words(x, y, cx, cy)))
    out += field(menu) + field(klass) + field(caption)
    if style & DS_SETFONT:
        points, face = font if font is not None else (0, [])
        out += struct.pack("<H", points) + field(face)
    for cstyle, cexstyle, cxpos, cypos, cw, ch, cid, cclass, text in controls:
        out += b"\0" * (-len(out) % 4)
        out += struct.pack("<IIHHHHH", cstyle, cexstyle, *words(cxpos, cypos, cw, ch, cid))
        out += field(cclass) + field(text) + struct.pack("<H", 0)
    return bytes(out)


def dialog_templates(path, code_page="utf-8"):
    """{dialog id: template bytes} for every DIALOG of the script."""
    with open(path, encoding=code_page) as f:
        toks = tokens(f.read())
    parser, found = Parser(toks, code_page), {}
    while parser.pos < len(toks):
        t, after = parser.peek(), parser.peek(1)
        if after is not None and after.is_word("DIALOG", "DIALOGEX") and t.kind in ("number", "word"):
            if after.is_word("DIALOGEX"):
                raise ScriptError("line %d: DIALOGEX templates are not generated" % t.line)
            if t.kind != "number":
                raise ScriptError("line %d: dialog %s has a name, not a number" % (t.line, t.text))
            parser.pos += 2
            found[number_value(t.text)] = template_bytes(parser.dialog(t.line))
        else:
            parser.pos += 1
    return found


def write_host(templates, script, output):
    with open(output, "w", encoding="ascii") as c:
        c.write("// Generated from %s by tools/gen_dialogs.py: its dialog templates as the host\n" % os.path.basename(script))
        c.write("// build's resources, byte for byte as the resource compiler writes them.\n")
        c.write('#include "standin_resources.h"\n\n')
        for did, data in sorted(templates.items()):
            c.write("alignas(4) static const unsigned char dialog%d[%d] = {\n" % (did, len(data)))
            for i in range(0, len(data), 16):
                c.write("    " + ", ".join("0x%02X" % b for b in data[i:i + 16]) + ",\n")
            c.write("};\n")
        c.write("\nconst StandinResourceDialog standinResourceDialogs[] = {\n")
        for did, data in sorted(templates.items()):
            c.write("    {%d, dialog%d, sizeof dialog%d},\n" % (did, did, did))
        c.write("    {0, nullptr, 0},\n};\n")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("script")
    parser.add_argument("output")
    parser.add_argument("--code-page", type=int, default=65001)
    args = parser.parse_args()
    code_page = "utf-8" if args.code_page == 65001 else "cp%d" % args.code_page
    try:
        templates = dialog_templates(args.script, code_page)
    except (ScriptError, UnicodeError) as error:
        print("gen_dialogs: %s: %s" % (args.script, error), file=sys.stderr)
        return 1
    write_host(templates, args.script, args.output)
    return 0


if __name__ == "__main__":
    sys.exit(main())
