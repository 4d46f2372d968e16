#!/usr/bin/env python3
"""Draws the server browser's object-type button pictures (30 x 30, 16 colours) into a folder:
an outline tree, a calc "=", a report page and a rules ruler, each released and pressed."""
import struct
import sys
from pathlib import Path

SIZE = 30

# The standard 16-colour palette, as (r, g, b).
PALETTE = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0),
    (0, 0, 128), (128, 0, 128), (0, 128, 128), (192, 192, 192),
    (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0),
    (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255),
]
BLACK, MAROON, GREEN, OLIVE, NAVY, PURPLE, TEAL, SILVER = range(8)
GREY, RED, LIME, YELLOW, BLUE, FUCHSIA, AQUA, WHITE = range(8, 16)


class Canvas:
    def __init__(self, fill=SILVER):
        self.px = [[fill] * SIZE for _ in range(SIZE)]

    def rect(self, x0, y0, x1, y1, c):
        for y in range(max(0, y0), min(SIZE, y1)):
            for x in range(max(0, x0), min(SIZE, x1)):
                self.px[y][x] = c

    def frame(self, x0, y0, x1, y1, c):
        self.rect(x0, y0, x1, y0 + 1, c)
        self.rect(x0, y1 - 1, x1, y1, c)
        self.rect(x0, y0, x0 + 1, y1, c)
        self.rect(x1 - 1, y0, x1, y1, c)


def tree(cv, d):
    cv.rect(4 + d, 4 + d, 12 + d, 9 + d, NAVY)
    cv.rect(7 + d, 9 + d, 8 + d, 24 + d, BLACK)
    for y in (12, 17, 22):
        cv.rect(8 + d, y + d, 13 + d, y + 1 + d, BLACK)
        cv.rect(13 + d, y - 2 + d, 25 + d, y + 3 + d, TEAL)
        cv.frame(13 + d, y - 2 + d, 25 + d, y + 3 + d, BLACK)


def equals(cv, d):
    cv.rect(6 + d, 9 + d, 24 + d, 13 + d, MAROON)
    cv.rect(6 + d, 17 + d, 24 + d, 21 + d, MAROON)


def page(cv, d):
    cv.rect(7 + d, 4 + d, 23 + d, 26 + d, WHITE)
    cv.frame(7 + d, 4 + d, 23 + d, 26 + d, BLACK)
    cv.rect(18 + d, 4 + d, 23 + d, 9 + d, SILVER)
    cv.rect(18 + d, 4 + d, 19 + d, 9 + d, BLACK)
    cv.rect(18 + d, 8 + d, 23 + d, 9 + d, BLACK)
    for y in (11, 14, 17, 20):
        cv.rect(10 + d, y + d, 20 + d, y + 1 + d, GREY)


def ruler(cv, d):
    cv.rect(3 + d, 10 + d, 27 + d, 20 + d, YELLOW)
    cv.frame(3 + d, 10 + d, 27 + d, 20 + d, BLACK)
    for i, x in enumerate(range(5, 26, 3)):
        cv.rect(x + d, 10 + d, x + 1 + d, (16 if i % 2 == 0 else 14) + d, BLACK)


def button(draw, pressed):
    cv = Canvas()
    light, dark = (GREY, WHITE) if pressed else (WHITE, GREY)
    cv.rect(0, 0, SIZE, 1, light)
    cv.rect(0, 0, 1, SIZE, light)
    cv.rect(0, SIZE - 1, SIZE, SIZE, dark)
    cv.rect(SIZE - 1, 0, SIZE, SIZE, dark)
    if pressed:
        cv.rect(1, 1, SIZE - 1, 2, BLACK)
        cv.rect(1, 1, 2, SIZE - 1, BLACK)
    draw(cv, 1 if pressed else 0)
    return cv


def write_bitmap(cv, path):
    row = ((SIZE * 4 + 31) // 32) * 4
    pixels = bytearray()
    for y in range(SIZE - 1, -1, -1):
        line = bytearray(row)
        for x in range(SIZE):
            line[x // 2] |= cv.px[y][x] << (0 if x % 2 else 4)
        pixels += line
    palette = b"".join(bytes((b, g, r, 0)) for r, g, b in PALETTE)
    offset = 14 + 40 + len(palette)
    header = struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE, 1, 4, 0, len(pixels), 2835, 2835, 16, 0)
    path.write_bytes(header + info + palette + bytes(pixels))


def main():
    out = Path(sys.argv[1])
    out.mkdir(parents=True, exist_ok=True)
    for name, draw in (("fsout", tree), ("fscalc", equals), ("fsrep", page), ("fsrule", ruler)):
        write_bitmap(button(draw, False), out / f"{name}up.bmp")
        write_bitmap(button(draw, True), out / f"{name}down.bmp")


if __name__ == "__main__":
    main()
