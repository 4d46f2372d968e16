#!/usr/bin/env python3
"""Draws the icons and the start-up bitmap of tollrick into the given folder."""
import struct
import sys
from pathlib import Path


class Canvas:
    def __init__(self, w, h, fill=(0, 0, 0, 0)):
        self.w, self.h = w, h
        self.px = [[fill for _ in range(w)] for _ in range(h)]

    def rect(self, x0, y0, x1, y1, c):
        for y in range(max(0, y0), min(self.h, y1)):
            for x in range(max(0, x0), min(self.w, x1)):
                self.px[y][x] = c

    def frame(self, x0, y0, x1, y1, c):
        self.rect(x0, y0, x1, y0 + 1, c)
        self.rect(x0, y1 - 1, x1, y1, c)
        self.rect(x0, y0, x0 + 1, y1, c)
        self.rect(x1 - 1, y0, x1, y1, c)

    def polygon(self, pts, c):
        ys = [p[1] for p in pts]
        for y in range(max(0, int(min(ys))), min(self.h, int(max(ys)) + 1)):
            for x in range(self.w):
                if inside(pts, x + 0.5, y + 0.5):
                    self.px[y][x] = c


def inside(pts, x, y):
    result = False
    j = len(pts) - 1
    for i in range(len(pts)):
        xi, yi = pts[i]
        xj, yj = pts[j]
        if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
            result = not result
        j = i
    return result


def cube(cv, cx, top, size, light, mid, dark):
    s = size
    h = s // 2
    cv.polygon([(cx, top), (cx + s, top + h), (cx, top + 2 * h), (cx - s, top + h)], light)
    cv.polygon([(cx - s, top + h), (cx, top + 2 * h), (cx, top + 2 * h + s), (cx - s, top + h + s)], mid)
    cv.polygon([(cx + s, top + h), (cx, top + 2 * h), (cx, top + 2 * h + s), (cx + s, top + h + s)], dark)


def write_icon(cv, path):
    w, h = cv.w, cv.h
    xor = bytearray()
    for y in range(h - 1, -1, -1):
        for r, g, b, a in cv.px[y]:
            xor += bytes((b, g, r, a))
    row = ((w + 31) // 32) * 4
    mask = bytearray()
    for y in range(h - 1, -1, -1):
        bits = bytearray(row)
        for x, p in enumerate(cv.px[y]):
            if p[3] == 0:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bits
    header = struct.pack('<IiiHHIIiiII', 40, w, h * 2, 1, 32, 0, len(xor) + len(mask), 0, 0, 0, 0)
    image = header + xor + mask
    ico = struct.pack('<HHH', 0, 1, 1) + struct.pack('<BBBBHHII', w, h, 0, 0, 1, 32, len(image), 22) + image
    path.write_bytes(ico)


def write_bitmap(cv, path):
    w, h = cv.w, cv.h
    row = (w * 3 + 3) // 4 * 4
    data = bytearray()
    for y in range(h - 1, -1, -1):
        line = bytearray()
        for r, g, b, _ in cv.px[y]:
            line += bytes((b, g, r))
        line += bytes(row - len(line))
        data += line
    info = struct.pack('<IiiHHIIiiII', 40, w, h, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    head = struct.pack('<2sIHHI', b'BM', 14 + len(info) + len(data), 0, 0, 14 + len(info))
    path.write_bytes(head + info + data)


FONT = {
    'Q': ["01110", "10001", "10001", "10001", "10101", "10010", "01101"],
    'O': ["01110", "10001", "10001", "10001", "10001", "10001", "01110"],
    'R': ["11110", "10001", "10001", "11110", "10100", "10010", "10001"],
    'V': ["10001", "10001", "10001", "10001", "10001", "01010", "00100"],
    'A': ["01110", "10001", "10001", "11111", "10001", "10001", "10001"],
    'N': ["10001", "11001", "10101", "10011", "10001", "10001", "10001"],
    'E': ["11111", "10000", "10000", "11110", "10000", "10000", "11111"],
}


def text(cv, x, y, word, scale, c):
    for ch in word:
        for r, bits in enumerate(FONT[ch]):
            for k, bit in enumerate(bits):
                if bit == '1':
                    cv.rect(x + k * scale, y + r * scale, x + (k + 1) * scale, y + (r + 1) * scale, c)
        x += 6 * scale


def opaque(r, g, b):
    return (r, g, b, 255)


def frame_icon():
    cv = Canvas(32, 32)
    cube(cv, 16, 2, 13, opaque(120, 170, 240), opaque(40, 90, 180), opaque(20, 50, 120))
    return cv


def page_icon(tint, lines):
    cv = Canvas(32, 32)
    cv.rect(6, 2, 26, 30, opaque(*tint))
    cv.frame(6, 2, 26, 30, opaque(60, 60, 60))
    for i in range(lines):
        cv.rect(9, 7 + i * 4, 23 - (i % 2) * 5, 9 + i * 4, opaque(40, 70, 150))
    return cv


def folder_icon():
    cv = Canvas(32, 32)
    cv.rect(3, 7, 14, 11, opaque(220, 170, 40))
    cv.rect(3, 10, 29, 27, opaque(250, 205, 80))
    cv.frame(3, 10, 29, 27, opaque(150, 110, 20))
    return cv


def server_icon():
    cv = Canvas(32, 32)
    cv.rect(9, 2, 23, 30, opaque(190, 190, 200))
    cv.frame(9, 2, 23, 30, opaque(70, 70, 80))
    for y in (6, 11, 16):
        cv.rect(12, y, 20, y + 2, opaque(90, 90, 110))
    cv.rect(12, 24, 15, 27, opaque(40, 200, 60))
    return cv


def startup_bitmap():
    w, h = 420, 260
    cv = Canvas(w, h)
    for y in range(h):
        t = y / (h - 1)
        c = opaque(int(12 + 20 * t), int(40 + 90 * t), int(100 + 60 * t))
        cv.rect(0, y, w, y + 1, c)
    cube(cv, 80, 40, 44, opaque(150, 200, 250), opaque(60, 120, 210), opaque(30, 70, 150))
    text(cv, 150, 70, "QORVANE", 6, opaque(255, 255, 255))
    cv.rect(150, 124, 150 + 41 * 6, 127, opaque(250, 205, 80))
    cv.rect(0, h - 72, w, h, opaque(192, 192, 192))
    cv.rect(0, h - 73, w, h - 72, opaque(255, 255, 255))
    return cv


def main():
    out = Path(sys.argv[1])
    out.mkdir(parents=True, exist_ok=True)
    write_icon(frame_icon(), out / 'frame.ico')
    write_icon(page_icon((255, 255, 255), 5), out / 'report.ico')
    write_icon(page_icon((255, 250, 210), 6), out / 'log.ico')
    write_icon(folder_icon(), out / 'folderlocal.ico')
    write_icon(server_icon(), out / 'folderserver.ico')
    write_bitmap(startup_bitmap(), out / 'startup.bmp')


if __name__ == '__main__':
    main()
