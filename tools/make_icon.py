#!/usr/bin/env python3
"""Draws Cascato's icon and writes it as res/cascato.ico: one 32x32 image of 16 colours.

The picture is the program's own motif: three popup menus cascading from the upper left to the
lower right, each with a highlighted item whose arrow opens the next one. The drawing is plain
code, so the same script always writes the same bytes (no time stamps, no tools involved).

Usage: make_icon.py [OUTPUT]   (default: res/cascato.ico beside this script's folder)
"""
import os
import struct
import sys

SIZE = 32

# The standard 16-colour palette, as (red, green, blue).
PALETTE = [
    (0x00, 0x00, 0x00), (0x80, 0x00, 0x00), (0x00, 0x80, 0x00), (0x80, 0x80, 0x00),
    (0x00, 0x00, 0x80), (0x80, 0x00, 0x80), (0x00, 0x80, 0x80), (0xC0, 0xC0, 0xC0),
    (0x80, 0x80, 0x80), (0xFF, 0x00, 0x00), (0x00, 0xFF, 0x00), (0xFF, 0xFF, 0x00),
    (0x00, 0x00, 0xFF), (0xFF, 0x00, 0xFF), (0x00, 0xFF, 0xFF), (0xFF, 0xFF, 0xFF),
]
BLACK, NAVY, SILVER, GREY, WHITE = 0, 4, 7, 8, 15
CLEAR = None  # transparent: the AND mask shows the background there


def blank():
    return [[CLEAR] * SIZE for _ in range(SIZE)]


def fill(img, x0, y0, x1, y1, colour):
    """Fills the rectangle from (x0, y0) to (x1, y1), both corners included, clipped to the image."""
    for y in range(max(y0, 0), min(y1, SIZE - 1) + 1):
        for x in range(max(x0, 0), min(x1, SIZE - 1) + 1):
            img[y][x] = colour


def menu(img, x0, y0, x1, y1, rows, hot_row, arrow=True):
    """A popup menu: shadow, frame, face, item text lines, and the hot item (with the arrow of its
    sub-menu when it has one)."""
    fill(img, x0 + 1, y0 + 1, x1 + 1, y1 + 1, GREY)      # drop shadow
    fill(img, x0, y0, x1, y1, BLACK)                      # frame
    fill(img, x0 + 1, y0 + 1, x1 - 1, y1 - 1, WHITE)      # face
    for row in range(rows):
        y = y0 + 2 + row * 3
        if row == hot_row:
            fill(img, x0 + 1, y - 1, x1 - 1, y + 1, NAVY)
            fill(img, x0 + 3, y, x1 - 6, y, WHITE)
            if arrow:
                # The sub-menu arrow: a small triangle pointing right.
                ax = x1 - 2
                fill(img, ax - 1, y - 1, ax - 1, y + 1, WHITE)
                fill(img, ax, y, ax, y, WHITE)
        else:
            fill(img, x0 + 3, y, x1 - 5 - (row % 2) * 2, y, GREY)


def draw():
    img = blank()
    menu(img, 0, 1, 13, 20, rows=6, hot_row=2)
    menu(img, 10, 7, 21, 25, rows=6, hot_row=3)
    menu(img, 18, 16, 30, 30, rows=4, hot_row=1, arrow=False)
    return img


def encode(img):
    """The .ico file: icon directory, one entry, and the image (header, palette, colour bits,
    transparency mask), rows stored bottom-up as Windows bitmaps are."""
    xor_rows, and_rows = [], []
    for y in reversed(range(SIZE)):
        row = img[y]
        nibbles = [BLACK if c is CLEAR else c for c in row]
        xor_rows.append(bytes((nibbles[x] << 4) | nibbles[x + 1] for x in range(0, SIZE, 2)))
        bits = 0
        for x in range(SIZE):
            bits = (bits << 1) | (1 if row[x] is CLEAR else 0)
        and_rows.append(struct.pack(">I", bits))
    xor_bits, and_bits = b"".join(xor_rows), b"".join(and_rows)
    palette = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in PALETTE)
    header = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE * 2, 1, 4, 0,
                         len(xor_bits) + len(and_bits), 0, 0, 0, 0)
    image = header + palette + xor_bits + and_bits
    directory = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", SIZE, SIZE, 16, 0, 1, 4, len(image), 6 + 16)
    return directory + entry + image


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "res", "cascato.ico")
    with open(out, "wb") as f:
        f.write(encode(draw()))


if __name__ == "__main__":
    main()
