#!/usr/bin/env python3
"""Turns the user's guide, README.md, into Cascato.html: one file a Windows user opens in a
browser, shipped beside Cascato.exe (F1 and the guide's own pages point to it).

The guide is written in the plain part of Markdown it uses, and only that is understood here:
headings (#, ##, ###), paragraphs, tables, indented code blocks, lists (- and 1.), block quotes,
horizontal rules, HTML comments (dropped), and inline code, **bold**, links, images and <br> (a
line break, in a table cell). The
pictures are embedded as data, so the page needs no other file. Everything after the line
"<!-- end of the user's guide -->" is for developers and is left out.

Usage: make_guide.py README.md OUTPUT.html
Fails (exit 1, one line per fault) when the guide uses something this converter does not know:
a picture that is not there, a table row of the wrong width, a link to a heading that does not
exist, unbalanced ` or **.
"""
import base64
import html
import os
import re
import sys

END_MARK = "<!-- end of the user's guide -->"

STYLE = """
body { font-family: "Segoe UI", "Yu Gothic UI", "Meiryo", sans-serif; max-width: 60em;
       margin: 1em auto; padding: 0 1em; line-height: 1.45; color: #1b1b1b; }
code, pre { font-family: Consolas, "MS Gothic", monospace; background: #f3f3f3; }
code { padding: 0 0.2em; }
/* A label or key in a table's first column stays on one line, and Japanese breaks only at its
   blanks, as words do (a browser would break it between any two characters). */
td:first-child code { white-space: nowrap; }
code, td:first-child { word-break: keep-all; }
pre { padding: 0.5em 1em; }
table { border-collapse: collapse; margin: 0.5em 0; }
th, td { border: 1px solid #c8c8c8; padding: 0.25em 0.5em; vertical-align: top; text-align: left; }
th { background: #eef3f8; }
blockquote { border-left: 4px solid #0067c0; background: #f2f7fc; margin: 1em 0; padding: 0.2em 1em; }
img { max-width: 100%; }
"""


class Faults:
    def __init__(self):
        self.items = []

    def add(self, line_no, message):
        self.items.append(f"line {line_no}: {message}")


def anchor_of(title):
    """The anchor a heading gets, as the usual Markdown renderers make it: lower case, punctuation
    dropped, blanks made hyphens."""
    text = re.sub(r"`([^`]*)`", r"\1", title).strip().lower()
    text = re.sub(r"[^\w\- ]", "", text)
    return text.replace(" ", "-")


