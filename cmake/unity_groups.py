#!/usr/bin/env python3
"""Puts each target's sources into batches that compile as one source (CMake unity groups).

Sources of one batch share one translation unit, so two of them must not both define the same
name at namespace scope (a static helper, a constant, a type, a function in an anonymous
namespace), and a source that leaves a macro defined for whoever follows stays on its own.
The script reads each source, lists the names it defines at namespace scope, and fills batches
greedily with sources whose names do not meet.

usage: unity_groups.py <manifest> <output> <batch size>
  manifest: lines "target|source"; output: lines "target|source|group" for batched sources
  (a source left out compiles on its own).
"""
import json
import os
import re
import sys

TOKEN = re.compile(r'[A-Za-z_]\w*(?:\s*::\s*~?[A-Za-z_]\w*)*|::|[{}();=\[\]<>,:]|\S')
KEYWORDS = {
    'const', 'constexpr', 'static', 'inline', 'extern', 'unsigned', 'signed', 'volatile',
    'struct', 'class', 'enum', 'union', 'typename', 'template', 'thread_local', 'mutable',
    'return', 'if', 'for', 'while', 'switch', 'do', 'else', 'case', 'default', 'sizeof',
    'decltype', 'noexcept', 'override', 'final', 'virtual', 'explicit', 'friend', 'typedef',
    'using', 'namespace', 'operator', 'new', 'delete', 'throw', 'alignas', 'auto', 'void',
    'int', 'char', 'short', 'long', 'float', 'double', 'bool', 'wchar_t', 'WINAPI', 'CALLBACK',
    'APIENTRY', 'QORAPI', 'STDMETHODCALLTYPE', '__stdcall', '__cdecl', 'true', 'false', 'nullptr',
}


STRIPPED = re.compile(
    r'(?P<comment>//[^\n]*|/\*.*?\*/)'
    r'|(?P<raw>(?<![\w])R"(?P<delim>[^(\s]{0,16})\(.*?\)(?P=delim)")'
    r'|(?P<string>"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\')'
    r'|(?P<directive>^[ \t]*#(?:\\\n|[^\n])*)',
    re.S | re.M)


def strip(text):
    """The source without comments, string and character literals, or preprocessor lines."""
    def replace(m):
        if m.group('comment'):
            return ' '
        if m.group('directive'):
            return ''
        return '""'
    return STRIPPED.sub(replace, text)


def leaves_macros(text):
    """Whether the source defines a macro (other than an include guard) it does not undefine."""
    defined = re.findall(r'^\s*#\s*define\s+(\w+)', text, re.M)
    undefined = set(re.findall(r'^\s*#\s*undef\s+(\w+)', text, re.M))
    return any(name not in undefined for name in defined)


def names(text):
    """Names the source defines at namespace scope that only it can see (internal linkage,
    or types of its own), which a neighbour in the same batch must neither define nor use."""
    tokens = TOKEN.findall(strip(text))
    found = set()
    # Scope stack: ('ns', name) for namespaces and extern "C" blocks, ('body',) otherwise.
    stack = []
    statement = []
    i = 0

    def at_namespace_scope():
        return all(s[0] == 'ns' for s in stack)

    def prefix():
        return '::'.join(s[1] for s in stack if s[0] == 'ns' and s[1])

    def record(stmt):
        """Adds the name stmt defines when no other source can refer to it: anything in an
        anonymous namespace, static or constant names, and types the source defines."""
        name = declared(stmt)
        if not name or '::' in name:
            return
        head = stmt[:stmt.index('(')] if '(' in stmt else stmt
        internal = (any(s[0] == 'ns' and s[1] == '' for s in stack) or 'static' in head
                    or ('(' not in stmt and ('const' in head or 'constexpr' in head))
                    or any(x in ('struct', 'class', 'union', 'enum', 'typedef', 'using')
                           for x in stmt[:3]))
        if internal:
            found.add(name)

    def declared(stmt):
        """The name a namespace-scope statement declares, or None."""
        if not stmt or stmt[0] in ('using',) and len(stmt) > 1 and stmt[1] == 'namespace':
            return None
        if stmt[0] == 'using' and len(stmt) > 2 and stmt[2] == '=':
            return stmt[1]
        if stmt[0] == 'typedef':
            words = [t for t in stmt if re.match(r'[A-Za-z_]', t) and t not in KEYWORDS]
            return words[-1] if words else None
        if stmt[0] == 'template':
            depth = 0
            for k, t in enumerate(stmt):
                if t == '<':
                    depth += 1
                elif t == '>':
                    depth -= 1
                    if depth == 0:
                        return declared(stmt[k + 1:])
            return None
        for k, t in enumerate(stmt):
            if t in ('struct', 'class', 'union', 'enum'):
                rest = [x for x in stmt[k + 1:] if x not in ('class', 'struct')]
                if rest and re.match(r'[A-Za-z_]', rest[0]) and rest[0] not in KEYWORDS:
                    if len(rest) == 1 or rest[1] in ('{', ':', ';', 'final'):
                        return rest[0]
                break
        # A function or a variable: the last name before '(', '=', '[', '{' or the end; a
        # macro in capitals with its own parentheses (an export or calling-convention
        # wrapper) is passed over.
        last = None
        k = 0
        while k < len(stmt):
            t = stmt[k]
            if t == '(' and last and re.fullmatch(r'[A-Z][A-Z0-9_]*', last):
                depth = 0
                while k < len(stmt):
                    depth += stmt[k] == '('
                    depth -= stmt[k] == ')'
                    k += 1
                    if depth == 0:
                        break
                last = None
                continue
            if t in ('(', '=', '[', '{'):
                break
            if re.match(r'[A-Za-z_]', t) and t not in KEYWORDS:
                last = t
            if t == 'operator':
                return None
            k += 1
        return last

    while i < len(tokens):
        t = tokens[i]
        if t == '{':
            if statement and statement[0] == 'namespace':
                name = statement[1] if len(statement) > 1 and statement[1] != '{' else ''
                stack.append(('ns', name))
            elif statement[:2] == ['extern', '""']:
                stack.append(('ns', ''))
            else:
                if at_namespace_scope():
                    record(statement)
                stack.append(('body',))
                # Skip the body whole.
                depth = 1
                i += 1
                while i < len(tokens) and depth:
                    if tokens[i] == '{':
                        depth += 1
                    elif tokens[i] == '}':
                        depth -= 1
                    i += 1
                stack.pop()
                # A class or enum definition ends at its ';'; a function body needs none.
                if statement and any(x in ('struct', 'class', 'union', 'enum') for x in statement[:3]) \
                        and '(' not in statement:
                    while i < len(tokens) and tokens[i] != ';':
                        i += 1
                    i += 1
                elif statement and '=' in statement:
                    # A braced initialiser: the statement goes on to its ';'.
                    while i < len(tokens) and tokens[i] != ';':
                        i += 1
                    i += 1
                statement = []
                continue
            statement = []
        elif t == '}':
            if stack:
                stack.pop()
            statement = []
        elif t == ';':
            # Prototypes and extern declarations define nothing.
            if at_namespace_scope() and 'extern' not in statement and not (
                    '(' in statement and '=' not in statement):
                record(statement)
            statement = []
        else:
            statement.append(t)
        i += 1
    return found


