#!/usr/bin/env python3
"""Draws the composer's help and summary pictures as bitmap pairs: <id>.bmp in full colour
(24 bits) and <id+1>.bmp in 256 colours (8 bits, a 6x6x6 cube and grays).

usage: mkhelppics.py <output folder>
"""
import os
import struct
import sys

W, H = 64, 64
BG = (236, 233, 216)
INK = (40, 60, 110)


class Canvas:
    def __init__(self, w=W, h=H, bg=BG):
        self.w, self.h = w, h
        self.px = [[bg] * w for _ in range(h)]

    def rect(self, x0, y0, x1, y1, c):
        for y in range(max(0, y0), min(self.h, y1)):
            for x in range(max(0, x0), min(self.w, x1)):
                self.px[y][x] = c

    def frame(self, x0, y0, x1, y1, c):
        self.rect(x0, y0, x1, y0 + 1, c)
        self.rect(x0, y1 - 1, x1, y1, c)
        self.rect(x0, y0, x0 + 1, y1, c)
        self.rect(x1 - 1, y0, x1, y1, c)

    def disc(self, cx, cy, r, c):
        for y in range(self.h):
            for x in range(self.w):
                if (x - cx) ** 2 + (y - cy) ** 2 <= r * r:
                    self.px[y][x] = c

    def gradient(self, x0, y0, x1, y1, a, b):
        for y in range(y0, y1):
            t = (y - y0) / max(1, y1 - y0 - 1)
            c = tuple(int(a[i] + (b[i] - a[i]) * t) for i in range(3))
            self.rect(x0, y, x1, y + 1, c)


def sheet(c, x, y, w, h, head=(120, 150, 200)):
    c.rect(x, y, x + w, y + h, (255, 255, 255))
    c.rect(x, y, x + w, y + 6, head)
    for gx in range(x, x + w, 10):
        c.rect(gx, y, gx + 1, y + h, (190, 190, 190))
    for gy in range(y + 6, y + h, 6):
        c.rect(x, gy, x + w, gy + 1, (190, 190, 190))
    c.frame(x, y, x + w, y + h, INK)


def books(c):  # spreadsheet and workbooks: a stack of sheets
    sheet(c, 18, 6, 40, 34)
    sheet(c, 12, 14, 40, 34)
    sheet(c, 6, 22, 40, 34, (60, 140, 90))


def grid(c):  # worksheet and layout: page, row and column areas
    c.gradient(4, 4, 60, 14, (250, 210, 120), (220, 160, 60))
    c.frame(4, 4, 60, 14, INK)
    c.rect(4, 18, 18, 60, (150, 190, 240))
    c.frame(4, 18, 18, 60, INK)
    c.rect(22, 18, 60, 28, (160, 220, 160))
    c.frame(22, 18, 60, 28, INK)
    sheet(c, 22, 32, 38, 28)


def subset(c):  # member filters: overlapping sets
    c.disc(24, 30, 17, (120, 170, 230))
    c.disc(40, 30, 17, (240, 170, 110))
    c.disc(32, 30, 8, (170, 120, 190))
    c.frame(4, 4, 60, 60, INK)


def members(c):  # member selection: an outline tree
    c.rect(10, 8, 12, 54, INK)
    for i, y in enumerate(range(12, 56, 10)):
        c.rect(12, y, 22, y + 2, INK)
        colour = (60, 140, 90) if i % 2 else (200, 90, 60)
        c.rect(22, y - 3, 54, y + 5, colour)
        c.frame(22, y - 3, 54, y + 5, INK)


def messages(c):  # messages: a speech balloon with an exclamation mark
    c.rect(6, 8, 58, 42, (255, 250, 200))
    c.frame(6, 8, 58, 42, INK)
    for i in range(10):
        c.rect(16, 42 + i, 26 - i, 43 + i, INK)
    c.rect(30, 14, 34, 32, (200, 40, 40))
    c.rect(30, 35, 34, 39, (200, 40, 40))


def sort(c):  # sorting: ascending bars and an arrow
    for i in range(5):
        h = 10 + i * 9
        c.rect(6 + i * 10, 58 - h, 14 + i * 10, 58, (90, 130, 210))
        c.frame(6 + i * 10, 58 - h, 14 + i * 10, 58, INK)
    c.rect(56, 10, 59, 56, (200, 60, 60))
    for i in range(6):
        c.rect(57 - i, 10 + i, 58 + i, 11 + i, (200, 60, 60))


