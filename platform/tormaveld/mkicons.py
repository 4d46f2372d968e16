#!/usr/bin/env python3
"""Draws the calc editor's window icon and its 18 toolbar icons into the given folder."""
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / 'tollrick'))
from mkimages import Canvas, write_icon, opaque  # noqa: E402

INK = opaque(0, 0, 0)
BLUE = opaque(30, 60, 160)
PAPER = opaque(255, 255, 255)
GREY = opaque(110, 110, 110)

# 5 x 7 glyphs for the operator buttons, drawn at scale 2 in the middle of a 16-pixel icon.
GLYPHS = {
    '=': ["00000", "00000", "11111", "00000", "11111", "00000", "00000"],
    '+': ["00000", "00100", "00100", "11111", "00100", "00100", "00000"],
    '-': ["00000", "00000", "00000", "11111", "00000", "00000", "00000"],
    '*': ["00000", "10101", "01110", "11111", "01110", "10101", "00000"],
    '/': ["00001", "00010", "00010", "00100", "01000", "01000", "10000"],
    '%': ["11001", "11010", "00010", "00100", "01000", "01011", "10011"],
    ';': ["00000", "01100", "01100", "00000", "01100", "00100", "01000"],
    '@': ["01110", "10001", "10111", "10101", "10111", "10000", "01111"],
    '>': ["10000", "01000", "00100", "00010", "00100", "01000", "10000"],
}


def glyph(cv, x, y, ch, scale, c):
    for r, bits in enumerate(GLYPHS[ch]):
        for k, bit in enumerate(bits):
            if bit == '1':
                cv.rect(x + k * scale, y + r * scale, x + (k + 1) * scale, y + (r + 1) * scale, c)


def operator_icon(text):
    cv = Canvas(16, 16)
    if len(text) == 1:
        glyph(cv, 3, 1, text, 2, INK)
    else:
        for i, ch in enumerate(text):
            glyph(cv, 1 + i * 7, 4, ch, 1, INK)
            glyph(cv, 2 + i * 7, 4, ch, 1, INK)
    return cv


def page(cv, x0, y0, x1, y1):
    cv.rect(x0, y0, x1, y1, PAPER)
    cv.frame(x0, y0, x1, y1, GREY)


def open_icon():
    cv = Canvas(16, 16)
    cv.rect(1, 4, 7, 6, opaque(220, 170, 40))
    cv.rect(1, 6, 14, 14, opaque(250, 205, 80))
    cv.frame(1, 6, 14, 14, opaque(150, 110, 20))
    return cv


def save_icon():
    cv = Canvas(16, 16)
    cv.rect(1, 1, 15, 15, BLUE)
    cv.rect(4, 2, 12, 7, PAPER)
    cv.rect(5, 10, 11, 15, GREY)
    return cv


def print_icon():
    cv = Canvas(16, 16)
    page(cv, 4, 1, 12, 7)
    cv.rect(1, 7, 15, 13, GREY)
    cv.rect(4, 11, 12, 15, PAPER)
    return cv


def cut_icon():
    cv = Canvas(16, 16)
    cv.polygon([(4, 1), (6, 1), (10, 10), (8, 10)], INK)
    cv.polygon([(10, 1), (12, 1), (8, 10), (6, 10)], INK)
    cv.frame(2, 10, 7, 15, BLUE)
    cv.frame(9, 10, 14, 15, BLUE)
    return cv


def copy_icon():
    cv = Canvas(16, 16)
    page(cv, 1, 1, 10, 11)
    page(cv, 6, 5, 15, 15)
    for y in (8, 10, 12):
        cv.rect(8, y, 13, y + 1, BLUE)
    return cv


def paste_icon():
    cv = Canvas(16, 16)
    cv.rect(2, 2, 12, 15, opaque(180, 130, 60))
    cv.rect(5, 1, 9, 4, GREY)
    page(cv, 7, 6, 15, 15)
    return cv


def undo_icon():
    cv = Canvas(16, 16)
    cv.polygon([(1, 6), (6, 1), (6, 4), (12, 4), (14, 7), (14, 13), (11, 13), (11, 8), (6, 8), (6, 11)], BLUE)
    return cv


def function_icon():
    cv = Canvas(16, 16)
    glyph(cv, 3, 1, '@', 2, opaque(150, 30, 30))
    return cv


def syntax_icon():
    cv = Canvas(16, 16)
    page(cv, 1, 1, 11, 15)
    cv.polygon([(5, 9), (7, 7), (9, 10), (14, 3), (15, 5), (9, 14)], opaque(20, 150, 40))
    return cv


def outline_icon():
    cv = Canvas(16, 16)
    cv.rect(1, 1, 7, 4, BLUE)
    cv.rect(3, 4, 4, 13, GREY)
    for y in (6, 11):
        cv.rect(4, y, 7, y + 1, GREY)
        cv.rect(7, y - 1, 14, y + 2, opaque(40, 130, 200))
    return cv


def editor_icon():
    cv = Canvas(32, 32)
    cv.rect(5, 2, 27, 30, PAPER)
    cv.frame(5, 2, 27, 30, GREY)
    cv.rect(8, 6, 24, 13, opaque(200, 220, 250))
    for ch, x in (('=', 9), ('+', 16)):
        glyph(cv, x, 16, ch, 1, INK)
    glyph(cv, 9, 22, '@', 1, opaque(150, 30, 30))
    cv.rect(16, 24, 24, 26, BLUE)
    return cv


ICONS = {
    'calcbld.ico': editor_icon, 'fileopen.ico': open_icon, 'filesave.ico': save_icon,
    'print.ico': print_icon, 'cut.ico': cut_icon, 'copy.ico': copy_icon, 'paste.ico': paste_icon,
    'undo.ico': undo_icon, 'function.ico': function_icon, 'syntax.ico': syntax_icon,
    'outline.ico': outline_icon,
}
OPERATORS = {'equal.ico': '=', 'add.ico': '+', 'sub.ico': '-', 'mult.ico': '*', 'div.ico': '/',
             'percent.ico': '%', 'crossdim.ico': '->', 'semi.ico': ';'}


def main():
    out = Path(sys.argv[1])
    out.mkdir(parents=True, exist_ok=True)
    for name, draw in ICONS.items():
        write_icon(draw(), out / name)
    for name, text in OPERATORS.items():
        write_icon(operator_icon(text), out / name)


if __name__ == '__main__':
    main()
