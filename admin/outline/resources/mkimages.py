#!/usr/bin/env python3
"""Converts the text pixel maps of images/ into .ico, .cur and .bmp files.

usage: mkimages.py <output folder> <pixel map>...
"""
import os
import struct
import sys

VGA = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128),
    (0, 128, 128), (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0),
    (255, 255, 0), (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255),
]
SIZES = {'icon': 32, 'cursor': 32, 'bitmap': 16}


def fail(path, msg):
    sys.exit(f'{path}: {msg}')


def read_map(path):
    kind, hotspot, rows = None, (0, 0), []
    with open(path, encoding='utf-8') as f:
        for line in f:
            line = line.rstrip('\n')
            if line.startswith('kind:'):
                kind = line.split(':', 1)[1].strip()
            elif line.startswith('hotspot:'):
                hotspot = tuple(int(v) for v in line.split(':', 1)[1].split())
            elif line.strip():
                rows.append(line)
    if kind not in SIZES:
        fail(path, 'kind must be icon, cursor or bitmap')
    n = SIZES[kind]
    if len(rows) != n or any(len(r) != n for r in rows):
        fail(path, f'expected {n} rows of {n} pixels')
    allowed = '#o.~' if kind == 'cursor' else '0123456789abcdef' + ('.' if kind == 'icon' else '')
    for y, r in enumerate(rows):
        for x, ch in enumerate(r):
            if ch not in allowed:
                fail(path, f'pixel {x},{y}: {ch!r} is not allowed in a {kind}')
    return kind, hotspot, rows


def pack_rows(rows, bits, pixel):
    """Bottom-up DIB rows, each padded to 4 bytes."""
    out = b''
    for r in reversed(rows):
        acc, nbits, line = 0, 0, bytearray()
        for ch in r:
            acc = (acc << bits) | pixel(ch)
            nbits += bits
            if nbits == 8:
                line.append(acc)
                acc, nbits = 0, 0
        while len(line) % 4:
            line.append(0)
        out += bytes(line)
    return out


def palette(colours):
    return b''.join(struct.pack('<BBBB', b, g, r, 0) for r, g, b in colours)


def info_header(n, height, bits, ncolours):
    size = len(pack_rows(['0' * n] * n, bits, lambda c: 0))
    return struct.pack('<IiiHHIIiiII', 40, n, height, 1, bits, 0, size, 0, 0, ncolours, 0)


def icon_image(rows):
    n = len(rows)
    xor = pack_rows(rows, 4, lambda c: 0 if c == '.' else int(c, 16))
    mask = pack_rows(rows, 1, lambda c: 1 if c == '.' else 0)
    return info_header(n, 2 * n, 4, 16) + palette(VGA) + xor + mask


def cursor_image(rows):
    n = len(rows)
    # AND mask 1 keeps the screen; XOR then paints white or inverts.
    xor = pack_rows(rows, 1, lambda c: 1 if c in 'o~' else 0)
    mask = pack_rows(rows, 1, lambda c: 1 if c in '.~' else 0)
    return info_header(n, 2 * n, 1, 2) + palette([(0, 0, 0), (255, 255, 255)]) + xor + mask


def icon_file(rows, kind, hotspot):
    n = len(rows)
    image = icon_image(rows) if kind == 'icon' else cursor_image(rows)
    if kind == 'icon':
        head = struct.pack('<HHH', 0, 1, 1)
        entry = struct.pack('<BBBBHHII', n, n, 16, 0, 1, 4, len(image), 22)
    else:
        head = struct.pack('<HHH', 0, 2, 1)
        entry = struct.pack('<BBBBHHII', n, n, 2, 0, hotspot[0], hotspot[1], len(image), 22)
    return head + entry + image


def bitmap_file(rows):
    n = len(rows)
    body = info_header(n, n, 4, 16) + palette(VGA) + pack_rows(rows, 4, lambda c: int(c, 16))
    return struct.pack('<2sIHHI', b'BM', 14 + len(body), 0, 0, 14 + 40 + 64) + body


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    outdir = sys.argv[1]
    os.makedirs(outdir, exist_ok=True)
    for path in sys.argv[2:]:
        kind, hotspot, rows = read_map(path)
        name = os.path.splitext(os.path.basename(path))[0]
        if kind == 'bitmap':
            data, ext = bitmap_file(rows), '.bmp'
        else:
            data, ext = icon_file(rows, kind, hotspot), '.ico' if kind == 'icon' else '.cur'
        with open(os.path.join(outdir, name + ext), 'wb') as f:
            f.write(data)


if __name__ == '__main__':
    main()