def help_default(c):  # help: an information sign
    c.disc(32, 32, 26, (60, 110, 190))
    c.disc(32, 32, 22, (90, 140, 220))
    c.rect(29, 28, 35, 48, (255, 255, 255))
    c.disc(32, 20, 3, (255, 255, 255))


def ranking(c):  # data filtering: top values picked out of a row of bars
    for i, h in enumerate((30, 46, 18, 40, 24)):
        colour = (230, 150, 40) if h >= 40 else (170, 170, 170)
        c.rect(6 + i * 11, 58 - h, 14 + i * 11, 58, colour)
        c.frame(6 + i * 11, 58 - h, 14 + i * 11, 58, INK)


def restriction(c):  # data restriction: a funnel
    for y in range(8, 36):
        half = 26 - (y - 8) * 20 // 28
        c.rect(32 - half, y, 32 + half, y + 1, (110, 160, 220))
    c.rect(28, 36, 36, 56, (110, 160, 220))
    c.frame(28, 36, 36, 56, INK)
    c.rect(6, 7, 58, 8, INK)


def tutorial(c):  # summary: an open book
    c.rect(6, 14, 31, 54, (255, 255, 255))
    c.rect(33, 14, 58, 54, (255, 255, 255))
    c.frame(6, 14, 31, 54, INK)
    c.frame(33, 14, 58, 54, INK)
    c.rect(31, 12, 33, 56, (140, 60, 40))
    for y in range(20, 50, 5):
        c.rect(10, y, 28, y + 1, (150, 150, 150))
        c.rect(36, y, 54, y + 1, (150, 150, 150))


def contents(c):  # summary: the help contents, a closed book with the information sign
    c.rect(12, 6, 52, 58, (60, 110, 170))
    c.frame(12, 6, 52, 58, INK)
    c.rect(14, 6, 17, 58, (40, 80, 130))
    c.disc(34, 30, 11, (255, 255, 255))
    c.rect(32, 28, 36, 37, (60, 110, 170))
    c.disc(34, 24, 2, (60, 110, 170))


PICTURES = {
    262: restriction, 264: ranking, 266: grid, 268: subset, 270: members,
    272: messages, 274: sort, 276: help_default, 278: books,
    290: tutorial, 292: contents,
}


def row_bytes(width, bpp):
    return ((width * bpp + 31) // 32) * 4


def write_24(path, c):
    stride = row_bytes(c.w, 24)
    data = bytearray()
    for y in range(c.h - 1, -1, -1):
        row = bytearray()
        for (r, g, b) in c.px[y]:
            row += bytes((b, g, r))
        data += row + bytes(stride - len(row))
    header = struct.pack('<IiiHHIIiiII', 40, c.w, c.h, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    write_bmp(path, header, b'', data)


def palette_256():
    pal = [(r * 51, g * 51, b * 51) for r in range(6) for g in range(6) for b in range(6)]
    pal += [(int(i * 255 / 39),) * 3 for i in range(40)]
    return pal


def nearest(pal, c):
    return min(range(len(pal)), key=lambda i: sum((pal[i][k] - c[k]) ** 2 for k in range(3)))


def write_8(path, c):
    pal = palette_256()
    stride = row_bytes(c.w, 8)
    cache = {}
    data = bytearray()
    for y in range(c.h - 1, -1, -1):
        row = bytearray()
        for px in c.px[y]:
            if px not in cache:
                cache[px] = nearest(pal, px)
            row.append(cache[px])
        data += row + bytes(stride - len(row))
    table = b''.join(bytes((b, g, r, 0)) for (r, g, b) in pal)
    header = struct.pack('<IiiHHIIiiII', 40, c.w, c.h, 1, 8, 0, len(data), 2835, 2835, 256, 0)
    write_bmp(path, header, table, data)


def write_bmp(path, header, table, data):
    offset = 14 + len(header) + len(table)
    with open(path, 'wb') as f:
        f.write(b'BM' + struct.pack('<IHHI', offset + len(data), 0, 0, offset))
        f.write(header + table + data)


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    for pid, draw in PICTURES.items():
        c = Canvas()
        draw(c)
        write_24(os.path.join(out, f'help{pid}.bmp'), c)
        write_8(os.path.join(out, f'help{pid + 1}.bmp'), c)


if __name__ == '__main__':
    main()
