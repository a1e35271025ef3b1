#!/usr/bin/env python3
"""Draws Cascato's icon and writes it as res/cascato.ico: one image each of 16, 24, 32, 48 and 256
pixels, in true colour with an alpha channel, each stored PNG-compressed.

The picture is the program's own motif: popup menus cascading from the upper left to the lower
right, each with a highlighted item whose arrow opens the next one. Three menus from 24 pixels up;
two at 16, where three would blur into each other. Shapes are laid out on a grid of the image's
size and drawn with 4 x 4 samples a pixel, so edges are smooth at every size. PNG keeps the five
images small in the executable (Windows Vista and later read PNG icon images at every size). The
drawing is plain code, so the same script always writes the same bytes (no time stamps, no tools).

Usage: make_icon.py [OUTPUT]   (default: res/cascato.ico beside this script's folder)
"""
import os
import struct
import sys
import zlib

SIZES = (16, 24, 32, 48, 256)
SAMPLES = 4  # per pixel, in each direction

# Colours as (red, green, blue, alpha).
SHADOW = (0, 0, 0, 70)
FRAME = (64, 64, 64, 255)
FACE = (255, 255, 255, 255)
HOT = (0, 103, 192, 255)
TEXT = (150, 156, 164, 255)
HOT_TEXT = (255, 255, 255, 255)


class Canvas:
    """Samples of one image: SAMPLES x SAMPLES per pixel, each an RGBA colour, painted over."""

    def __init__(self, size):
        self.size = size
        self.n = size * SAMPLES
        self.samples = [[(0, 0, 0, 0)] * self.n for _ in range(self.n)]

    def rect(self, x0, y0, x1, y1, colour):
        """Paints the rectangle from (x0, y0) to (x1, y1) in pixels (fractions allowed)."""
        s = SAMPLES
        for y in range(max(0, round(y0 * s)), min(self.n, round(y1 * s))):
            row = self.samples[y]
            for x in range(max(0, round(x0 * s)), min(self.n, round(x1 * s))):
                row[x] = over(colour, row[x])

    def triangle_right(self, x0, y0, x1, y1, colour):
        """A triangle pointing right inside the box (x0, y0)-(x1, y1)."""
        s = SAMPLES
        mid = (y0 + y1) / 2
        for y in range(max(0, round(y0 * s)), min(self.n, round(y1 * s))):
            fy = (y + 0.5) / s
            reach = x0 + (x1 - x0) * (1 - abs(fy - mid) / ((y1 - y0) / 2))
            for x in range(max(0, round(x0 * s)), min(self.n, round(reach * s))):
                self.samples[y][x] = over(colour, self.samples[y][x])

    def pixels(self):
        """The image as rows of RGBA bytes, each pixel the mean of its samples (alpha-weighted)."""
        s = SAMPLES
        rows = []
        for py in range(self.size):
            row = bytearray()
            for px in range(self.size):
                r = g = b = a = 0
                for y in range(py * s, py * s + s):
                    for x in range(px * s, px * s + s):
                        cr, cg, cb, ca = self.samples[y][x]
                        r += cr * ca
                        g += cg * ca
                        b += cb * ca
                        a += ca
                if a:
                    row += bytes((round(r / a), round(g / a), round(b / a), round(a / (s * s))))
                else:
                    row += b"\0\0\0\0"
            rows.append(bytes(row))
        return rows


def over(top, below):
    """The colour `top` painted over `below` (straight alpha)."""
    ta = top[3] / 255
    ba = below[3] / 255
    a = ta + ba * (1 - ta)
    if a == 0:
        return (0, 0, 0, 0)
    mix = [(top[i] * ta + below[i] * ba * (1 - ta)) / a for i in range(3)]
    return (round(mix[0]), round(mix[1]), round(mix[2]), round(a * 255))