IDENT = re.compile(r'(?<![\w.>])(?<!->)([A-Za-z_]\w*)')


def identifiers(text):
    """Every name the source mentions, other than after "." or "->"."""
    return set(IDENT.findall(strip(text)))


def main():
    manifest, output, size = sys.argv[1], sys.argv[2], int(sys.argv[3])
    by_target = {}
    for line in open(manifest, encoding='utf-8'):
        line = line.strip()
        if line:
            target, source = line.split('|', 1)
            by_target.setdefault(target, []).append(source)
    cache = {}
    headers = {}
    # What each file defines and mentions, kept beside the output and reused while the file
    # keeps its size and time.
    memo_path = output + '.memo'
    try:
        memo = json.load(open(memo_path, encoding='utf-8'))
    except (OSError, ValueError):
        memo = {}
    fresh = {}

    def scan(path):
        """(own names, mentioned names, whether it leaves macros) of one file, or None."""
        try:
            st = os.stat(path)
        except OSError:
            return None
        key = '%d:%d' % (st.st_size, st.st_mtime_ns)
        entry = memo.get(path)
        if not entry or entry[0] != key:
            text = open(path, encoding='latin-1').read()
            anonymous = re.search(r'namespace\s*\{', text) is not None
            entry = [key, sorted(names(text)), sorted(identifiers(text)), leaves_macros(text),
                     anonymous]
        fresh[path] = entry
        return entry

    def header_names(path, seen):
        """File-local names that the quoted headers beside path define (a test's shared
        fixture header may keep its helpers in an anonymous namespace)."""
        own = set()
        try:
            text = open(path, encoding='latin-1').read()
        except OSError:
            return own
        for name in re.findall(r'^\s*#\s*include\s*"([^"]+)"', text, re.M):
            h = os.path.normpath(os.path.join(os.path.dirname(path), name))
            if h in seen or not os.path.isfile(h):
                continue
            seen.add(h)
            if h not in headers:
                entry = scan(h)
                headers[h] = set(entry[1]) if entry and entry[4] else set()
            own |= headers[h]
            own |= header_names(h, seen)
        return own

    lines = []
    for target, sources in by_target.items():
        groups = []  # (sources, their own names, names they mention, their headers' names)
        for source in sources:
            if source not in cache:
                entry = scan(source)
                if not entry or entry[3]:
                    cache[source] = None
                else:
                    cache[source] = (set(entry[1]), set(entry[2]), header_names(source, set()))
            if cache[source] is None:
                continue
            own, used, shared = cache[source]
            for group in groups:
                members, defined, mentioned, from_headers = group
                # A name of a shared header meets only the sources' own names: two sources
                # that include the same header see it once.
                if (len(members) < size and not (defined & used) and not (own & mentioned)
                        and not (shared & defined) and not (own & from_headers)):
                    members.append(source)
                    defined |= own
                    mentioned |= used
                    from_headers |= shared
                    break
            else:
                groups.append(([source], set(own), set(used), set(shared)))
        for index, (members, _, _, _) in enumerate(groups):
            if len(members) < 2:
                continue
            for source in members:
                lines.append('%s|%s|%d' % (target, source, index))
    with open(memo_path, 'w', encoding='utf-8') as f:
        json.dump(fresh, f)
    text = '\n'.join(lines) + '\n'
    try:
        if open(output, encoding='utf-8').read() == text:
            return
    except OSError:
        pass
    with open(output, 'w', encoding='utf-8') as f:
        f.write(text)


if __name__ == '__main__':
    main()
