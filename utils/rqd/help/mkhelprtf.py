#!/usr/bin/env python3
"""Turns the composer's help pages (UTF-8 text) into RTF in code page 932.

A page's first line is its title; paragraphs are separated by blank lines; a line starting
with "・" is a list item of its own.

usage: mkhelprtf.py <output folder> <page.txt>...
"""
import os
import sys

HEAD = (r'{\rtf1\ansi\ansicpg932\deff0{\fonttbl{\f0\fnil\fcharset128 MS UI Gothic;}}'
        r'{\colortbl;\red40\green60\blue110;}' '\n')


def escape(text, path):
    out = []
    for ch in text:
        if ch in '\\{}':
            out.append('\\' + ch)
            continue
        try:
            data = ch.encode('cp932')
        except UnicodeEncodeError:
            sys.exit(f'{path}: {ch!r} has no code page 932 form')
        if len(data) == 1 and data[0] < 0x80:
            out.append(ch)
        else:
            out.append(''.join(f"\\'{b:02x}" for b in data))
    return ''.join(out)


def convert(path):
    with open(path, encoding='utf-8') as f:
        lines = [line.rstrip('\n') for line in f]
    if not lines or not lines[0].strip():
        sys.exit(f'{path}: the first line is the title')
    parts = [HEAD, r'\pard\sa120\cf1\b\fs22 ' + escape(lines[0].strip(), path) + r'\b0\cf0\fs18\par' + '\n']
    paragraph = []

    def flush():
        if paragraph:
            parts.append(r'\pard\sa80\fs18 ' + escape(''.join(paragraph), path) + r'\par' + '\n')
            paragraph.clear()

    for line in lines[1:]:
        text = line.strip()
        if not text:
            flush()
        elif text.startswith('・'):
            flush()
            parts.append(r'\pard\li240\fi-160\sa40\fs18 ' + escape(text, path) + r'\par' + '\n')
        else:
            paragraph.append(text)
    flush()
    parts.append('}\n')
    return ''.join(parts)


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    for path in sys.argv[2:]:
        name = os.path.splitext(os.path.basename(path))[0] + '.rtf'
        with open(os.path.join(out, name), 'w', encoding='ascii', newline='\n') as f:
            f.write(convert(path))


if __name__ == '__main__':
    main()