def menu(c, x0, y0, x1, y1, rows, hot_row, arrow, unit, snap):
    """A popup menu in pixels: shadow, frame, face, item text lines and the hot item (with the
    arrow of its sub-menu when it has one). `unit` is the grid step: one pixel at 32."""
    line = max(1, round(unit * 0.6))
    if snap:
        # Whole pixels below 64, so small images stay crisp.
        x0, y0, x1, y1 = round(x0), round(y0), round(x1), round(y1)
    c.rect(x0 + line, y0 + line, x1 + line, y1 + line, SHADOW)
    c.rect(x0, y0, x1, y1, FRAME)
    c.rect(x0 + line, y0 + line, x1 - line, y1 - line, FACE)
    pitch = (y1 - y0 - 2 * line) / rows
    for row in range(rows):
        top = y0 + line + row * pitch
        text_top = top + pitch / 2 - line / 2
        if snap:
            top, text_top = round(top), round(text_top)
        if row == hot_row:
            c.rect(x0 + line, top, x1 - line, top + pitch, HOT)
            c.rect(x0 + 3 * line, text_top, x1 - 6 * line, text_top + line, HOT_TEXT)
            if arrow:
                c.triangle_right(x1 - 4 * line, top + pitch * 0.2, x1 - 2 * line, top + pitch * 0.8, HOT_TEXT)
        else:
            shorter = (row % 2) * 2 * line
            c.rect(x0 + 3 * line, text_top, x1 - 5 * line - shorter, text_top + line, TEXT)


def draw(size):
    c = Canvas(size)
    u = size / 32  # the grid: the drawing is laid out on 32 x 32 steps
    snap = size < 64
    if size <= 16:
        # Two menus; lines of one pixel.
        menu(c, 0, 1, 10, 12, rows=3, hot_row=1, arrow=True, unit=1, snap=True)
        menu(c, 6, 5, 15, 15, rows=3, hot_row=1, arrow=False, unit=1, snap=True)
    else:
        rows = 6 if size >= 32 else 4  # at 24 pixels six rows would not fall on whole pixels
        menu(c, 0 * u, 1 * u, 14 * u, 21 * u, rows=rows, hot_row=2, arrow=True, unit=u, snap=snap)
        menu(c, 10 * u, 7 * u, 22 * u, 26 * u, rows=rows, hot_row=rows // 2, arrow=True, unit=u, snap=snap)
        menu(c, 18 * u, 16 * u, 31 * u, 31 * u, rows=max(3, rows - 2), hot_row=1, arrow=False, unit=u, snap=snap)
    return c.pixels()


def png_chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)


def paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def filtered(row, prior):
    """The row with the PNG filter that leaves the smallest sum of bytes (as signed values)."""
    bpp = 4
    best = None
    for kind in range(5):
        out = bytearray([kind])
        for i, x in enumerate(row):
            a = row[i - bpp] if i >= bpp else 0
            b = prior[i]
            c = prior[i - bpp] if i >= bpp else 0
            predict = (0, a, b, (a + b) // 2, paeth(a, b, c))[kind]
            out.append((x - predict) & 0xFF)
        cost = sum(v if v < 128 else 256 - v for v in out[1:])
        if best is None or cost < best[0]:
            best = (cost, bytes(out))
    return best[1]


def png(rows):
    size = len(rows)
    raw = bytearray()
    prior = bytes(4 * size)
    for row in rows:
        raw += filtered(row, prior)
        prior = row
    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)  # 8-bit RGBA
    return (b"\x89PNG\r\n\x1a\n" + png_chunk(b"IHDR", header) +
            png_chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + png_chunk(b"IEND", b""))


def encode(images):
    """The .ico file: the icon directory, one entry per image (256 is written as 0), the images."""
    directory = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    entries, blobs = b"", b""
    for size, data in images:
        side = 0 if size == 256 else size
        entries += struct.pack("<BBBBHHII", side, side, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
        blobs += data
    return directory + entries + blobs


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "res", "cascato.ico")
    images = [(size, png(draw(size))) for size in SIZES]
    with open(out, "wb") as f:
        f.write(encode(images))


if __name__ == "__main__":
    main()
