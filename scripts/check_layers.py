#!/usr/bin/env python3
"""Checks that the source tree keeps its layers, as src/layers.txt sets them out.

    check_layers.py SRC_FOLDER     checks the tree; prints each fault, exits 1 on any
    check_layers.py --self-test    shows that each kind of fault is found in a small tree

Faults: a folder of SRC_FOLDER without a row, an include of a folder its row does not allow,
a folder whose CMakeLists.txt puts sources into another library than its row's (or into
two), and a cycle among the rows.
"""
import os
import re
import sys
import tempfile

INCLUDE = re.compile(r'^[ \t]*#[ \t]*include[ \t]*"([^"/]+)/', re.M)
LIBRARY_USE = re.compile(r'\b(?:target_sources|add_library)\s*\(\s*([A-Za-z0-9_.+-]+)')
SOURCE_SUFFIXES = ('.h', '.hpp', '.cpp', '.cc')


def read_table(path):
    rows = {}
    with open(path, encoding='utf-8') as table:
        for number, line in enumerate(table, 1):
            line = line.split('#', 1)[0].split()
            if not line:
                continue
            if len(line) < 3:
                raise ValueError(f'{path}:{number}: a row is: folder library includes...')
            folder, library, *allowed = line
            rows[folder] = (library, set() if allowed == ['-'] else set(allowed))
    return rows


def cycles(rows):
    faults, state = [], {}

    def visit(folder, path):
        state[folder] = 'open'
        for lower in sorted(rows.get(folder, (None, set()))[1]):
            if state.get(lower) == 'open':
                faults.append('a cycle among the layers: ' + ' -> '.join(path + [lower]))
            elif lower not in state:
                visit(lower, path + [lower])
        state[folder] = 'done'

    for folder in rows:
        if folder not in state:
            visit(folder, [folder])
    return faults


def check(src):
    table = os.path.join(src, 'layers.txt')
    rows = read_table(table)
    faults = cycles(rows)
    for folder, (_, allowed) in rows.items():
        for name in allowed - set(rows):
            faults.append(f'{table}: {folder} may include {name}, which has no row')
    for folder in sorted(os.listdir(src)):
        where = os.path.join(src, folder)
        if not os.path.isdir(where):
            continue
        if folder not in rows:
            faults.append(f'{where}: a folder without a row in {table}')
            continue
        library, allowed = rows[folder]
        for name in sorted(os.listdir(where)):
            path = os.path.join(where, name)
            if name.endswith(SOURCE_SUFFIXES):
                with open(path, encoding='utf-8', errors='replace') as source:
                    text = source.read()
                for match in INCLUDE.finditer(text):
                    included = match.group(1)
                    if included != folder and included not in allowed:
                        line = text.count('\n', 0, match.start()) + 1
                        faults.append(f'{path}:{line}: {folder} may not include {included}')
            elif name == 'CMakeLists.txt':
                with open(path, encoding='utf-8') as cmake:
                    used = set(LIBRARY_USE.findall(cmake.read()))
                for other in sorted(used - {library}):
                    faults.append(f'{path}: {folder} feeds {other}, not only {library}')
    return faults


def self_test():
    with tempfile.TemporaryDirectory() as root:
        def write(name, text):
            os.makedirs(os.path.dirname(os.path.join(root, name)), exist_ok=True)
            with open(os.path.join(root, name), 'w', encoding='utf-8') as out:
                out.write(text)

        write('layers.txt', 'low lib_a -\nhigh lib_b low\n')
        write('low/a.h', '#include "low/b.h"\n#include <vector>\n')
        write('low/CMakeLists.txt', 'target_sources(lib_a PRIVATE a.cpp)\n')
        write('high/c.cpp', '#include "low/a.h"\n#include "high/c.h"\n')
        write('high/CMakeLists.txt', 'target_sources(lib_b PRIVATE c.cpp)\nadd_executable(prog c.cpp)\n')
        expected = {'': check(root) == []}
        write('low/stray.cpp', '\n#include "high/c.h"\n')
        expected['stray include'] = any('low/stray.cpp:2: low may not include high' in f
                                        for f in check(root))
        os.remove(os.path.join(root, 'low/stray.cpp'))
        write('low/CMakeLists.txt', 'target_sources(lib_a PRIVATE a.cpp)\nadd_library(lib_c x.cpp)\n')
        expected['two libraries'] = any('low feeds lib_c' in f for f in check(root))
        write('low/CMakeLists.txt', 'target_sources(lib_a PRIVATE a.cpp)\n')
        os.makedirs(os.path.join(root, 'loose'))
        expected['folder without a row'] = any('loose: a folder without a row' in f
                                               for f in check(root))
        os.rmdir(os.path.join(root, 'loose'))
        write('layers.txt', 'low lib_a high\nhigh lib_b low\n')
        expected['cycle'] = any('a cycle among the layers' in f for f in check(root))
    failed = [name or 'a sound tree' for name, found in expected.items() if not found]
    for name in failed:
        print(f'self-test: {name} is not reported as it should be')
    return 1 if failed else 0


def main(argv):
    if argv[1:] == ['--self-test']:
        return self_test()
    if len(argv) != 2:
        print(__doc__.strip(), file=sys.stderr)
        return 64
    faults = check(argv[1])
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
