#!/usr/bin/env python3
"""Prints the C++ sources of the tree that reach a Windows header, one path a line.

A source reaches one when it, or a header it includes with quotes (found beside the
including file, or by name anywhere in the tree), includes a Windows system header. The
build gives only those sources the precompiled Windows headers: portable code never sees
<windows.h>.
usage: windows_sources.py <source root> <output file>
"""
import os
import re
import sys

WINDOWS_HEADERS = {
    'windows.h', 'windowsx.h', 'commctrl.h', 'commdlg.h', 'shellapi.h', 'shlobj.h',
    'ole2.h', 'objbase.h', 'oleauto.h', 'olectl.h', 'winspool.h', 'imm.h', 'winuser.h',
    'wingdi.h', 'winbase.h', 'winreg.h', 'mmsystem.h', 'richedit.h', 'prsht.h', 'psapi.h',
    'bcrypt.h', 'process.h', 'unknwn.h', 'oaidl.h', 'ocidl.h', 'atlbase.h', 'winerror.h',
}
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.M)


def main():
    root, out = sys.argv[1], sys.argv[2]
    by_name = {}
    sources = []
    for d, dirs, files in os.walk(root):
        dirs[:] = [x for x in dirs if x not in ('.git', 'build')]
        for f in files:
            p = os.path.join(d, f)
            if f.endswith(('.h', '.hpp', '.inc')):
                by_name.setdefault(f, []).append(p)
            elif f.endswith(('.cpp', '.cc')):
                sources.append(p)
    memo = {}

    def reaches(path, stack=()):
        if path in memo:
            return memo[path]
        if path in stack:
            return False
        try:
            text = open(path, encoding='latin-1').read()
        except OSError:
            return False
        found = False
        for kind, name in INCLUDE.findall(text):
            base = os.path.basename(name)
            if kind == '<':
                if base.lower() in WINDOWS_HEADERS:
                    found = True
                    break
                continue
            near = os.path.normpath(os.path.join(os.path.dirname(path), name))
            candidates = [near] if os.path.exists(near) else by_name.get(base, [])
            if any(reaches(c, stack + (path,)) for c in candidates):
                found = True
                break
        memo[path] = found
        return found

    lines = sorted(os.path.abspath(p) for p in sources if reaches(p))
    text = '\n'.join(lines) + '\n'
    try:
        old = open(out).read()
    except OSError:
        old = None
    if old != text:
        open(out, 'w').write(text)


if __name__ == '__main__':
    main()
