#!/usr/bin/env python3
"""Writes English call-outs beside a picture of a menu: the picture is widened to the right, and
each call-out's text is drawn there, level with the point it explains, with a line from that point
(ImageMagick's convert).

Usage: callouts.py PICTURE OUTPUT X,Y,TEXT...
  X, Y    the point, in the picture's pixels (the right end of a menu item's row, say)
  TEXT    what the label means, in one line
The end-to-end scenario guide-picture-the-labels-explained makes the guide's pictures with it.
"""
import subprocess
import sys

FONT = "IPAPGothic"  # Latin letters and the Japanese ones the texts quote (fonts-ipafont-gothic)
POINT_SIZE = 13
GAP = 36          # from the picture's right edge to the texts
CHAR_WIDTH = 7.5  # a generous average width of a Latin letter at POINT_SIZE, in pixels; twice it
                  # for a Japanese one
INK = "#0b4f8a"


def font_file():
    """The font's file: ImageMagick finds a font by its name only under some locales."""
    return subprocess.run(["fc-match", "-f", "%{file}", FONT], check=True, stdout=subprocess.PIPE).stdout.decode()


def size_of(path):
    out = subprocess.run(["identify", "-format", "%w %h", path], check=True, stdout=subprocess.PIPE).stdout.decode()
    width, height = out.split()
    return int(width), int(height)


def parse_mark(text):
    x, y, words = text.split(",", 2)
    return int(x), int(y), words


def draw(picture, output, marks):
    width, height = size_of(picture)
    text_x = width + GAP
    room = int(max(sum(1 if ord(c) < 0x2000 else 2 for c in words) for _, _, words in marks) * CHAR_WIDTH) + 12
    args = ["convert", picture, "-background", "white", "-gravity", "NorthWest",
            "-extent", f"{text_x + room}x{height}", "-stroke", INK, "-strokewidth", "1", "-fill", "none"]
    for x, y, _ in marks:
        args += ["-draw", f"line {x + 2},{y} {text_x - 4},{y}", "-draw", f"circle {x},{y} {x + 2},{y}"]
    args += ["-stroke", "none", "-fill", INK, "-font", font_file(), "-pointsize", str(POINT_SIZE)]
    for _, y, words in marks:
        args += ["-annotate", f"+{text_x}+{y - POINT_SIZE // 2 - 2}", words]
    subprocess.run(args + [output], check=True)


def main():
    if len(sys.argv) < 4:
        print(__doc__, file=sys.stderr)
        return 2
    draw(sys.argv[1], sys.argv[2], [parse_mark(m) for m in sys.argv[3:]])
    return 0


if __name__ == "__main__":
    sys.exit(main())
