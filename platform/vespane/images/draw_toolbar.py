#!/usr/bin/env python3
"""Draws the pixel maps of the rules editor's toolbar icons and window icon.

usage: draw_toolbar.py <folder>   (writes <name>.txt pixel maps for mkimages.py)
The toolbar shows the top-left 20 x 20 pixels of each 32 x 32 icon: a tile of one colour
with two letters in a 3 x 5 font drawn twice the size.
"""
import os
import sys

FONT = {
    'A': ['010', '101', '111', '101', '101'], 'B': ['110', '101', '110', '101', '110'],
    'C': ['011', '100', '100', '100', '011'], 'D': ['110', '101', '101', '101', '110'],
    'F': ['111', '100', '110', '100', '100'], 'G': ['011', '100', '101', '101', '011'],
    'J': ['001', '001', '001', '101', '010'], 'L': ['100', '100', '100', '100', '111'],
    'M': ['101', '111', '111', '101', '101'], 'N': ['110', '101', '101', '101', '101'],
    'O': ['010', '101', '101', '101', '010'], 'P': ['110', '101', '110', '100', '100'],
    'R': ['110', '101', '110', '101', '101'], 'S': ['011', '100', '010', '001', '110'],
    'T': ['111', '010', '010', '010', '010'], 'U': ['101', '101', '101', '101', '111'],
    'V': ['101', '101', '101', '101', '010'], 'K': ['101', '101', '110', '101', '101'],
    'E': ['111', '100', '110', '100', '111'], 'X': ['101', '101', '010', '101', '101'],
}

# name: (letters, tile colour, letter colour) in the 16-colour palette of mkimages.py
ICONS = {
    'FileOpenIcon': ('OP', 'b', '0'), 'FileSaveIcon': ('SV', 'c', 'f'),
    'UndoIcon': ('UN', '7', '4'), 'MoveIcon': ('MV', 'e', '0'),
    'SplitIcon': ('SP', 'e', '0'), 'JoinIcon': ('JN', 'e', '0'),
    'CreateIcon': ('CR', 'a', '0'), 'CreateTextIcon': ('CT', 'a', '0'),
    'FieldPropIcon': ('FP', '6', 'f'), 'RecSelectIcon': ('RS', '2', 'f'),
    'RecRejectIcon': ('RR', '9', 'f'), 'DataLoadViewIcon': ('DL', '4', 'f'),
    'DimBuildViewIcon': ('DB', '5', 'f'), 'AssociateOutlineIcon': ('AO', '3', 'f'),
    'DatafileAttrIcon': ('FA', '8', 'f'), 'GlobalDataLoadIcon': ('GO', '1', 'f'),
    'DimBuildIcon': ('BS', 'd', 'f'), 'VerifyIcon': ('OK', '2', 'b'),
}


def tile(letters, back, fore, size, origin, scale):
    rows = [['.'] * 32 for _ in range(32)]
    x0, y0 = origin
    for y in range(size):
        for x in range(size):
            edge = x in (0, size - 1) or y in (0, size - 1)
            rows[y0 + y][x0 + x] = '0' if edge else back
    width = len(letters) * 3 * scale + (len(letters) - 1) * scale
    lx = x0 + (size - width) // 2
    ly = y0 + (size - 5 * scale) // 2
    for i, ch in enumerate(letters):
        for gy, line in enumerate(FONT[ch]):
            for gx, bit in enumerate(line):
                if bit == '1':
                    for dy in range(scale):
                        for dx in range(scale):
                            rows[ly + gy * scale + dy][lx + i * 4 * scale + gx * scale + dx] = fore
    return rows


def write(folder, name, rows):
    with open(os.path.join(folder, name + '.txt'), 'w', encoding='utf-8') as f:
        f.write('kind: icon\n')
        for r in rows:
            f.write(''.join(r) + '\n')


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    folder = sys.argv[1]
    for name, (letters, back, fore) in ICONS.items():
        write(folder, name, tile(letters, back, fore, 20, (0, 0), 2))
    # The window icon: a grid of fields under a title row.
    rows = [['.'] * 32 for _ in range(32)]
    for y in range(4, 28):
        for x in range(2, 30):
            edge = x in (2, 29) or y in (4, 27)
            line = x in (11, 20) or y in (10, 16, 22)
            rows[y][x] = '0' if edge else ('8' if line else ('c' if y < 10 else 'f'))
    write(folder, 'DPREP_ICON', rows)


if __name__ == '__main__':
    main()