class Converter:
    def __init__(self, base_dir, faults):
        self.base_dir = base_dir
        self.faults = faults
        self.anchors = set()
        self.links = []  # (line, anchor) checked at the end
        self.line_no = 0

    # -- inline text ------------------------------------------------------------------------

    def picture(self, alt, src):
        path = os.path.join(self.base_dir, src)
        try:
            with open(path, "rb") as f:
                data = base64.b64encode(f.read()).decode("ascii")
        except OSError:
            self.faults.add(self.line_no, f"picture {src} is missing")
            return html.escape(alt)
        kind = "png" if src.lower().endswith(".png") else "jpeg"
        return f'<img alt="{html.escape(alt)}" src="data:image/{kind};base64,{data}">'

    def link(self, text, target):
        if target.startswith("#"):
            self.links.append((self.line_no, target[1:]))
        elif not re.match(r"[a-z]+:", target):
            # A file of the repository: not beside the page, so shown as a name only.
            return text
        return f'<a href="{html.escape(target)}">{text}</a>'

    def inline(self, text):
        # Code spans first, kept aside, so that nothing in them is read as markup and markup may
        # enclose them (**`&` in names**).
        spans = []

        def keep(m):
            spans.append("<code>" + html.escape(m.group(1)) + "</code>")
            return f"\0{len(spans) - 1}\0"

        s = re.sub(r"`([^`]*)`", keep, text)
        if "`" in s:
            self.faults.add(self.line_no, "an unbalanced `")
        s = html.escape(s, quote=False)
        s = s.replace("&lt;br&gt;", "<br>")  # a line break, as in a message box's text
        if s.count("**") % 2:
            self.faults.add(self.line_no, "an unbalanced **")
        s = re.sub(r"\*\*(.+?)\*\*", r"<strong>\1</strong>", s)
        s = re.sub(r"!\[([^\]]*)\]\(([^)]+)\)", lambda m: self.picture(m.group(1), m.group(2)), s)
        s = re.sub(r"\[([^\]]+)\]\(([^)]+)\)", lambda m: self.link(m.group(1), m.group(2)), s)
        return re.sub(r"\0(\d+)\0", lambda m: spans[int(m.group(1))], s)

    # -- blocks -----------------------------------------------------------------------------

    @staticmethod
    def cells(line):
        line = line.strip()
        if line.startswith("|"):
            line = line[1:]
        if line.endswith("|"):
            line = line[:-1]
        # A | inside inline code belongs to the code.
        out, cell, in_code = [], "", False
        for ch in line:
            if ch == "`":
                in_code = not in_code
            if ch == "|" and not in_code:
                out.append(cell.strip())
                cell = ""
            else:
                cell += ch
        out.append(cell.strip())
        return out

    def table(self, rows, first_line):
        header = self.cells(rows[0])
        out = ["<table>", "<tr>" + "".join(f"<th>{self.inline(c)}</th>" for c in header) + "</tr>"]
        for offset, row in enumerate(rows[2:], start=2):
            self.line_no = first_line + offset
            cells = self.cells(row)
            if len(cells) != len(header):
                self.faults.add(self.line_no, f"a table row of {len(cells)} cells under {len(header)} headings")
            out.append("<tr>" + "".join(f"<td>{self.inline(c)}</td>" for c in cells) + "</tr>")
        out.append("</table>")
        return "\n".join(out)

    def blocks(self, lines, first_line=1):
        """HTML for a run of lines; first_line is the number of lines[0] in the guide."""
        out = []
        i = 0
        while i < len(lines):
            line = lines[i]
            self.line_no = first_line + i
            stripped = line.strip()
            if not stripped:
                i += 1
                continue
            if stripped.startswith("<!--"):
                while "-->" not in lines[i]:
                    i += 1
                i += 1
                continue
            m = re.match(r"(#{1,3}) (.*)", line)
            if m:
                level, title = len(m.group(1)), m.group(2).strip()
                anchor = anchor_of(title)
                self.anchors.add(anchor)
                out.append(f'<h{level} id="{anchor}">{self.inline(title)}</h{level}>')
                i += 1
                continue
            if stripped == "---":
                out.append("<hr>")
                i += 1
                continue
            if line.startswith("    "):
                code = []
                while i < len(lines) and (lines[i].startswith("    ") or not lines[i].strip()):
                    code.append(lines[i][4:])
                    i += 1
                while code and not code[-1].strip():
                    code.pop()
                out.append("<pre>" + html.escape("\n".join(code)) + "</pre>")
                continue
            if stripped.startswith("|") and i + 1 < len(lines) and re.match(r"^\|[-| :]+\|$", lines[i + 1].strip()):
                start = i
                while i < len(lines) and lines[i].strip().startswith("|"):
                    i += 1
                out.append(self.table(lines[start:i], first_line + start))
                continue
            if stripped.startswith(">"):
                start = i
                quoted = []
                while i < len(lines) and lines[i].strip().startswith(">"):
                    quoted.append(re.sub(r"^\s*> ?", "", lines[i]))
                    i += 1
                out.append("<blockquote>\n" + self.blocks(quoted, first_line + start) + "\n</blockquote>")
                continue
            m = re.match(r"(- |\d+\. )", line)
            if m:
                ordered = m.group(1) != "- "
                items = []
                while i < len(lines):
                    m = re.match(r"(- |\d+\. )(.*)", lines[i])
                    if m and (m.group(1) != "- ") == ordered:
                        items.append([m.group(2)])
                    elif lines[i].startswith("  ") and lines[i].strip() and items:
                        items[-1].append(lines[i].strip())
                    else:
                        break
                    i += 1
                tag = "ol" if ordered else "ul"
                out.append(f"<{tag}>" + "".join(f"<li>{self.inline(' '.join(it))}</li>" for it in items) + f"</{tag}>")
                continue
            para = []
            while i < len(lines) and lines[i].strip() and not re.match(r"(#{1,3} |\||    |>|- |\d+\. |<!--)", lines[i]):
                para.append(lines[i].strip())
                i += 1
            if not para:  # a line no rule above took: keep it as text
                para = [stripped]
                i += 1
            out.append("<p>" + self.inline(" ".join(para)) + "</p>")
        return "\n".join(out)


def convert(markdown, base_dir):
    faults = Faults()
    lines = markdown.split("\n")
    if END_MARK in lines:
        lines = lines[:lines.index(END_MARK)]
    else:
        faults.add(len(lines), f"no line {END_MARK!r}: the developers' part would be shipped")
    converter = Converter(base_dir, faults)
    body = converter.blocks(lines)
    for line_no, anchor in converter.links:
        if anchor not in converter.anchors:
            faults.add(line_no, f"a link to #{anchor}, which no heading has")
    title = next((l[2:].strip() for l in lines if l.startswith("# ")), "Cascato")
    page = ("<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
            f"<title>{html.escape(title)}: user's guide</title>\n<style>{STYLE}</style>\n</head>\n<body>\n"
            f"{body}\n</body>\n</html>\n")
    return page, faults.items


def main():
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    source, output = sys.argv[1:3]
    with open(source, encoding="utf-8") as f:
        page, faults = convert(f.read(), os.path.dirname(os.path.abspath(source)))
    for fault in faults:
        print(f"make_guide: {source}: {fault}", file=sys.stderr)
    if faults:
        return 1
    with open(output + ".part", "w", encoding="utf-8", newline="\r\n") as f:
        f.write(page)
    os.replace(output + ".part", output)
    return 0


if __name__ == "__main__":
    sys.exit(main())
