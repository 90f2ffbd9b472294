#!/usr/bin/env python3
"""The walls between the modules, from one table (modules.txt beside this file).

Every #include of src/ and tools/, quoted or angled, is resolved as the compiler would find it
(beside the includer, then below each include root), with ".." normalised: a header that is a
file of the tree belongs to a module, which the includer's row must name. A header that is no
file of the tree is a library's, which the includer's row may ban. With --links FILE (written by
the build: "target dependency" a line), every link edge between the table's targets is checked
against the same rows. A file below src/ or tools/ that no row holds is a fault too.
"""
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
SOURCES = ('.h', '.hpp', '.cpp', '.cc')


def read_table(path):
    groups, rows = {}, []
    for raw in open(path, encoding='utf-8'):
        line = raw.split('#', 1)[0].strip() if not raw.lstrip().startswith('group') else raw.strip()
        if not line:
            continue
        if line.startswith('group '):
            _, name, rx = line.split(None, 2)
            groups[name] = rx
            continue
        cols = [c.strip() for c in line.split('|')]
        if len(cols) != 5:
            raise SystemExit(f'{path}: a row needs 5 columns: {raw.strip()}')
        name, where, targets, may, banned = cols
        rows.append({
            'name': name,
            'where': where.split(),
            'targets': targets.split(),
            'may': set() if may == '-' else set(may.split()),
            'banned': [groups[g] for g in banned.split()] if banned != '-' else [],
        })
    return rows


def module_of(path, rows):
    best, best_len = None, -1
    for r in rows:
        for w in r['where']:
            if (path == w or path.startswith(w + '/')) and len(w) > best_len:
                best, best_len = r, len(w)
    return best


def check(root, table, links):
    rows = read_table(table)
    by_target = {t: r for r in rows for t in r['targets']}
    # Include roots: src/ and the folder of every tool that offers headers to others.
    roots = ['src'] + sorted(w for r in rows for w in r['where'] if w.startswith('tools/'))
    faults, checked = [], 0
    files = []
    for top in ('src', 'tools'):
        for dirpath, _, names in os.walk(os.path.join(root, top)):
            for n in names:
                if n.endswith(SOURCES):
                    files.append(os.path.relpath(os.path.join(dirpath, n), root))
    for path in sorted(files):
        row = module_of(path, rows)
        if row is None:
            faults.append(f'{path}: no module of the walls holds this file')
            continue
        checked += 1
        with open(os.path.join(root, path), encoding='utf-8', errors='replace') as f:
            for number, text in enumerate(f, 1):
                m = INCLUDE.match(text)
                if not m:
                    continue
                header = m.group(2)
                shown = m.group(1) + header + ('"' if m.group(1) == '"' else '>')
                found = None
                # A quoted include is looked for beside the includer first, then on the roots.
                places = ([os.path.dirname(path)] if m.group(1) == '"' else []) + roots
                for place in places:
                    candidate = os.path.normpath(os.path.join(place, header))
                    if not candidate.startswith('..') and os.path.isfile(os.path.join(root, candidate)):
                        found = candidate
                        break
                if found is not None:
                    target = module_of(found, rows)
                    if target is None:
                        faults.append(f'{path}:{number}: {shown} is {found}, which no module holds')
                    elif target is not row and target['name'] not in row['may']:
                        faults.append(f"{path}:{number}: {row['name']} must not include {shown} "
                                      f"({found}, module {target['name']})")
                    continue
                for rx in row['banned']:
                    if re.search(rx, header):
                        faults.append(f"{path}:{number}: {row['name']} must not include {shown}")
                        break
    edges = 0
    if links is not None:
        with open(links, encoding='utf-8') as f:
            for line in f:
                parts = line.split()
                if len(parts) != 2:
                    continue
                src, dep = parts
                a, b = by_target.get(src), by_target.get(dep)
                if a is None or b is None:
                    continue
                edges += 1
                if a is not b and b['name'] not in a['may']:
                    faults.append(f"link: {src} ({a['name']}) must not link {dep} ({b['name']})")
    for fault in faults:
        print(fault)
    if faults:
        print(f'{len(faults)} breaches of the walls')
        return 1
    extra = f' and {edges} link edges' if links is not None else ''
    print(f'{checked} files{extra} keep to the walls')
    return 0


def main(argv):
    root = os.path.abspath(argv[1]) if len(argv) > 1 and not argv[1].startswith('--') else \
        os.path.abspath(os.path.join(HERE, '..', '..'))
    links = None
    table = os.path.join(root, 'tests', 'walls', 'modules.txt')
    args = argv[1:]
    for i, a in enumerate(args):
        if a == '--links':
            links = args[i + 1]
        if a == '--table':
            table = args[i + 1]
    if not os.path.isdir(os.path.join(root, 'src')):
        print(f'no src/ below {root}', file=sys.stderr)
        return 2
    return check(root, table, links)


if __name__ == '__main__':
    sys.exit(main(sys.argv))
