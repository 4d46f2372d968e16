#!/usr/bin/env python3
"""Draws the program's pictures into a folder: the server browser's object-type buttons (30 x 30,
16 colours: an outline tree, a calc "=", a report page and a rules ruler, each released and
pressed), and the Partition Manager's pictures: one per partition kind (16 x 16), the two
pictures beside its lists (32 x 32) and its icon (32 x 32); the partition wizard's summary
picture (72 x 72) and the area-specific mapping dialog's arrow buttons (24 x 24, up, down,
focused and disabled)."""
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
    def __init__(self, fill=SILVER, size=SIZE):
        self.size = size
        self.px = [[fill] * size for _ in range(size)]

    def rect(self, x0, y0, x1, y1, c):
        for y in range(max(0, y0), min(self.size, y1)):
            for x in range(max(0, x0), min(self.size, x1)):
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


def dib_pixels(cv):
    size = cv.size
    row = ((size * 4 + 31) // 32) * 4
    pixels = bytearray()
    for y in range(size - 1, -1, -1):
        line = bytearray(row)
        for x in range(size):
            line[x // 2] |= cv.px[y][x] << (0 if x % 2 else 4)
        pixels += line
    return bytes(pixels)


PALETTE_BYTES = b"".join(bytes((b, g, r, 0)) for r, g, b in PALETTE)


def write_bitmap(cv, path):
    pixels = dib_pixels(cv)
    offset = 14 + 40 + len(PALETTE_BYTES)
    header = struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, cv.size, cv.size, 1, 4, 0, len(pixels), 2835, 2835, 16, 0)
    path.write_bytes(header + info + PALETTE_BYTES + pixels)


def write_icon(cv, path, transparent=None):
    """One 16-colour image; pixels of the transparent colour are left out by the mask."""
    size = cv.size
    pixels = dib_pixels(cv)
    mask_row = ((size + 31) // 32) * 4
    mask = bytearray()
    for y in range(size - 1, -1, -1):
        line = bytearray(mask_row)
        for x in range(size):
            if cv.px[y][x] == transparent:
                line[x // 8] |= 0x80 >> (x % 8)
        mask += line
    info = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 4, 0, len(pixels) + len(mask), 0, 0, 16, 0)
    image = info + PALETTE_BYTES + pixels + bytes(mask)
    header = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", size, size, 16, 0, 1, 4, len(image), 6 + 16)
    path.write_bytes(header + entry + image)


# The Partition Manager's pictures.
def cube(cv, x, y, n, face, c):
    """A small database drum: a filled box with a darker top rim."""
    cv.rect(x, y, x + n, y + n, face)
    cv.frame(x, y, x + n, y + n, BLACK)
    cv.rect(x + 1, y + 1, x + n - 1, y + 3, c)


def arrow_right(cv, x0, x1, y, c):
    cv.rect(x0, y, x1, y + 2, c)
    for i in range(4):
        cv.rect(x1 - 4 + i, y - 3 + i, x1 - 3 + i, y + 5 - i, c)


def kind_picture(kind):
    """Transparent: a see-through frame; replicated: two stacked copies; linked: a chain;
    unknown: a question mark."""
    cv = Canvas(WHITE, 16)
    if kind == "transparent":
        cv.frame(1, 2, 11, 12, NAVY)
        cv.frame(5, 5, 15, 15, BLUE)
        cv.rect(5, 5, 11, 6, NAVY)
    elif kind == "replicated":
        cube(cv, 1, 1, 9, TEAL, GREEN)
        cube(cv, 6, 6, 9, AQUA, TEAL)
    elif kind == "linked":
        cv.frame(1, 4, 9, 11, MAROON)
        cv.frame(2, 5, 8, 10, MAROON)
        cv.frame(7, 5, 15, 12, RED)
        cv.frame(8, 6, 14, 11, RED)
    else:
        cv.rect(5, 2, 11, 4, GREY)
        cv.rect(10, 3, 12, 8, GREY)
        cv.rect(7, 7, 11, 9, GREY)
        cv.rect(7, 9, 9, 11, GREY)
        cv.rect(7, 12, 9, 14, GREY)
    return cv


def side_picture(towards):
    """Beside the lists: data flowing into the database (sources) or out of it (targets)."""
    cv = Canvas(SILVER, 32)
    if towards:
        cube(cv, 1, 3, 10, YELLOW, OLIVE)
        arrow_right(cv, 12, 21, 10, NAVY)
        cube(cv, 21, 18, 10, AQUA, TEAL)
    else:
        cube(cv, 1, 18, 10, AQUA, TEAL)
        arrow_right(cv, 12, 21, 20, NAVY)
        cube(cv, 21, 3, 10, YELLOW, OLIVE)
    return cv


def manager_icon():
    cv = Canvas(FUCHSIA, 32)
    cube(cv, 1, 2, 12, YELLOW, OLIVE)
    cube(cv, 19, 2, 12, YELLOW, OLIVE)
    cube(cv, 10, 18, 12, AQUA, TEAL)
    cv.rect(7, 14, 9, 24, NAVY)
    cv.rect(7, 23, 10, 25, NAVY)
    cv.rect(24, 14, 26, 24, NAVY)
    cv.rect(22, 23, 26, 25, NAVY)
    return cv


def summary_picture():
    """The wizard's summary page: a source database handing data down to its target, over
    the page of the definition."""
    cv = Canvas(SILVER, 72)
    cv.rect(22, 8, 56, 62, WHITE)
    cv.frame(22, 8, 56, 62, GREY)
    for y in range(16, 58, 6):
        cv.rect(28, y, 50, y + 1, GREY)
    cube(cv, 4, 4, 22, YELLOW, OLIVE)
    cube(cv, 46, 46, 22, AQUA, TEAL)
    cv.rect(14, 27, 17, 56, NAVY)
    cv.rect(14, 54, 40, 57, NAVY)
    for i in range(5):
        cv.rect(40 + i, 51 + i, 41 + i, 60 - i, NAVY)
    return cv


def check_box(crossed):
    """The synchronisation editor's 13 x 13 box: crossed when the change is applied."""
    cv = Canvas(WHITE, 13)
    cv.frame(0, 0, 13, 13, BLACK)
    if crossed:
        for i in range(3, 10):
            cv.rect(i, i, i + 1, i + 1, BLACK)
            cv.rect(12 - i, i, 13 - i, i + 1, BLACK)
    return cv


def sync_icon():
    """Two outlines with an arrow from the source to the target."""
    cv = Canvas(FUCHSIA, 32)
    cube(cv, 1, 2, 12, YELLOW, OLIVE)
    cube(cv, 19, 18, 12, AQUA, TEAL)
    arrow_right(cv, 10, 22, 12, NAVY)
    return cv


def arrow_button(towards_next, state):
    """The area-specific mapping dialog's previous and next buttons: a raised button with a
    black arrow; pressed it sinks and the arrow moves a pixel; focused it shows a dotted
    frame; disabled the arrow is grey and etched."""
    size = 24
    cv = Canvas(SILVER, size)
    pressed = state == "D"
    light, dark = (GREY, WHITE) if pressed else (WHITE, GREY)
    cv.rect(0, 0, size, 1, light)
    cv.rect(0, 0, 1, size, light)
    cv.rect(0, size - 1, size, size, BLACK if not pressed else dark)
    cv.rect(size - 1, 0, size, size, BLACK if not pressed else dark)
    if not pressed:
        cv.rect(1, size - 2, size - 1, size - 1, dark)
        cv.rect(size - 2, 1, size - 1, size - 1, dark)
    else:
        cv.rect(1, 1, size - 1, 2, BLACK)
        cv.rect(1, 1, 2, size - 1, BLACK)
    d = 1 if pressed else 0

    def arrow(dx, dy, c):
        for i in range(7):
            x = 9 + i if towards_next else 14 - i
            cv.rect(x + dx, 5 + i + dy, x + 1 + dx, 19 - i + dy, c)

    if state == "X":
        arrow(1, 1, WHITE)
        arrow(0, 0, GREY)
    else:
        arrow(d, d, BLACK)
    if state == "F":
        for x in range(4, size - 4, 2):
            cv.rect(x, 3, x + 1, 4, BLACK)
            cv.rect(x, size - 4, x + 1, size - 3, BLACK)
        for y in range(3, size - 3, 2):
            cv.rect(3, y, 4, y + 1, BLACK)
            cv.rect(size - 4, y, size - 3, y + 1, BLACK)
    return cv


def main():
    out = Path(sys.argv[1])
    out.mkdir(parents=True, exist_ok=True)
    for name, draw in (("fsout", tree), ("fscalc", equals), ("fsrep", page), ("fsrule", ruler)):
        write_bitmap(button(draw, False), out / f"{name}up.bmp")
        write_bitmap(button(draw, True), out / f"{name}down.bmp")
    for kind in ("transparent", "replicated", "linked", "unknown"):
        write_bitmap(kind_picture(kind), out / f"pkind_{kind}.bmp")
    write_bitmap(side_picture(True), out / "srcdrawu.bmp")
    write_bitmap(side_picture(False), out / "tgtdrawu.bmp")
    write_icon(manager_icon(), out / "partmgr.ico", transparent=FUCHSIA)
    write_bitmap(summary_picture(), out / "wizsummary.bmp")
    write_bitmap(check_box(False), out / "chkoff.bmp")
    write_bitmap(check_box(True), out / "chkon.bmp")
    write_icon(sync_icon(), out / "otlsync.ico", transparent=FUCHSIA)
    for name, towards_next in (("slcprev", False), ("slcnext", True)):
        for state in "UDFX":
            write_bitmap(arrow_button(towards_next, state), out / f"{name}_{state.lower()}.bmp")


if __name__ == "__main__":
    main()
